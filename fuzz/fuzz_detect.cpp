// Feeds arbitrary bytes to the content sniffing and whichever reader it picks.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "StoryCheck.h"
#include "word/formats/DocumentFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)word::detectDocumentKind(bytes);
    fuzzcheck::checkWithAndWithoutParts(
        [&](word::DocumentParts parts) { return word::readDocumentBytes(bytes, parts); });
    return 0;
}
