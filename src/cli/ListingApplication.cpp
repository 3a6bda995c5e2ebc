#include "cli/ListingApplication.h"

#include <stdlib.h>

#include <filesystem>

#include "build/TextRules.h"
#include "word/formats/Readers.h"

namespace cli {
namespace {

// A folder of our own under the temporary folder, removed with everything in it.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/wordsieve-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~TemporaryFolder() {
        if (m_path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return m_path; }

  private:
    std::string m_path;
};

class ListingResultDocument : public word::ResultDocument {
  public:
    ListingResultDocument(std::unique_ptr<word::ResultDocument> document, ResultListing& listing)
        : m_document(std::move(document)), m_listing(listing) {}

    bool setText(std::u16string_view body) override { return m_document->setText(body); }
    bool sortParagraphs() override { return m_document->sortParagraphs(); }
    bool addTableAtStart() override { return m_document->addTableAtStart(); }
    bool insertSummary(std::u16string_view summary) override {
        m_listing.summary.assign(summary);
        return m_document->insertSummary(summary);
    }
    word::Status saveAs(const std::string& path) override { return m_document->saveAs(path); }
    bool close() override { return m_document->close(); }

    // Lists the document instead of opening it; nothing is left on disk.
    word::Status show(std::string* shownPath) override {
        if (shownPath != nullptr) shownPath->clear();
        TemporaryFolder folder;
        if (folder.path().empty()) {
            return word::Status::failure("Не удалось создать временную папку.");
        }
        const std::string path = folder.path() + "/result.docx";
        word::Status saved = m_document->saveAs(path);
        if (!saved) return saved;
        return listDocumentFile(path, m_listing.out);
    }

  private:
    std::unique_ptr<word::ResultDocument> m_document;
    ResultListing& m_listing;
};

}  // namespace

std::unique_ptr<word::Document> ListingApplication::open(const std::string& path) {
    return m_engine->open(path);
}

std::unique_ptr<word::ResultDocument> ListingApplication::addResultDocument() {
    std::unique_ptr<word::ResultDocument> document = m_engine->addResultDocument();
    if (!document) return nullptr;
    return std::make_unique<ListingResultDocument>(std::move(document), m_listing);
}

bool ListingApplication::quit() { return m_engine->quit(); }

word::Status listDocumentFile(const std::string& path, std::ostream& out) {
    const word::ReadResult read = word::readDocumentFile(path);
    if (!read.story) {
        return word::Status::failure("Не удалось прочитать документ результата.");
    }
    const word::Story& story = *read.story;
    for (const word::StoryParagraph& paragraph : story.paragraphs) {
        if (paragraph.tableDepth > 0) continue;
        std::u16string_view text = story.paragraphText(paragraph);
        while (!text.empty() && (text.back() == u'\r' || text.back() == u'\a')) {
            text.remove_suffix(1);
        }
        if (text.empty()) continue;
        out << build::toUtf8(text) << '\n';
    }
    out.flush();
    if (!out) return word::Status::failure("Не удалось вывести словарь.");
    return word::Status::success();
}

}  // namespace cli
