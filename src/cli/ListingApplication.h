#pragma once
// The engine as the command line uses it: every call goes to the real engine, except that a
// result document to be shown is listed on a stream instead, one item per line (UTF-8), in the
// order of the finished document. The summary the run puts into the document is kept for the
// caller to print.
//
// With counts, each line is the item, its total and one count per source, separated by tabs.
// The lines are the body paragraphs of the finished document (sorted by the engine in words
// mode), empty ones left out; line breaks inside an item become spaces.

#include <memory>
#include <ostream>
#include <string>

#include "word/Contract.h"

namespace cli {

struct ResultListing {
    std::ostream& out;
    std::u16string summary;  // as the run inserted it; empty when no document was written
};

class ListingApplication : public word::Application {
  public:
    ListingApplication(std::unique_ptr<word::Application> engine, ResultListing& listing)
        : m_engine(std::move(engine)), m_listing(listing) {}

    using word::Application::open;
    std::unique_ptr<word::Document> open(const std::string& path,
                                         const word::OpenOptions& options) override;
    std::unique_ptr<word::PendingDocument> openAhead(const std::string& path,
                                                     const word::OpenOptions& options) override {
        return m_engine->openAhead(path, options);
    }
    std::unique_ptr<word::ResultDocument> addResultDocument() override;
    bool quit() override;
    std::string lastOpenFailure() const override { return m_engine->lastOpenFailure(); }
    void setInterruption(word::Interruption interruption) override {
        m_engine->setInterruption(std::move(interruption));
    }

  private:
    std::unique_ptr<word::Application> m_engine;
    ResultListing& m_listing;
};

// Writes the body paragraphs of `document` to `out`, one per line, empty ones left out. Fails
// with a reason when the document cannot be read or the stream cannot be written.
word::Status listParagraphs(const word::ResultDocument& document, std::ostream& out);
// Writes the rows of `table` to `out`: the item, its total and one count per source, separated
// by tabs.
word::Status listCounts(const word::CountTable& table, std::ostream& out);

}  // namespace cli
