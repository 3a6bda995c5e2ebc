#include "word/formats/Readers.h"

namespace word {

ReadResult readOdt(std::string_view) { return ReadResult::fail(ReadFailure::NotThisFormat, "not implemented"); }

}  // namespace word
