#include "word/formats/Readers.h"

namespace word {

ReadResult readDocumentFile(const std::string&) {
    return ReadResult::fail(ReadFailure::NotThisFormat, "not implemented");
}

}  // namespace word
