#pragma once
// Readable test output for Story texts: control characters shown as \xNN, the rest as UTF-8.

#include <cstdio>
#include <string>
#include <string_view>

#include "CorpusSupport.h"

namespace testing_support {

inline std::string visible(std::u16string_view text) {
    std::string out;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] >= 0x20 && text[i] != 0x7F) continue;
        out += utf8FromUtf16(text.substr(start, i - start));
        if (i < text.size()) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(text[i]));
            out += escape;
        }
        start = i + 1;
    }
    return out;
}

}  // namespace testing_support
