// Feeds arbitrary bytes to the docx reader as its main part (word/document.xml), past the zip layer
// whose deflated data random mutation rarely gets through, and checks the Story it gives back.
#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <string>

#include "StoryCheck.h"
#include "word/StoryBuilder.h"
#include "word/formats/DocxBody.h"
#include "word/formats/XmlSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string part(reinterpret_cast<const char*>(data), size);
    pugi::xml_document doc;
    if (!word::parseXml(part, doc, {.forbidDoctype = true}).ok()) return 0;
    word::StoryBuilder story;
    if (!word::readDocxBody(doc.document_element(), story).ok() || story.overflowed()) return 0;
    fuzzcheck::checkResult(word::ReadResult::ok(story.finish()));
    return 0;
}
