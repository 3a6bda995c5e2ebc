#pragma once
// The Word binary reader after the compound file: the main story from the WordDocument stream
// and the table stream ("0Table"/"1Table" as the FIB names it; ignored by Word 6/95 documents,
// which keep everything in WordDocument). Same failures as readDoc for the streams' content.
// `tableStream` is called only after the FIB is parsed, with the name of the stream it wants;
// it fills `out` or answers why it cannot.

#include <functional>
#include <string>
#include <string_view>

#include "word/OpenOptions.h"
#include "word/formats/DocBytes.h"
#include "word/formats/ReadResult.h"

namespace word {

using TableStreamSource = std::function<ReadStatus(const char* name, std::string& out)>;

ReadResult readDocStreams(std::string_view wordDocument, const TableStreamSource& tableStream,
                          DocumentParts parts = {});

}  // namespace word
