#pragma once
// What a source document is opened with. The default reads the main text only.

#include <optional>

#include "word/DocumentParts.h"

namespace word {

enum class Unit;  // Contract.h

struct OpenOptions {
    DocumentParts extraParts;  // read besides the main text, each by the main text's rules
    // The unit the document will be walked by: a document read ahead on another thread has
    // what the walk needs found there too. The items are the same either way.
    std::optional<Unit> walkedBy{};
};

}  // namespace word
