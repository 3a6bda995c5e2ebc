/*
 * Stands in for the word engine. FakeApplication opens a FakeDocument for any path and makes a
 * FakeResult on request. Each object holds references to one item vector and one FakeWordLog, so
 * both must outlive the application and everything it hands out. Reading items goes through
 * FakeItems, which walks the shared vector. Every visible effect only bumps a counter or stores a
 * value in the log.
 */
#pragma once
// A document engine in memory: every source path opens as the same list of one-word items, and
// the result document only records what was done to it. What happened is kept in a shared
// log the test reads after the run.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "word/Contract.h"

namespace testing_support {

// The test owns one log and every fake writes into it by reference; counters only grow, so a test
// compares them after the run.
struct FakeWordLog {
    int starts = 0;
    int opened = 0;
    int closedDocuments = 0;
    int itemsRead = 0;
    bool quit = false;
    bool resultMade = false;
    std::u16string resultText;
    std::string savedPath;
    bool shown = false;
    // Called while the result's text is set, on whichever thread the window runs that step.
    std::function<void()> whileWriting;
    // Holds the id of the thread that last called setText; it stays default-constructed, naming no
    // thread, if setText never ran.
    std::thread::id writingThread;
};

// Starts before the first item, so next() must return true before text() or end() are read.
class FakeItems : public word::ItemCursor {
  public:
    FakeItems(const std::vector<std::u16string>& items, FakeWordLog& log)
        : m_items(items), m_log(log) {}
    bool next() override {
        // With the index starting at -1 and three items, next() succeeds three times and fails on
        // the fourth call; an empty list fails at once.
        if (m_index + 1 >= static_cast<int>(m_items.size())) return false;
        ++m_index;
        // The end is the running sum of item lengths in UTF-16 units: "слово1 " then "слово2 "
        // give 7, then 14.
        m_end += static_cast<int32_t>(m_items[m_index].size());
        ++m_log.itemsRead;
        return true;
    }
    std::optional<std::u16string_view> text() const override { return m_items[m_index]; }
    std::optional<int32_t> end() const override { return m_end; }
    // The fake content never has tables.
    std::optional<int32_t> tableCount() const override { return 0; }

  private:
    // Only a reference is kept, so the cursor must not outlive the vector.
    const std::vector<std::u16string>& m_items;
    FakeWordLog& m_log;
    int m_index = -1;
    int32_t m_end = 0;
};

class FakeDocument : public word::Document {
  public:
    FakeDocument(const std::vector<std::u16string>& items, FakeWordLog& log)
        : m_items(items), m_log(log) {}
    std::optional<std::u16string> name() const override { return u"fake.docx"; }
    // Equals the end the cursor reaches after the last item: ten words from distinctWords give 9 ×
    // 7 + 8 = 71.
    std::optional<int32_t> contentEnd() const override {
        int32_t end = 0;
        for (const auto& item : m_items) end += static_cast<int32_t>(item.size());
        return end;
    }
    std::optional<int64_t> characterCount() const override { return contentEnd(); }
    // The unit is ignored, and each call starts a fresh cursor from the beginning; itemsRead keeps
    // counting across cursors.
    std::unique_ptr<word::ItemCursor> items(word::Unit) override {
        return std::make_unique<FakeItems>(m_items, m_log);
    }
    bool close() override {
        ++m_log.closedDocuments;
        return true;
    }

  private:
    const std::vector<std::u16string>& m_items;
    FakeWordLog& m_log;
};

class FakeResult : public word::ResultDocument {
  public:
    explicit FakeResult(FakeWordLog& log) : m_log(log) {}
    // The hook runs after the text and thread are stored, so it can already read both from the
    // log.
    bool setText(std::u16string_view body) override {
        m_log.resultText = body;
        m_log.writingThread = std::this_thread::get_id();
        if (m_log.whileWriting) m_log.whileWriting();
        return true;
    }
    // These steps accept any input and report success without changing anything.
    bool sortParagraphs() override { return true; }
    bool addTableAtStart() override { return true; }
    bool insertSummary(std::u16string_view) override { return true; }
    bool setCountTable(word::CountTable) override { return true; }
    // Only the path is recorded; no file is written.
    word::Status saveAs(const std::string& path) override {
        m_log.savedPath = path;
        return word::Status::success();
    }
    // A null pointer is allowed; otherwise the caller gets a fixed path.
    word::Status show(std::string* shownPath) override {
        m_log.shown = true;
        if (shownPath) *shownPath = "/tmp/shown.docx";
        return word::Status::success();
    }
    // The callback is never called, so the result looks like a document with no paragraphs.
    bool forEachParagraph(const std::function<void(std::u16string_view)>&) const override {
        return true;
    }
    bool close() override { return true; }

  private:
    FakeWordLog& m_log;
};

class FakeApplication : public word::Application {
  public:
    FakeApplication(const std::vector<std::u16string>& items, FakeWordLog& log)
        : m_items(items), m_log(log) {}
    using word::Application::open;
    // The path and options are ignored: every open returns a new document over the same shared
    // items.
    std::unique_ptr<word::Document> open(const std::string&, const word::OpenOptions&) override {
        ++m_log.opened;
        return std::make_unique<FakeDocument>(m_items, m_log);
    }
    // Each call gives a new FakeResult on the same log.
    std::unique_ptr<word::ResultDocument> addResultDocument() override {
        m_log.resultMade = true;
        return std::make_unique<FakeResult>(m_log);
    }
    bool quit() override {
        m_log.quit = true;
        return true;
    }

  private:
    const std::vector<std::u16string>& m_items;
    FakeWordLog& m_log;
};

// `count` distinct words "слово1 ", "слово2 ", ...
inline std::vector<std::u16string> distinctWords(int count) {
    std::vector<std::u16string> words;
    for (int i = 1; i <= count; ++i) {
        std::u16string word = u"слово";
        // Each digit is ASCII, so a plain widening to char16_t is enough; count 12 yields "слово12
        // ", 8 units long.
        for (char c : std::to_string(i)) word.push_back(static_cast<char16_t>(c));
        word.push_back(u' ');
        words.push_back(word);
    }
    return words;
}

}  // namespace testing_support
