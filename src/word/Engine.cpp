/*
 * Builds the application object around the opener, and reports running out of memory as a null
 * engine.
 */
#include <new>

#include "word/Contract.h"
#include "word/EngineApplication.h"

namespace word {

std::unique_ptr<Application> startApplication(Opener opener) {
    try {
        return std::make_unique<EngineApplication>(std::move(opener));
    } catch (const std::bad_alloc&) {
        return nullptr;  // the engine cannot start
    }
}

}  // namespace word
