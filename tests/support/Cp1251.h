#pragma once
// CP1251 bytes of a UTF-8 text, the way the exceptions file is kept on the desktop. Each
// character takes the run's own code (pipeline::cp1251Code), so a character the code page
// lacks becomes its base letter or "?".

#include <unicode/utf16.h>

#include <string>
#include <string_view>

#include "pipeline/TextRules.h"

namespace testing_support {

inline std::string cp1251(std::string_view utf8) {
    const std::u16string text = pipeline::toUtf16(utf8);
    std::string bytes;
    for (size_t i = 0; i < text.size();) {
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        bytes.push_back(static_cast<char>(pipeline::cp1251Code(static_cast<char32_t>(c))));
    }
    return bytes;
}

}  // namespace testing_support
