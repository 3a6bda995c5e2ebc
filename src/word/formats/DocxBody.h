#pragma once
// Maps the parts of a WordprocessingML document onto Stories while their XML streams by: the
// main part (the w:document element) with its paragraphs, tables, runs and the inline objects
// that occupy one character position. Headers, footers, notes, comments and text boxes are
// other stories: they give nothing to the main text, and are read by the same rules.

#include <string>
#include <vector>

#include "word/StoryBuilder.h"
#include "word/formats/ByteSource.h"
#include "word/formats/ReadResult.h"

namespace word {

// What a reader of a main part wants besides its text.
struct DocxMainPartExtras {
    // Collects the ids of the header and footer references, in document order.
    std::vector<std::string>* headerIds = nullptr;
    // Reads the content of every text box in the part into this builder.
    StoryBuilder* textBoxes = nullptr;
};

// Streams the main part from `xml` into `story` (and `extras`). NotThisFormat when the root is
// not a WordprocessingML document, Malformed for fields nested too deeply or bad XML.
ReadStatus readDocxBody(ByteSource& xml, StoryBuilder& story, DocxMainPartExtras extras = {});

// A header or footer part (w:hdr, w:ftr), or each note or comment of a notes or comments part
// (w:footnotes, w:endnotes, w:comments) but the note separators. Malformed for any other root.
// With `textBoxes`, also the content of the part's text boxes into it.
ReadStatus readDocxStories(ByteSource& xml, StoryBuilder* story, StoryBuilder* textBoxes = nullptr);

}  // namespace word
