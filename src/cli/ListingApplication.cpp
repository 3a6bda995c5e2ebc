/*
 * Wraps the engine so that showing a result document writes its items to a stream instead of
 * opening it. ListingApplication forwards every call to the engine, but wraps each result document
 * from addResultDocument in ListingResultDocument. That wrapper passes each call on to the real
 * document, copies the inserted summary into the shared ResultListing and keeps a copy of any
 * count table it is given. When show is called, a count table set earlier is listed row by row;
 * otherwise the document's paragraphs are listed. Both listings end with a flush, and a failed
 * stream turns into a failed Status.
 */
#include "cli/ListingApplication.h"

#include "pipeline/TextRules.h"
#include "word/Utf.h"
#include "word/result/ResultExports.h"

namespace cli {
namespace {

class ListingResultDocument : public word::ResultDocument {
  public:
    ListingResultDocument(std::unique_ptr<word::ResultDocument> document, ResultListing& listing)
        : m_document(std::move(document)), m_listing(listing) {}

    bool setText(std::u16string_view body) override { return m_document->setText(body); }
    bool takeText(std::u16string body) override { return m_document->takeText(std::move(body)); }
    bool sortParagraphs() override { return m_document->sortParagraphs(); }
    bool sortParagraphsByKeys(word::CollationKeys& keys) override {
        return m_document->sortParagraphsByKeys(keys);
    }
    bool addTableAtStart() override { return m_document->addTableAtStart(); }
    bool insertSummary(std::u16string_view summary) override {
        m_listing.summary.assign(summary);
        return m_document->insertSummary(summary);
    }
    bool setCountTable(word::CountTable table) override {
        // Copied before the move, because the table itself goes on to the wrapped document.
        m_counts = table;
        return m_document->setCountTable(std::move(table));
    }
    word::Status saveAs(const std::string& path) override { return m_document->saveAs(path); }
    bool forEachParagraph(
        const std::function<void(std::u16string_view)>& visit) const override {
        return m_document->forEachParagraph(visit);
    }
    bool close() override { return m_document->close(); }

    // Lists the document's items instead of opening it.
    word::Status show(std::string* shownPath) override {
        // Nothing is opened, so no shown path is reported.
        if (shownPath != nullptr) shownPath->clear();
        // Counts are listed only if setCountTable came before show; otherwise the paragraphs are
        // listed.
        if (m_counts) return listCounts(*m_counts, m_listing.out);
        return listParagraphs(*m_document, m_listing.out);
    }

  private:
    std::optional<word::CountTable> m_counts;
    std::unique_ptr<word::ResultDocument> m_document;
    ResultListing& m_listing;
};

// Flushing first means write errors still held in the stream's buffer show up in its state before
// it is checked.
word::Status flushed(std::ostream& out) {
    out.flush();
    if (!out) return word::Status::failure("Не удалось вывести словарь.");
    return word::Status::success();
}

}  // namespace

std::unique_ptr<word::Document> ListingApplication::open(const std::string& path,
                                                         const word::OpenOptions& options) {
    return m_engine->open(path, options);
}

std::unique_ptr<word::ResultDocument> ListingApplication::addResultDocument() {
    std::unique_ptr<word::ResultDocument> document = m_engine->addResultDocument();
    // When the engine gives no document, none is returned here either, so the caller sees the same
    // failure.
    if (!document) return nullptr;
    return std::make_unique<ListingResultDocument>(std::move(document), m_listing);
}

bool ListingApplication::quit() { return m_engine->quit(); }

word::Status listParagraphs(const word::ResultDocument& document, std::ostream& out) {
    // Lines are gathered into pieces of the output, with no allocation per line.
    constexpr size_t kPiece = size_t{1} << 16;
    std::string bytes;
    const bool listed = document.forEachParagraph([&](std::u16string_view paragraph) {
        const size_t lineStart = bytes.size();
        word::forEachPlainPiece(paragraph, [&bytes](std::u16string_view piece) {
            word::appendUtf8(bytes, piece);
        });
        // A paragraph that yields no plain text adds no bytes, and its line break is skipped, so
        // empty paragraphs leave no blank lines.
        if (bytes.size() == lineStart) return;
        bytes.push_back('\n');
        if (bytes.size() < kPiece) return;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.clear();
    });
    // The rest is written even when reading failed, so the lines already read reach the stream
    // before the failure is reported.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!listed) return word::Status::failure("Не удалось прочитать документ результата.");
    return flushed(out);
}

word::Status listCounts(const word::CountTable& table, std::ostream& out) {
    for (const word::CountTable::Row& row : table.rows) {
        out << pipeline::toUtf8(word::plainLine(row.item));
        // The counts follow the item in the row's own order, each after a tab.
        for (int64_t count : row.counts) out << '\t' << count;
        out << '\n';
    }
    return flushed(out);
}

}  // namespace cli
