#include "word/result/ResultDoc.h"

namespace word {

std::unique_ptr<ResultDocument> createResultDocument(Opener) { return nullptr; }

}  // namespace word
