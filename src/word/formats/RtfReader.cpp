#include "word/formats/Readers.h"

namespace word {

ReadResult readRtf(std::string_view) { return ReadResult::fail(ReadFailure::NotThisFormat, "not implemented"); }

}  // namespace word
