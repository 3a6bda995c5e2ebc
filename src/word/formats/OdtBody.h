#pragma once
// Maps the content part of an OpenDocument text (office:document-content) onto a Story:
// paragraphs and headings, lists without their labels, sections, index bodies and tables.
// Notes and comments leave only their reference mark; frames anchored to the page or a
// paragraph, text boxes and tracked deletions give nothing. Notes, comments, text boxes and the
// headers and footers of styles.xml are read by the same rules through readOdtStories and
// readOdtHeaders.

#include <pugixml.hpp>

#include "word/OpenOptions.h"
#include "word/StoryBuilder.h"
#include "word/formats/XmlSupport.h"

namespace word {

// Walks `content` (a parsed tree no deeper than kMaxNesting) into `story`. NotThisFormat when
// the document's body is not a text document, Malformed when it has no body.
ReadStatus readOdtBody(pugi::xml_node content, StoryBuilder& story);

// Walks each note body, comment or text box (or shape with text) of `content`'s text, by
// `part`, in document order. Headers are not in the content part and give nothing here.
ReadStatus readOdtStories(pugi::xml_node content, DocumentPart part, StoryBuilder& story);

// Walks the headers and footers of each master page of a styles part (office:document-styles)
// that shows them. Malformed for any other root.
ReadStatus readOdtHeaders(pugi::xml_node styles, StoryBuilder& story);

}  // namespace word
