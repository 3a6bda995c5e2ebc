/*
 * Implements the result document around an optional ResultModel that exists from construction
 * until close(), and every operation checks it first, so after close() each one fails. Text is
 * split into paragraphs by ParagraphList::split, sorting is handed to ParagraphSort, and output
 * comes from the export functions or the .docx package. saveAs writes those bytes through
 * writeFileAtomically, while show writes a .docx into the shown-results folder and passes its path
 * to the opener. std::bad_alloc is caught in most operations and turned into false or a failed
 * Status.
 */
#include "word/result/ResultDoc.h"

#include <ctime>
#include <new>
#include <optional>

#include "word/result/AtomicFile.h"
#include "word/result/OoxmlWriter.h"
#include "word/result/ParagraphSort.h"
#include "word/result/ResultExports.h"
#include "word/result/ResultModel.h"
#include "word/result/ShowResult.h"

namespace word {
namespace {

const char* const kClosedReason = "Документ закрыт";
const char* const kPackageReason = "Не удалось сформировать документ";
const char* const kOpenReason = "Не найдена программа для открытия документа";

// localtime_r fills the caller's own tm rather than a shared static buffer; the result is handed
// to writeShownFile.
std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

class ResultDoc final : public ResultDocument {
  public:
    // A new document holds exactly one empty paragraph.
    explicit ResultDoc(Opener opener) : m_opener(std::move(opener)) {
        m_model.emplace();
        m_model->paragraphs.push_back(u"");
    }

    bool setText(std::u16string_view body) override {
        // Copying the view into an owned string can itself throw, which is why the copy sits
        // inside this try rather than inside takeText.
        try {
            return takeText(std::u16string(body));
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    bool takeText(std::u16string body) override {
        if (!m_model) return false;
        try {
            // The replacement is built aside first, so if split runs out of memory the current
            // model is left untouched. Assigning a fresh model also drops any table, counts and
            // cell paragraphs.
            ResultModel replaced;
            replaced.paragraphs = ParagraphList::split(std::move(body));
            *m_model = std::move(replaced);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    // The && short-circuits, so a closed document returns false without calling the sort.
    bool sortParagraphs() override { return m_model && word::sortParagraphs(m_model->paragraphs); }
    bool sortParagraphsByKeys(CollationKeys& keys) override {
        return m_model && word::sortParagraphs(m_model->paragraphs, keys);
    }

    bool addTableAtStart() override {
        if (!m_model) return false;
        try {
            return word::addTableAtStart(*m_model);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    bool insertSummary(std::u16string_view summary) override {
        if (!m_model) return false;
        // With a table the summary goes into the cell's paragraphs; without one it goes at the top
        // of the body.
        try {
            (m_model->hasTable ? m_model->cellParagraphs : m_model->paragraphs)
                .insertBeforeFirst(summary);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    bool setCountTable(CountTable table) override {
        if (!m_model) return false;
        m_model->counts = std::move(table);
        return true;
    }

    Status saveAs(const std::string& path) override {
        if (!m_model) return Status::failure(kClosedReason);
        try {
            // Preset to the generic reason; only the .xlsx path overwrites it with a cause of its
            // own.
            std::string reason = kPackageReason;
            const std::optional<std::string> bytes = fileBytes(resultFormatOf(path), reason);
            if (!bytes) return Status::failure(reason);
            return writeFileAtomically(path, *bytes);
        } catch (const std::bad_alloc&) {
            return Status::failure(kPackageReason);
        }
    }

    Status show(std::string* shownPath) override {
        // Cleared first so that a failure never leaves an earlier path in the caller's string.
        if (shownPath) shownPath->clear();
        if (!m_model) return Status::failure(kClosedReason);
        const std::optional<std::string> package = docxPackage(*m_model);
        if (!package) return Status::failure(kPackageReason);
        std::string path;
        Status written = writeShownFile(shownResultFolder(), localNow(), *package, &path);
        if (!written) return written;
        // The path is reported before opening, so the caller learns where the file went even when
        // no program opens it.
        if (shownPath) *shownPath = path;
        // An empty opener falls back to openWithDesktop.
        const bool opened = m_opener ? m_opener(path) : openWithDesktop(path);
        return opened ? Status::success() : Status::failure(kOpenReason);
    }

    bool forEachParagraph(
        const std::function<void(std::u16string_view)>& visit) const override {
        if (!m_model) return false;
        for (std::u16string_view paragraph : m_model->paragraphs) visit(paragraph);
        return true;
    }

    bool close() override {
        m_model.reset();
        return true;
    }

  private:
    std::optional<std::string> fileBytes(ResultFormat format, std::string& reason) const {
        switch (format) {
            case ResultFormat::Txt: return txtBytes(*m_model);
            case ResultFormat::Csv: return csvBytes(*m_model);
            case ResultFormat::Xlsx: return xlsxBytes(*m_model, &reason);
            // Docx breaks out to the shared return below, so any format value not listed also gets
            // the .docx package.
            case ResultFormat::Docx: break;
        }
        return docxPackage(*m_model);
    }

    Opener m_opener;
    std::optional<ResultModel> m_model;
};

}  // namespace

std::unique_ptr<ResultDocument> createResultDocument(Opener opener) {
    try {
        return std::make_unique<ResultDoc>(std::move(opener));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace word
