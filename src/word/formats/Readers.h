#pragma once
// One reader per format, each turning a whole file's bytes into a Story. Readers never throw;
// every size, count and offset is checked against the bytes before it is used. `parts` adds
// notes, headers and footers, comments or text boxes after the main text (plain text has none).

#include <string>
#include <string_view>

#include "word/OpenOptions.h"
#include "word/formats/ReadResult.h"

namespace word {

ReadResult readDocx(std::string_view bytes);  // Office Open XML (.docx, .docm)
ReadResult readOdt(std::string_view bytes);   // OpenDocument text
ReadResult readDoc(std::string_view bytes);   // Word 97-2003 and Word 6/95 binary
ReadResult readRtf(std::string_view bytes);
ReadResult readDocx(std::string_view bytes, DocumentParts parts);
ReadResult readOdt(std::string_view bytes, DocumentParts parts);
ReadResult readDoc(std::string_view bytes, DocumentParts parts);
ReadResult readRtf(std::string_view bytes, DocumentParts parts);
ReadResult readTxt(std::string_view bytes);  // UTF-8 (with or without BOM) or CP1251

// Reads the file at `path` and picks the reader by the content, not by the extension. When no
// reader accepts the file and an office suite is installed, converts it to .docx first.
ReadResult readDocumentFile(const std::string& path, DocumentParts parts = {});

}  // namespace word
