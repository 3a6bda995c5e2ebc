#pragma once
// The result document: paragraphs in memory, sorted with ICU, written as Office Open XML.

#include <memory>

#include "word/Contract.h"

namespace word {

// A new, empty result document. `opener` opens a shown document; empty: xdg-open.
std::unique_ptr<ResultDocument> createResultDocument(Opener opener);

}  // namespace word
