/*
 * Stands in for the document engine in pipeline tests: FakeEngine holds sources keyed by path, a
 * script of the steps that fail, and a FakeResult that records what the run did to its result. Its
 * starter makes a FakeApplication that opens FakeDocuments over those sources (or
 * FakePendingDocuments when reading ahead is scripted) and makes a FakeResultDocument that writes
 * into the shared FakeResult. Every one of these objects holds references to FakeEngine's members
 * and the CallLog, so the FakeEngine must outlive all that its starter made. Opening, taking,
 * closing and each result step add a log entry, so tests can check the call order as well as the
 * outcome.
 */
#pragma once
// A scripted document engine: sources with their items, and failures to inject at every call.
// Every call is written to the shared CallLog ("engine: open a.docx", "result: save ...").

#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "CallLog.h"
#include "pipeline/RunBuild.h"
#include "pipeline/TextRules.h"
#include "word/Contract.h"
#include "word/result/ParagraphSort.h"

namespace testing_support {

// One item as the cursor reports it; each Fails flag makes the matching getter give an empty
// optional instead of its value.
struct FakeItem {
    std::u16string text;
    int32_t end = 0;
    int32_t tables = 0;
    bool textFails = false;
    bool endFails = false;
    bool tablesFail = false;
    bool exhaustsMemory = false;  // reading it throws std::bad_alloc, as a huge document may
};

// One openable document; the Fails flags empty the matching getter, and closeFails makes close
// report failure.
struct FakeSource {
    std::u16string name;
    int32_t contentEnd = 1000;
    int64_t characters = 100;
    std::vector<FakeItem> items;
    bool opens = true;
    std::string failure{};  // why it does not open, as the engine tells it
    // Opening waits on something outside (as a conversion does), asking the interruption until
    // it answers true; then the open fails.
    bool waits = false;
    bool nameFails = false;
    bool endFails = false;
    bool statisticsFail = false;
    bool itemsFail = false;
    bool closeFails = false;
};

// What the run did to its result document.
struct FakeResult {
    bool created = false;
    std::u16string body;
    std::u16string summary;
    bool sorted = false;
    std::optional<size_t> keysMadeAhead;  // how many items' keys the sort was given
    bool table = false;
    std::optional<word::CountTable> counts;
    std::string savedAs;
    bool shown = false;
    bool closed = false;
};

// Read by reference at every call, so a test may change it between steps of a run.
struct FakeEngineScript {
    bool starts = true;
    bool resultFails = false;              // addResultDocument gives nothing
    std::optional<std::string> saveError;  // saveAs fails with this reason
    std::optional<std::string> showError;  // show fails with this reason
    std::string shownPath;                 // what show reports as written
    bool readsAhead = false;               // openAhead gives pending documents
    // Steps of making the result that fail, as they do when memory runs out.
    bool textFails = false;
    bool sortFails = false;
    bool tableFails = false;
    bool summaryFails = false;
};

// Starts before the first item (index -1), so the first next() moves to item 0; after next() has
// returned false the getters must not be called, because current() would index past the end.
class FakeCursor : public word::ItemCursor {
  public:
    // Keeps a reference, so the source's item vector must outlive the cursor and must not be
    // resized while it is in use.
    explicit FakeCursor(const std::vector<FakeItem>& items) : m_items(items) {}
    bool next() override {
        if (++m_index >= static_cast<long>(m_items.size())) return false;
        // The throw comes when the cursor lands on the item, before the item is reported, so no
        // getter is reached for it.
        if (current().exhaustsMemory) throw std::bad_alloc();
        return true;
    }
    std::optional<std::u16string_view> text() const override {
        if (current().textFails) return std::nullopt;
        return std::u16string_view(current().text);
    }
    std::optional<int32_t> end() const override {
        if (current().endFails) return std::nullopt;
        return current().end;
    }
    std::optional<int32_t> tableCount() const override {
        if (current().tablesFail) return std::nullopt;
        return current().tables;
    }

  private:
    // Valid only after a next() that returned true.
    const FakeItem& current() const { return m_items[static_cast<size_t>(m_index)]; }
    const std::vector<FakeItem>& m_items;
    long m_index = -1;
};

class FakeDocument : public word::Document {
  public:
    FakeDocument(const FakeSource& source, CallLog& log) : m_source(source), m_log(log) {}
    std::optional<std::u16string> name() const override {
        if (m_source.nameFails) return std::nullopt;
        return m_source.name;
    }
    std::optional<int32_t> contentEnd() const override {
        if (m_source.endFails) return std::nullopt;
        return m_source.contentEnd;
    }
    std::optional<int64_t> characterCount() const override {
        if (m_source.statisticsFail) return std::nullopt;
        return m_source.characters;
    }
    // The unit argument is ignored: every unit gets the same items.
    std::unique_ptr<word::ItemCursor> items(word::Unit) override {
        if (m_source.itemsFail) return nullptr;
        return std::make_unique<FakeCursor>(m_source.items);
    }
    bool close() override {
        // Logged before the result is known, so a failing close still shows in the log.
        m_log.add("engine:close " + pipeline::toUtf8(m_source.name));
        return !m_source.closeFails;
    }

