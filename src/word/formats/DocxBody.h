#pragma once
// Maps the main part of a WordprocessingML document (the w:document element) onto a Story:
// paragraphs, tables, runs and the inline objects that occupy one character position.
// Headers, footers, notes, comments and text boxes are other stories: they give nothing to the
// main text, and are read by the same rules through readDocxStories and readDocxTextBoxes.

#include <pugixml.hpp>

#include "word/StoryBuilder.h"
#include "word/formats/XmlSupport.h"

namespace word {

// Walks `document` (a parsed tree no deeper than kMaxNesting) into `story`. NotThisFormat when
// the root is not a WordprocessingML document, Malformed for fields nested too deeply.
ReadStatus readDocxBody(pugi::xml_node document, StoryBuilder& story);

// Walks a header or footer part (w:hdr, w:ftr), or each note or comment of a notes or comments
// part (w:footnotes, w:endnotes, w:comments) but the note separators. Malformed for any other
// root.
ReadStatus readDocxStories(pugi::xml_node root, StoryBuilder& story);

// Walks the content of every text box in the part under `root`, in document order, one
// branch of each alternate content.
ReadStatus readDocxTextBoxes(pugi::xml_node root, StoryBuilder& story);

}  // namespace word
