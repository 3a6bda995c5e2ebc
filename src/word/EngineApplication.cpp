#include "word/EngineApplication.h"

#include <exception>
#include <new>

#include "word/EngineDocument.h"
#include "word/formats/DocumentFile.h"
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

std::string openFailureReason(ReadFailure failure) {
    switch (failure) {
        case ReadFailure::None:
            return {};
        case ReadFailure::NotFound:
            return "файл не найден";
        case ReadFailure::Unreadable:
            return "файл не удалось прочитать";
        case ReadFailure::NotThisFormat:
            return "формат файла не распознан";
        case ReadFailure::Truncated:
            return "файл обрезан";
        case ReadFailure::Malformed:
            return "файл повреждён";
        case ReadFailure::Encrypted:
            return "документ зашифрован";
        case ReadFailure::TooLarge:
            return "документ слишком велик: больше 1 ГБ в файле, 128 млн знаков текста или "
                   "16 млн абзацев";
    }
    return {};
}

std::unique_ptr<Document> EngineApplication::open(const std::string& path,
                                                  const OpenOptions& options) {
    m_lastOpenFailure.clear();
    if (m_quit) return nullptr;
    try {
        std::optional<OfficeConverter> fallback;
        if (std::optional<std::string> program = findOfficeProgram()) {
            fallback.emplace();
            fallback->program = std::move(*program);
            fallback->interrupted = m_interruption;
        }
        ReadResult read = readDocumentFile(path, fallback, options.extraParts);
        if (!read.story) {
            m_lastOpenFailure = openFailureReason(read.failure);
            return nullptr;
        }
        return std::make_unique<EngineDocument>(std::move(*read.story), path);
    } catch (const std::bad_alloc&) {
        // Readers report failures as values; memory running out is a failed open too.
        m_lastOpenFailure = "недостаточно памяти";
        return nullptr;
    } catch (const std::exception&) {
        m_lastOpenFailure = openFailureReason(ReadFailure::Malformed);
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