  private:
    const FakeSource& m_source;
    CallLog& m_log;
};

class FakeResultDocument : public word::ResultDocument {
  public:
    FakeResultDocument(FakeResult& result, const FakeEngineScript& script, CallLog& log)
        : m_result(result), m_script(script), m_log(log) {
        m_result.created = true;
    }
    // The body is stored even when textFails is set, so a test can see what the run tried to
    // write.
    bool setText(std::u16string_view body) override {
        m_log.add("result:text");
        m_result.body.assign(body);
        return !m_script.textFails;
    }
    bool sortParagraphs() override {
        m_log.add("result:sort");
        m_result.sorted = true;
        return !m_script.sortFails;
    }
    // Records how many keys were handed over, then goes through sortParagraphs, so the log shows
    // "result:sort" in either case.
    bool sortParagraphsByKeys(word::CollationKeys& keys) override {
        m_result.keysMadeAhead = keys.size();
        return sortParagraphs();
    }
    bool addTableAtStart() override {
        m_log.add("result:table");
        m_result.table = true;
        return !m_script.tableFails;
    }
    bool insertSummary(std::u16string_view summary) override {
        m_log.add("result:summary");
        m_result.summary.assign(summary);
        return !m_script.summaryFails;
    }
    // Has no failure flag in the script, so it always succeeds.
    bool setCountTable(word::CountTable table) override {
        m_log.add("result:counts");
        m_result.counts = std::move(table);
        return true;
    }
    // With saveError set, the path is logged but savedAs stays empty.
    word::Status saveAs(const std::string& path) override {
        m_log.add("result:save " + path);
        if (m_script.saveError) return word::Status::failure(*m_script.saveError);
        m_result.savedAs = path;
        return word::Status::success();
    }
    // The scripted path is written out before the failure check, so a caller sees it even when
    // show fails; shown is set only on success.
    word::Status show(std::string* shownPath) override {
        m_log.add("result:show");
        if (shownPath != nullptr) *shownPath = m_script.shownPath;
        if (m_script.showError) return word::Status::failure(*m_script.showError);
        m_result.shown = true;
        return word::Status::success();
    }
    bool forEachParagraph(
        const std::function<void(std::u16string_view)>& visit) const override {
        std::u16string_view body = m_result.body;
        // Splits on CR LF only: "a\r\nb" visits "a" then "b", an empty body visits one empty
        // paragraph, and a trailing CR LF gives an empty last paragraph.
        for (size_t end; (end = body.find(u"\r\n")) != std::u16string_view::npos;) {
            visit(body.substr(0, end));
            body.remove_prefix(end + 2);
        }
        visit(body);
        return true;
    }
    bool close() override {
        m_log.add("result:close");
        m_result.closed = true;
        return true;
    }

  private:
    FakeResult& m_result;
    const FakeEngineScript& m_script;
    CallLog& m_log;
};

// A source that waits on something outside (as a conversion does) asks the interruption until it
// answers true; then the open fails.
inline std::unique_ptr<word::Document> waitForInterruption(const word::Interruption& interruption,
                                                           CallLog& log) {
    // Asks at most 1000 times; an empty interruption is never called, so the loop runs out. Both
    // ways the open fails, and the log tells which one happened.
    for (int asked = 0; asked < 1000; ++asked) {
        if (interruption && interruption()) {
            log.add("engine:interrupted");
            return nullptr;
        }
    }
    log.add("engine:never interrupted");
    return nullptr;
}

// A source "read ahead": taken, it gives what open would have; dropped untaken, it notes that it
// was given up.
class FakePendingDocument : public word::PendingDocument {
  public:
    // A null source stands for a path the engine does not know; take then gives nothing.
    FakePendingDocument(const FakeSource* source, std::string path, CallLog& log)
        : m_source(source), m_path(std::move(path)), m_log(log) {}
    ~FakePendingDocument() override {
        // Only a pending document that was never taken logs "abandon".
        if (!m_taken) m_log.add("engine:abandon " + m_path);
    }
    std::unique_ptr<word::Document> take(const word::Interruption& interruption) override {
        m_log.add("engine:take " + m_path);
        // Marked before the source is checked, so a take that fails is not later logged as
        // abandoned as well.
        m_taken = true;
        if (!m_source) return nullptr;
        if (m_source->waits) return waitForInterruption(interruption, m_log);
        if (!m_source->opens) return nullptr;
        return std::make_unique<FakeDocument>(*m_source, m_log);
    }
    std::string failure() const override { return m_source ? m_source->failure : std::string(); }

