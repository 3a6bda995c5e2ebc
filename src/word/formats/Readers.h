#pragma once
// One reader per format, each turning a whole file's bytes into a Story. Readers never throw;
// every size, count and offset is checked against the bytes before it is used. The forms with
// `parts` add notes, headers and footers, comments or text boxes after the main text (plain
// text has none); without them the main text alone is read.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "word/OpenOptions.h"
#include "word/StoryBuilder.h"
#include "word/formats/ReadResult.h"

namespace word {

ReadResult readDocx(std::string_view bytes);  // Office Open XML (.docx, .docm)
ReadResult readOdt(std::string_view bytes);   // OpenDocument text
ReadResult readDoc(std::string_view bytes);   // Word 97-2003 and Word 6/95 binary
ReadResult readRtf(std::string_view bytes);
ReadResult readTxt(std::string_view bytes);  // UTF-8 (with or without BOM) or CP1251
ReadResult readDocx(std::string_view bytes, DocumentParts parts);
ReadResult readOdt(std::string_view bytes, DocumentParts parts);
ReadResult readDoc(std::string_view bytes, DocumentParts parts);
ReadResult readRtf(std::string_view bytes, DocumentParts parts);

// The zip-packaged readers with an explicit cap on the inflated size of any one part (the
// forms above use kMaxPartBytes). Same results otherwise.
ReadResult readDocx(std::string_view bytes, size_t maxPartBytes);
ReadResult readOdt(std::string_view bytes, size_t maxPartBytes);
ReadResult readDocx(std::string_view bytes, size_t maxPartBytes, DocumentParts parts);
ReadResult readOdt(std::string_view bytes, size_t maxPartBytes, DocumentParts parts);

// The plain-text and RTF readers with explicit caps on the Story they build (the forms above
// use the defaults). Same results otherwise; a document past a cap -> TooLarge.
struct TextCaps {
    size_t maxUnits = StoryBuilder::kDefaultLimit;  // the Story's code units, marks included
    size_t maxParagraphs = kMaxParagraphs;
};
ReadResult readTxt(std::string_view bytes, const TextCaps& caps);
ReadResult readRtf(std::string_view bytes, const TextCaps& caps);
ReadResult readRtf(std::string_view bytes, const TextCaps& caps, DocumentParts parts);

// The Word binary reader after the compound file: the main story from the WordDocument stream
// and the table stream ("0Table"/"1Table" as the FIB names it; ignored by Word 6/95 documents,
// which keep everything in WordDocument). Same failures as readDoc for the streams' content.
// `tableStream` is called only after the FIB is parsed, with the name of the stream it wants;
// it fills `out` or answers why it cannot.
using TableStreamSource = std::function<ReadStatus(const char* name, std::string& out)>;
ReadResult readDocStreams(std::string_view wordDocument, const TableStreamSource& tableStream,
                          DocumentParts parts = {});

// Reads the file at `path` and picks the reader by the content, not by the extension. When no
// reader accepts the file and an office suite is installed, converts it to .docx first.
ReadResult readDocumentFile(const std::string& path, DocumentParts parts = {});

}  // namespace word
