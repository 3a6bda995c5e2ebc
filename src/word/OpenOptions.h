#pragma once
// What a source document is opened with. The default reads the main text only.

#include "word/DocumentParts.h"

namespace word {

struct OpenOptions {
    DocumentParts extraParts;  // read besides the main text, each by the main text's rules
};

}  // namespace word
