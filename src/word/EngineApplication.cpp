#include "word/EngineApplication.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "word/EngineDocument.h"
#include "word/formats/DocumentFile.h"
#include "word/formats/Readers.h"
#include "word/result/ResultDoc.h"

namespace word {
namespace {

struct OpenedDocument {
    std::unique_ptr<EngineDocument> document;  // null on any failure
    std::string failure;                 // why, for the user; empty after a success
};

// Never throws: it also runs as a thread's whole work. `interrupted` is asked while the office
// suite converts a document no reader takes.
OpenedDocument openDocumentFile(const std::string& path, const OpenOptions& options,
                                Interruption interrupted) {
    try {
        std::optional<OfficeConverter> fallback;
        if (std::optional<std::string> program = findOfficeProgram()) {
            fallback.emplace();
            fallback->program = std::move(*program);
            fallback->interrupted = std::move(interrupted);
        }
        ReadResult read = readDocumentFile(path, fallback, options.extraParts);
        if (!read.story) return {nullptr, openFailureReason(read.failure)};
        return {std::make_unique<EngineDocument>(std::move(*read.story), path), {}};
    } catch (const std::bad_alloc&) {
        // Readers report failures as values; memory running out is a failed open too.
        return {nullptr, "недостаточно памяти"};
    } catch (const std::exception&) {
        return {nullptr, openFailureReason(ReadFailure::Malformed)};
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
        m_thread = std::thread([this] {
            const auto abandoned = [this] { return m_abandoned.load(); };
            OpenedDocument opened = openDocumentFile(m_path, m_options, abandoned);
            {
                const std::lock_guard lock(m_mutex);
                m_opened = std::move(opened);
                m_done = true;
                m_finished.notify_one();
            }
            // Until the document is taken, what its walk needs is found here. The document
            // stays this thread's until take() has joined it.
            findAhead();
        });
    }

    std::unique_ptr<Document> take(const Interruption& interruption) override {
        if (!waitUntilDone(interruption)) m_abandoned = true;
        m_taken = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_abandoned) return nullptr;
        return std::move(m_opened.document);
    }

    std::string failure() const override { return m_opened.failure; }

  private:
    void findAhead() {
        if (!m_opened.document || !m_options.walkedBy) return;
        try {
            m_opened.document->findAhead(
                *m_options.walkedBy, [this] { return m_taken.load(std::memory_order_relaxed); },
                [this] { return m_abandoned.load(std::memory_order_relaxed); });
        } catch (const std::exception&) {
            // Nothing found ahead: the walk finds it all itself.
        }
    }

    // False when `interruption` gave the document up first. It is asked on the caller's
    // thread, as often as while a document opens there.
    bool waitUntilDone(const Interruption& interruption) {
        std::unique_lock lock(m_mutex);
        while (!m_done) {
            if (!interruption) {
                m_finished.wait(lock, [this] { return m_done; });
                break;
            }
            m_finished.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_done; });
            if (m_done) break;
            lock.unlock();
            const bool giveUp = interruption();
            lock.lock();
            if (giveUp) return false;
        }
        return true;
    }

    const std::string m_path;
    const OpenOptions m_options;
    std::atomic<bool> m_abandoned{false};
    std::atomic<bool> m_taken{false};  // the walk wants the document: finding ahead ends
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;           // guarded by m_mutex
    OpenedDocument m_opened;       // written by the thread under m_mutex, read after the join
    std::thread m_thread;
};

// Documents are read on a second thread and walked and freed on the first. With a single
// allocation arena the memory one document gives back serves the next, instead of each thread
// growing a heap of its own: a large document's run needs a quarter less memory.
void shareOneAllocationArena() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace

std::unique_ptr<Application> startApplication(Opener opener) {
    shareOneAllocationArena();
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
    OpenedDocument opened = openDocumentFile(path, options, m_interruption);
    m_lastOpenFailure = std::move(opened.failure);
    return std::move(opened.document);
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
