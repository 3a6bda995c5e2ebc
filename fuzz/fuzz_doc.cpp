// Feeds arbitrary bytes to the doc reader and checks the Story it gives back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "StoryCheck.h"
#include "word/formats/Readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzzcheck::checkWithAndWithoutParts(
        [&](word::DocumentParts parts) { return word::readDoc(bytes, parts); });
    return 0;
}
