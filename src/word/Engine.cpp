#include "word/Contract.h"

namespace word {

std::unique_ptr<Application> startApplication(Opener) { return nullptr; }

}  // namespace word
