#pragma once
// Maps the main part of a WordprocessingML document (the w:document element) onto a Story:
// paragraphs, tables, runs and the inline objects that occupy one character position.
// Headers, footers, notes, comments and text boxes are other stories and give nothing here.

#include <pugixml.hpp>

#include "word/StoryBuilder.h"
#include "word/formats/XmlSupport.h"

namespace word {

// Walks `document` (a parsed tree no deeper than kMaxNesting) into `story`. NotThisFormat when
// the root is not a WordprocessingML document, Malformed for fields nested too deeply.
ReadStatus readDocxBody(pugi::xml_node document, StoryBuilder& story);

}  // namespace word
