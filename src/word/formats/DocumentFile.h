#pragma once
// readDocumentFile with its office-suite fallback made explicit, so callers (and tests) can
// choose the converter or do without one.
//
// Failures: not a regular file -> NotFound; over kMaxDocumentFileBytes -> TooLarge; a read
// error -> Unreadable. An empty file is an empty document (one empty paragraph). Otherwise the
// reader picked by the content decides; only when it answers NotThisFormat, and the bytes are a
// word-processing format the suite knows (suiteReadsAsWordProcessing), is the converter tried;
// when that fails too the reader's own answer comes back.

#include <optional>
#include <string>
#include <string_view>

#include "word/OpenOptions.h"
#include "word/formats/OfficeConvert.h"
#include "word/formats/ReadResult.h"

namespace word {

ReadResult readDocumentFile(const std::string& path, const std::optional<OfficeConverter>& fallback,
                            DocumentParts parts = {});

enum class DocumentKind { OfficeOpenXml, OpenDocument, CompoundFile, Rtf, Text };

// What the bytes are, by their signature: a zip with an OpenDocument text "mimetype" entry, any
// other zip, a compound file, "{\rtf" after an optional byte-order mark and white space, or
// (everything else) text.
DocumentKind detectDocumentKind(std::string_view bytes);

// Reads the bytes with the reader for their kind.
ReadResult readDocumentBytes(std::string_view bytes, DocumentParts parts = {});

}  // namespace word
