#include "word/EngineApplication.h"

#include <exception>
#include <new>

#include "word/EngineDocument.h"
#include "word/formats/Readers.h"
#include "word/result/ResultDoc.h"

namespace word {

std::unique_ptr<Application> startApplication(Opener opener) {
    try {
        return std::make_unique<EngineApplication>(std::move(opener));
    } catch (const std::bad_alloc&) {
        return nullptr;  // the engine cannot start
    }
}

std::unique_ptr<Document> EngineApplication::open(const std::string& path,
                                                  const OpenOptions& options) {
    if (m_quit) return nullptr;
    try {
        ReadResult read = readDocumentFile(path, options.extraParts);
        if (!read.story) return nullptr;
        return std::make_unique<EngineDocument>(std::move(*read.story), path);
    } catch (const std::exception&) {
        // Readers report failures as values; anything thrown (memory) is a failed open too.
        return nullptr;
    }
}

std::unique_ptr<ResultDocument> EngineApplication::addResultDocument() {
    if (m_quit) return nullptr;
    try {
        return createResultDocument(m_opener);
    } catch (const std::exception&) {
        return nullptr;  // no result document could be made: a failed Add
    }
}

bool EngineApplication::quit() {
    if (m_quit) return false;
    m_quit = true;
    return true;
}

}  // namespace word
