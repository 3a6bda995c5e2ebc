// Feeds arbitrary bytes to the Word binary reader past the compound file: the input is a 4-byte
// little-endian length, that many bytes of WordDocument stream, and the table stream (the rest).
// fuzz_seeds writes real documents in this form.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "StoryCheck.h"
#include "word/formats/Readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const size_t declared = data[0] | data[1] << 8 | data[2] << 16 | size_t{data[3]} << 24;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    const size_t split = std::min(declared, rest.size());
    const std::string_view wordDocument = rest.substr(0, split);
    const std::string_view table = rest.substr(split);
    fuzzcheck::checkWithAndWithoutParts([&](word::DocumentParts parts) {
        return word::readDocStreams(
            wordDocument,
            [table](const char*, std::string& out) {
                out.assign(table);
                return word::ReadStatus{};
            },
            parts);
    });
    return 0;
}
