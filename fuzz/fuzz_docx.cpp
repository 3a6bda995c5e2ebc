// Feeds arbitrary bytes to the docx reader and checks the Story it gives back. Parts are capped
// low so that time goes to parsing rather than to inflating huge parts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "StoryCheck.h"
#include "word/formats/Readers.h"

namespace {
constexpr size_t kFuzzPartBytes = size_t{4} << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzzcheck::checkWithAndWithoutParts(
        [&](word::DocumentParts parts) { return word::readDocx(bytes, kFuzzPartBytes, parts); });
    return 0;
}
