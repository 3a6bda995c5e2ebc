#pragma once
// The engine's application object: opens source documents from files and makes result
// documents. After quit() every call fails (null, false); documents already open stay usable
// until they are closed or destroyed.

#include <memory>
#include <string>

#include "word/Contract.h"
#include "word/formats/ReadResult.h"

namespace word {

class EngineApplication final : public Application {
  public:
    // `opener` shows result documents; empty: the result document's default (xdg-open).
    explicit EngineApplication(Opener opener) : m_opener(std::move(opener)) {}

    using Application::open;
    // Null when the application has quit, or the file cannot be read as a document.
    std::unique_ptr<Document> open(const std::string& path, const OpenOptions& options) override;
    // Reads the file on a thread of its own; null when the application has quit or no thread
    // could be started.
    std::unique_ptr<PendingDocument> openAhead(const std::string& path,
                                               const OpenOptions& options) override;
    std::unique_ptr<ResultDocument> addResultDocument() override;
    // False when it had quit already.
    bool quit() override;
    std::string lastOpenFailure() const override { return m_lastOpenFailure; }
    // Checked while the office suite converts a document no reader takes.
    void setInterruption(Interruption interruption) override {
        m_interruption = std::move(interruption);
    }

  private:
    Opener m_opener;
    Interruption m_interruption;
    std::string m_lastOpenFailure;
    bool m_quit = false;
};

// What a failed read means to the user, in Russian.
std::string openFailureReason(ReadFailure failure);

}  // namespace word
