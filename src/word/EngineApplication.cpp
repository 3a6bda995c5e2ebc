#include "word/EngineApplication.h"

#include <atomic>
#include <exception>
#include <new>
#include <system_error>
#include <thread>

#include "word/EngineDocument.h"
#include "word/formats/DocumentFile.h"
#include "word/result/ResultDoc.h"

namespace word {
namespace {

// Null on any failure; never throws (it also runs as a thread's whole work). The options are
// not read yet: every document is its main text.
std::unique_ptr<Document> openDocumentFile(const std::string& path, const OpenOptions& /*options*/,
                                           const std::atomic<bool>* abandoned) {
    try {
        std::optional<OfficeConverter> fallback;
        if (std::optional<std::string> program = findOfficeProgram()) {
            fallback = OfficeConverter{std::move(*program)};
            fallback->abandoned = abandoned;
        }
        ReadResult read = readDocumentFile(path, fallback);
        if (!read.story) return nullptr;
        return std::make_unique<EngineDocument>(std::move(*read.story), path);
    } catch (const std::exception&) {
        // Readers report failures as values; anything thrown (memory) is a failed open too.
        return nullptr;
    }
}

class ReaderThread final : public PendingDocument {
  public:
    ReaderThread(std::string path, const OpenOptions& options)
        : m_path(std::move(path)), m_options(options) {}
    ~ReaderThread() override {
        m_abandoned = true;
        if (m_thread.joinable()) m_thread.join();
    }
    ReaderThread(const ReaderThread&) = delete;
    ReaderThread& operator=(const ReaderThread&) = delete;

    // Throws std::system_error when no thread can be started.
    void start() {
        m_thread = std::thread(
            [this] { m_document = openDocumentFile(m_path, m_options, &m_abandoned); });
    }

    std::unique_ptr<Document> take() override {
        if (m_thread.joinable()) m_thread.join();
        return std::move(m_document);
    }

  private:
    const std::string m_path;
    const OpenOptions m_options;
    std::atomic<bool> m_abandoned{false};
    std::unique_ptr<Document> m_document;  // written by the thread, read after the join
    std::thread m_thread;
};

}  // namespace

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
    return openDocumentFile(path, options, nullptr);
}

std::unique_ptr<PendingDocument> EngineApplication::openAhead(const std::string& path,
                                                              const OpenOptions& options) {
    if (m_quit) return nullptr;
    try {
        auto reader = std::make_unique<ReaderThread>(path, options);
        reader->start();
        return reader;
    } catch (const std::system_error&) {
        return nullptr;  // no thread to spare: the caller opens it itself
    } catch (const std::bad_alloc&) {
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
