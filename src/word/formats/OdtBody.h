#pragma once
// Maps the content part of an OpenDocument text (office:document-content) onto a Story:
// paragraphs and headings, lists without their labels, sections, index bodies and tables.
// Notes and comments leave only their reference mark; frames anchored to the page or a
// paragraph, text boxes and tracked deletions give nothing.

#include <pugixml.hpp>

#include "word/StoryBuilder.h"
#include "word/formats/XmlSupport.h"

namespace word {

// Walks `content` (a parsed tree no deeper than kMaxNesting) into `story`. NotThisFormat when
// the document's body is not a text document, Malformed when it has no body.
ReadStatus readOdtBody(pugi::xml_node content, StoryBuilder& story);

}  // namespace word
