#include "cli/ListingApplication.h"

#include "pipeline/TextRules.h"

namespace cli {
namespace {

// One item per line: marks that would break the line or garble a terminal do not pass.
std::u16string listingLine(std::u16string_view paragraph) {
    std::u16string line;
    line.reserve(paragraph.size());
    for (char16_t c : paragraph) {
        if (c == u'\v' || c == u'\f' || c == 14) {
            line.push_back(u' ');
        } else if (c == 30) {
            line.push_back(u'-');  // the non-breaking hyphen shows as a hyphen
        } else if (c >= 32 || c == u'\t') {
            line.push_back(c);
        }
    }
    return line;
}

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
    bool forEachParagraph(
        const std::function<void(std::u16string_view)>& visit) const override {
        return m_document->forEachParagraph(visit);
    }
    bool close() override { return m_document->close(); }

    // Lists the document's items instead of opening it.
    word::Status show(std::string* shownPath) override {
        if (shownPath != nullptr) shownPath->clear();
        return listParagraphs(*m_document, m_listing.out);
    }

  private:
    std::unique_ptr<word::ResultDocument> m_document;
    ResultListing& m_listing;
};

}  // namespace

std::unique_ptr<word::Document> ListingApplication::open(const std::string& path,
                                                         const word::OpenOptions& options) {
    return m_engine->open(path, options);
}

std::unique_ptr<word::ResultDocument> ListingApplication::addResultDocument() {
    std::unique_ptr<word::ResultDocument> document = m_engine->addResultDocument();
    if (!document) return nullptr;
    return std::make_unique<ListingResultDocument>(std::move(document), m_listing);
}

bool ListingApplication::quit() { return m_engine->quit(); }

word::Status listParagraphs(const word::ResultDocument& document, std::ostream& out) {
    const bool listed = document.forEachParagraph([&out](std::u16string_view paragraph) {
        const std::u16string line = listingLine(paragraph);
        if (!line.empty()) out << pipeline::toUtf8(line) << '\n';
    });
    if (!listed) return word::Status::failure("Не удалось прочитать документ результата.");
    out.flush();
    if (!out) return word::Status::failure("Не удалось вывести словарь.");
    return word::Status::success();
}

}  // namespace cli