  private:
    const FakeSource* m_source;
    std::string m_path;
    CallLog& m_log;
    bool m_taken = false;
};

// " +notes +headers ..." for the parts asked for besides the main text; "" for none.
inline std::string partsNamed(word::DocumentParts parts) {
    // Paired with kDocumentPartOrder by index, so the two must list parts in the same order, and
    // that order may have at most four entries. With the first and third parts asked for, the
    // result is " +notes +comments".
    static constexpr const char* kNames[] = {"notes", "headers", "comments", "textboxes"};
    std::string named;
    for (size_t i = 0; i < std::size(word::kDocumentPartOrder); ++i) {
        if (parts.has(word::kDocumentPartOrder[i])) named += std::string(" +") + kNames[i];
    }
    return named;
}

class FakeApplication : public word::Application {
  public:
    FakeApplication(const std::map<std::string, FakeSource>& sources, FakeResult& result,
                    const FakeEngineScript& script, CallLog& log)
        : m_sources(sources), m_result(result), m_script(script), m_log(log) {}
    using word::Application::open;
    std::unique_ptr<word::Document> open(const std::string& path,
                                         const word::OpenOptions& options) override {
        m_log.add("engine:open " + path + partsNamed(options.extraParts));
        // Cleared on every open, so lastOpenFailure describes only the latest open.
        m_failure.clear();
        const auto found = m_sources.find(path);
        // An unknown path fails with an empty failure reason.
        if (found == m_sources.end()) return nullptr;
        // Uses whatever was last passed to setInterruption; if none was set, the wait is never
        // interrupted.
        if (found->second.waits) return waitForInterruption(m_interruption, m_log);
        if (!found->second.opens) {
            m_failure = found->second.failure;
            return nullptr;
        }
        return std::make_unique<FakeDocument>(found->second, m_log);
    }
    std::unique_ptr<word::PendingDocument> openAhead(const std::string& path,
                                                     const word::OpenOptions& options) override {
        // Without readsAhead, nothing is logged and the caller gets no pending document.
        if (!m_script.readsAhead) return nullptr;
        m_log.add("engine:ahead " + path + partsNamed(options.extraParts));
        const auto found = m_sources.find(path);
        return std::make_unique<FakePendingDocument>(
            found == m_sources.end() ? nullptr : &found->second, path, m_log);
    }
    std::string lastOpenFailure() const override { return m_failure; }
    void setInterruption(word::Interruption interruption) override {
        m_interruption = std::move(interruption);
    }
    std::unique_ptr<word::ResultDocument> addResultDocument() override {
        m_log.add("engine:add");
        if (m_script.resultFails) return nullptr;
        return std::make_unique<FakeResultDocument>(m_result, m_script, m_log);
    }
    bool quit() override {
        m_log.add("engine:quit");
        return true;
    }

  private:
    word::Interruption m_interruption;
    std::string m_failure;
    const std::map<std::string, FakeSource>& m_sources;
    FakeResult& m_result;
    const FakeEngineScript& m_script;
    CallLog& m_log;
};

// The engine of one test: sources by path, the script of failures, and what it recorded.
struct FakeEngine {
    explicit FakeEngine(CallLog& log) : log(log) {}
    CallLog& log;
    std::map<std::string, FakeSource> sources;
    FakeEngineScript script;
    FakeResult result;

    // The lambda captures this, so the FakeEngine must stay where it is for as long as the starter
    // or anything it made is in use.
    pipeline::StartApplication starter() {
        return [this]() -> std::unique_ptr<word::Application> {
            // Logged before the starts check, so a failed start still shows in the log.
            log.add("engine:start");
            if (!script.starts) return nullptr;
            return std::make_unique<FakeApplication>(sources, result, script, log);
        };
    }
};

// Items from words separated by blanks, each keeping its following blank, ends counted along.
inline std::vector<FakeItem> wordItems(std::u16string_view text) {
    // Splitting "ab cd" gives "ab " ending at 3 and "cd" ending at 5; splitting "a  b" gives "a "
    // (2), " " (3) and "b" (4), so a run of blanks yields items made of a single blank. Every item
    // gets zero tables.
    std::vector<FakeItem> items;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u' ', start);
        end = end == std::u16string_view::npos ? text.size() : end + 1;
        items.push_back(
            {std::u16string(text.substr(start, end - start)), static_cast<int32_t>(end), 0});
        start = end;
    }
    return items;
}

}  // namespace testing_support
