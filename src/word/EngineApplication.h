#pragma once
// The engine's application object: opens source documents from files and makes result
// documents. After quit() every call fails (null, false); documents already open stay usable
// until they are closed or destroyed.

#include <memory>
#include <string>

#include "word/Contract.h"

namespace word {

class EngineApplication final : public Application {
  public:
    // `opener` shows result documents; empty: the result document's default (xdg-open).
    explicit EngineApplication(Opener opener) : m_opener(std::move(opener)) {}

    using Application::open;
    // Null when the application has quit, or the file cannot be read as a document.
    std::unique_ptr<Document> open(const std::string& path, const OpenOptions& options) override;
    std::unique_ptr<ResultDocument> addResultDocument() override;
    // False when it had quit already.
    bool quit() override;

  private:
    Opener m_opener;
    bool m_quit = false;
};

}  // namespace word
