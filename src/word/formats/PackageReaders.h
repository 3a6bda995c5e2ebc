#pragma once
// The readers of zip-packaged documents with an explicit cap on the inflated size of any one
// part (readDocx/readOdt in Readers.h use kMaxPartBytes). Same results as those readers.

#include <cstddef>
#include <string_view>

#include "word/OpenOptions.h"
#include "word/formats/ReadResult.h"

namespace word {

ReadResult readDocx(std::string_view bytes, size_t maxPartBytes, DocumentParts parts = {});
ReadResult readOdt(std::string_view bytes, size_t maxPartBytes, DocumentParts parts = {});

}  // namespace word
