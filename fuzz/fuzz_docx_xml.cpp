// Feeds arbitrary bytes to the docx reader as its main part (word/document.xml), past the zip layer
// whose deflated data random mutation rarely gets through, and checks the Story it gives back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "StoryCheck.h"
#include "word/StoryBuilder.h"
#include "word/formats/DocxBody.h"
#include "word/formats/ByteSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    word::MemorySource part(std::string_view(reinterpret_cast<const char*>(data), size));
    word::StoryBuilder story;
    if (!word::readDocxBody(part, story).ok() || story.overflowed()) return 0;
    fuzzcheck::checkResult(word::ReadResult::ok(story.finish()));
    return 0;
}
