#pragma once
// The document engine's contract: the operations a run uses to read source documents and to
// make the result document. Every operation can fail; a failure comes back as a value (an empty
// optional, a null pointer or a Status that is not ok). Nothing throws across this contract.
//
// Texts are UTF-16; paths are UTF-8 (the file system's encoding on Linux).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "word/OpenOptions.h"

namespace word {

class CollationKeys;  // word/result/ParagraphSort.h

enum class Unit { Words, Sentences, Paragraphs };

struct Status {
    bool ok = true;
    std::string error;  // Russian, for the user; empty when ok
    static Status success() { return {}; }
    static Status failure(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

// Walks the items of one unit in document order. The views it gives stay valid until the
// next call of next() or the cursor's destruction.
class ItemCursor {
public:
    virtual ~ItemCursor() = default;
    // Moves to the next item; false when there is none left.
    virtual bool next() = 0;
    // The item's text with the engine's control characters (paragraphs: with their mark).
    virtual std::optional<std::u16string_view> text() const = 0;
    // The item's end position in the document (positions as in Story).
    virtual std::optional<int32_t> end() const = 0;
    // How many tables hold the item: 0 outside tables, the nesting depth inside.
    virtual std::optional<int32_t> tableCount() const = 0;
};

class Document {
public:
    virtual ~Document() = default;
    virtual std::optional<std::u16string> name() const = 0;        // file name, no folder
    virtual std::optional<int32_t> contentEnd() const = 0;          // Content.End
    virtual std::optional<int64_t> characterCount() const = 0;      // statistics: characters
    virtual std::unique_ptr<ItemCursor> items(Unit unit) = 0;       // null when it cannot
    virtual bool close() = 0;                                       // without saving
};

// The dictionary with how often each item occurred: one row per item, in the order given.
struct CountTable {
    struct Row {
        std::u16string item;
        std::vector<int64_t> counts;  // the total, then one count per source
    };
    std::vector<std::u16string> headers;  // the item column's, "Всего", then one per source
    std::vector<Row> rows;
};

// The new document the dictionary is written into.
class ResultDocument {
public:
    virtual ~ResultDocument() = default;
    // Replaces the whole text; each CR LF, CR or LF ends a paragraph.
    virtual bool setText(std::u16string_view body) = 0;
    // The same, taking the body's buffer instead of a copy of it (a large dictionary is tens of
    // megabytes).
    virtual bool takeText(std::u16string body) { return setText(body); }
    // Sorts all paragraphs ascending (Russian collation, case-insensitive first, stable,
    // empty paragraphs first).
    virtual bool sortParagraphs() = 0;
    // The same, with the collation keys of the items of a body "CR LF, item, CR LF, ..., item,
    // CR LF" made ahead, in the items' order: the document may sort by them (using them up)
    // instead of keying its paragraphs anew. By default it sorts as ever.
    virtual bool sortParagraphsByKeys(CollationKeys& keys) {
        (void)keys;
        return sortParagraphs();
    }
    // Puts a one-cell table before everything.
    virtual bool addTableAtStart() = 0;
    // Puts the summary into the table's cell; its CR LF lines become the cell's paragraphs.
    virtual bool insertSummary(std::u16string_view summary) = 0;
    // Puts the items, with their counts, in a table of their own after the summary's table.
    virtual bool setCountTable(CountTable table) = 0;
    // Writes the document under exactly `path`, atomically, in the format its extension names:
    // ".csv", ".txt" or ".xlsx", otherwise a word-processing document; error says why it failed.
    virtual Status saveAs(const std::string& path) = 0;
    // Hands the document to the user: written to a new file in the user's cache folder and
    // opened there. `shownPath` receives that file's path when it was written, even when
    // nothing could open it (error then says so).
    virtual Status show(std::string* shownPath) = 0;
    // Hands the text of each body paragraph (those after the table), in document order, to
    // `visit`, without paragraph marks. False when the document is closed.
    virtual bool forEachParagraph(
        const std::function<void(std::u16string_view)>& visit) const = 0;
    virtual bool close() = 0;
};

// A document being opened on another thread. Destroying it gives the document up and waits for
// that thread (a conversion under way is cut short), so no work outlives it.
class PendingDocument {
public:
    virtual ~PendingDocument() = default;
    // Waits for the document: what open() would have given (null on any failure). Once only.
    // While it waits, `interruption` (if any) is asked on the caller's thread as often as during
    // an open(); true gives the document up (null).
    virtual std::unique_ptr<Document> take(const std::function<bool()>& interruption) = 0;
    // Why take() gave null, as lastOpenFailure() says it after an open().
    virtual std::string failure() const { return {}; }
};

// Opens a file with the desktop's default application; false when nothing could.
using Opener = std::function<bool(const std::string& path)>;

// Called now and then, a few dozen times a second, while an operation waits on a program
// outside (the office suite converting a document), so the front end can stay live; true
// abandons the operation, which then fails.
using Interruption = std::function<bool()>;

class Application {
public:
    virtual ~Application() = default;
    // Null on any failure. Without options: the main text only.
    virtual std::unique_ptr<Document> open(const std::string& path,
                                           const OpenOptions& options) = 0;
    std::unique_ptr<Document> open(const std::string& path) { return open(path, OpenOptions{}); }
    // Starts opening `path` on another thread, to be taken later; null when the engine cannot
    // (the caller then uses open()). The default cannot.
    virtual std::unique_ptr<PendingDocument> openAhead(const std::string& path,
                                                       const OpenOptions& options) {
        (void)path;
        (void)options;
        return nullptr;
    }
    virtual std::unique_ptr<ResultDocument> addResultDocument() = 0;      // null on failure
    virtual bool quit() = 0;

    // Why the last open() failed, for the user (Russian); empty after a success, or when the
    // engine cannot tell.
    virtual std::string lastOpenFailure() const { return {}; }
    // Installs the check made while an operation waits; empty: none.
    virtual void setInterruption(Interruption interruption) { (void)interruption; }
};

// Starts the engine. `opener` shows result documents (default: xdg-open, started without a
// shell). Null when the engine cannot start.
std::unique_ptr<Application> startApplication(Opener opener = {});

}  // namespace word
