// The extras of a run end to end through the fake engine: matching folds (with the exceptions
// matched through them), counts over two sources, and each order, read back from what the run
// handed to the result document.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>

#include "CallLog.h"
#include "FakeEngine.h"
#include "ScriptedHost.h"
#include "TempFolder.h"
#include "pipeline/FirstForms.h"
#include "pipeline/MatchFolding.h"
#include "pipeline/RunBuild.h"

using pipeline::BuildMode;
using pipeline::ItemOrder;
using pipeline::RunOptions;
using testing_support::CallLog;
using testing_support::FakeEngine;
using testing_support::ScriptedHost;
using testing_support::TempFolder;
using testing_support::wordItems;

namespace {

// One case of the run: a setter applied to host.runOptions, the words of the two sources, the
// lines expected back through resultLines, and the text of the exceptions file.
struct ExtrasCase {
    const char* name;
    std::function<void(RunOptions&)> set;
    std::u16string first;   // the words of a.docx
    std::u16string second;  // the words of b.docx
    std::vector<std::string> lines;  // the result: "item" or "item total a b"
    // The default list drops "кот". So in CountsAfterExceptions only "пёс 2 1 1" is left, while
    // CountsAcrossTwoSources gives its own list without "кот" so that the word gets counted.
    std::string exceptions = "[слова]\r\nкот\r\n[предложения]\r\n[абзацы]\r\n";
};

// Lets gtest print a failing case by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const ExtrasCase& c) { return out << c.name; }

// What the run handed over: the rows of the table of counts, or the body's items.
std::vector<std::string> resultLines(const testing_support::FakeResult& result) {
    std::vector<std::string> lines;
    // With a table of counts, each row becomes its item followed by its counts, space-joined,
    // total first. For example, item "кот" with counts {4, 3, 1} gives "кот 4 3 1".
    if (result.counts) {
        for (const word::CountTable::Row& row : result.counts->rows) {
            std::string line = pipeline::toUtf8(row.item);
            for (int64_t count : row.counts) line += " " + std::to_string(count);
            lines.push_back(line);
        }
        return lines;
    }
    // Without a table, the body is split on CRLF and empty pieces are skipped. So
    // u"\r\nяма\r\nдом\r\n" yields {"яма", "дом"}.
    std::u16string_view body = result.body;
    while (!body.empty()) {
        const size_t end = body.find(u"\r\n");
        if (end > 0) lines.push_back(pipeline::toUtf8(body.substr(0, end)));
        // When no CRLF is left, end is npos, the remainder was pushed as the last line, and the
        // whole view is consumed, which ends the loop.
        body.remove_prefix(end == std::u16string_view::npos ? body.size() : end + 2);
    }
    return lines;
}

class RunExtras : public ::testing::TestWithParam<ExtrasCase> {
  protected:
    void SetUp() override {
        // Local-time conversions made during the run follow UTC on any machine.
        setenv("TZ", "UTC", 1);
        tzset();
        // Both sources are files in the temp folder, and each path also keys engine.sources, so
        // the fake engine serves the scripted items of the matching box.
        a = folder.sized("a.docx", 1000);
        b = folder.sized("b.docx", 1000);
        host.boxes = {a, b};
        host.exceptions = folder.write("exc.txt", GetParam().exceptions);
        // Set before the case's own setter, so a case could still change it.
        host.runOptions.chkReg = false;
        GetParam().set(host.runOptions);
        engine.sources[a] = {u"a.docx", 100, 10, wordItems(GetParam().first)};
        engine.sources[b] = {u"b.docx", 100, 10, wordItems(GetParam().second)};
    }

    TempFolder folder;
    std::string a, b;
    CallLog log;
    FakeEngine engine{log};
    ScriptedHost host{log};
};

TEST_P(RunExtras, ResultHoldsTheseItems) {
    // Anything other than Done stops the case before the lines are compared.
    ASSERT_EQ(pipeline::RunBuild(host, engine.starter()), pipeline::RunOutcome::Done);
    EXPECT_EQ(resultLines(engine.result), GetParam().lines);
    // The order is the run's own: the document is never asked to sort on top of it.
    EXPECT_FALSE(engine.result.sorted);
}

// Worked order cases. By frequency, дом and арка both occur twice and keep the order first met in
// a.docx, ahead of яма and ель with one each. Alphabetically, digits come before letters, "Дом"
// sorts among lower-case words, and "еж" precedes "ёж".
const ExtrasCase kExtrasCases[] = {
    {"YoFoldedKeepsFirstFormMet",
     [](RunOptions& o) { o.foldYo = true; o.order = ItemOrder::FirstSeen; },
     u"ёлка елка Ёлка ", u"ель ", {"ёлка", "ель"}},
    {"YoNotFoldedKeepsBoth",
     [](RunOptions& o) { o.order = ItemOrder::FirstSeen; },
     u"ёлка елка ", u"", {"ёлка", "елка"}},
    {"YoAsDiaeresisFolded",
     [](RunOptions& o) { o.foldYo = true; o.order = ItemOrder::FirstSeen; },
     u"е\u0308лка ёлка ", u"", {"е\u0308лка"}},
    {"StressMarksLeftOutOfTheKey",
     [](RunOptions& o) { o.noStress = true; o.order = ItemOrder::FirstSeen; },
     u"му\u0301ка мука\u0301 мука му\u0300ка ", u"", {"му\u0301ка"}},
    {"StressKeptWithoutTheOption",
     [](RunOptions& o) { o.order = ItemOrder::FirstSeen; },
     u"му\u0301ка мука ", u"", {"му\u0301ка", "мука"}},
    {"SoftHyphenLeftOutOfTheKey",
     [](RunOptions& o) { o.noStress = true; o.order = ItemOrder::FirstSeen; },
     u"при\u00ADмер пример при\x1Fмер ", u"", {"при\u00ADмер"}},
    {"ExceptionMatchedThroughTheFold",
     [](RunOptions& o) { o.foldYo = true; o.order = ItemOrder::FirstSeen; },
     u"ёж кот ", u"еж ", {"кот"}, "[слова]\r\nеж\r\n[предложения]\r\n[абзацы]\r\n"},
    {"ExceptionWithYoMatchesPlainE",
     [](RunOptions& o) { o.foldYo = true; o.order = ItemOrder::FirstSeen; },
     u"еж кот ", u"", {"кот"}, "[слова]\r\nёж\r\n[предложения]\r\n[абзацы]\r\n"},
    {"CountsAcrossTwoSources",
     [](RunOptions& o) { o.counts = true; },
     u"пёс кот Кот кот ", u"кот ", {"кот 4 3 1", "пёс 1 1 0"}, "[слова]\r\n[предложения]\r\n"},
    {"CountsAfterExceptions",
     [](RunOptions& o) { o.counts = true; },
     u"кот пёс ", u"пёс кот ", {"пёс 2 1 1"}},
    {"CountsUnderTheFolds",
     [](RunOptions& o) { o.counts = true; o.foldYo = true; o.order = ItemOrder::FirstSeen; },
     u"ёж ", u"еж ЕЖ ", {"ёж 3 1 2"}},
    {"OrderFirstSeenInWordsMode",
     [](RunOptions& o) { o.order = ItemOrder::FirstSeen; },
     u"яма дом ", u"арка дом ", {"яма", "дом", "арка"}},
    {"OrderAlphabetical",
     [](RunOptions& o) { o.order = ItemOrder::Alphabetical; },
     u"яма Дом ", u"арка ёж еж 25 10 ", {"10", "25", "арка", "Дом", "еж", "ёж", "яма"}},
    {"OrderByFrequencyTiesInFirstSeenOrder",
     [](RunOptions& o) { o.order = ItemOrder::Frequency; },
     u"яма дом арка ", u"арка дом ель ", {"дом", "арка", "яма", "ель"}},
    {"OrderByFrequencyWithCounts",
     [](RunOptions& o) { o.order = ItemOrder::Frequency; o.counts = true; },
     u"яма дом ", u"дом ", {"дом 2 1 1", "яма 1 1 0"}},
};

// Each instance is named after its case, so a failure points at the case by name.
INSTANTIATE_TEST_SUITE_P(Cases, RunExtras, ::testing::ValuesIn(kExtrasCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sentences mode with counts and alphabetical order over two sources. The same sentence, differing
// only in case, is one row with total 2.
TEST(RunExtrasSentences, AlphabeticalAndCountedSentences) {
    setenv("TZ", "UTC", 1);
    tzset();
    TempFolder folder;
    CallLog log;
    FakeEngine engine{log};
    ScriptedHost host{log};
    const std::string a = folder.sized("a.docx", 10);
    const std::string b = folder.sized("b.docx", 10);
    host.boxes = {a, b};
    host.exceptions = folder.write("exc.txt", "[слова]\r\n[предложения]\r\n[абзацы]\r\n");
    host.runOptions.mode = BuildMode::Sentences;
    host.runOptions.order = ItemOrder::Alphabetical;
    host.runOptions.counts = true;
    // The expected rows show these items without their trailing space or "\r".
    engine.sources[a] = {u"a.docx", 30, 5, {{u"Яблоко тут. ", 12}, {u"Арбуз там.\r", 23}}};
    engine.sources[b] = {u"b.docx", 30, 5, {{u"яблоко тут. ", 12}}};
    ASSERT_EQ(pipeline::RunBuild(host, engine.starter()), pipeline::RunOutcome::Done);
    // ASSERT rather than EXPECT, since the next checks dereference the table.
    ASSERT_TRUE(engine.result.counts);
    EXPECT_EQ(engine.result.counts->headers,
              (std::vector<std::u16string>{u"Предложение", u"Всего", u"a.docx", u"b.docx"}));
    // "без региста" folds sentences for the store, so the two forms are one item.
    EXPECT_EQ(resultLines(engine.result),
              (std::vector<std::string>{"Арбуз там. 1 1 0", "Яблоко тут. 2 1 1"}));
    // The summary names the mode with its options in brackets.
    EXPECT_NE(engine.result.summary.find(u"Режим:  предложения (без региста, с частотой, по алфавиту)"),
              std::u16string::npos);
}

// With no extra set, the run leaves sorting to the document and hands over no table. The expected
// body holds "дом" in lower case and starts with an empty line.
TEST(RunExtrasDefault, NoExtraSetLeavesTheSortToTheDocumentAndNoTable) {
    setenv("TZ", "UTC", 1);
    tzset();
    TempFolder folder;
    CallLog log;
    FakeEngine engine{log};
    ScriptedHost host{log};
    const std::string a = folder.sized("a.docx", 10);
    host.boxes = {a};
    // The run accepts an exceptions file without the paragraph section.
    host.exceptions = folder.write("exc.txt", "[слова]\r\n[предложения]\r\n");
    engine.sources[a] = {u"a.docx", 30, 5, wordItems(u"яма Дом ")};
    ASSERT_EQ(pipeline::RunBuild(host, engine.starter()), pipeline::RunOutcome::Done);
    EXPECT_TRUE(engine.result.sorted);
    EXPECT_FALSE(engine.result.counts);
    EXPECT_EQ(engine.result.body, u"\r\nяма\r\nдом\r\n");
    EXPECT_NE(engine.result.summary.find(u"Режим:  слова (без региста)\r\n"), std::u16string::npos);
}

// One call of foldForMatch: the folding options, the input, and the exact expected output.
struct FoldCase {
    const char* name;
    // In the cases below, the first flag folds ё to е and the second leaves acute and grave stress
    // marks out. Soft hyphens and \x1F go with either flag.
    pipeline::MatchFolding folding;
    std::u16string text;
    std::u16string folded;
};

std::ostream& operator<<(std::ostream& out, const FoldCase& c) { return out << c.name; }

class Folding : public ::testing::TestWithParam<FoldCase> {};

TEST_P(Folding, FoldsTheKey) {
    // Starting from a non-empty string checks that the fold replaces out rather than appending to
    // it.
    std::u16string out = u"left over";
    pipeline::foldForMatch(GetParam().text, GetParam().folding, out);
    // Both sides are compared as UTF-8, so a mismatch prints as text.
    EXPECT_EQ(pipeline::toUtf8(out), pipeline::toUtf8(GetParam().folded));
}

// A combining diaeresis is dropped only after е or Е; after the Latin a it stays. Line ends pass
// through untouched.
const FoldCase kFoldCases[] = {
    {"NothingFoldsWithoutOptions", {}, u"Ёж му\u0301ка при\u00ADмер", u"Ёж му\u0301ка при\u00ADмер"},
    {"YoBothCases", {true, false}, u"Ёж ёлка", u"Еж елка"},
    {"YoAsCombiningDiaeresis", {true, false}, u"Е\u0308ж е\u0308", u"Еж е"},
    {"DiaeresisElsewhereStays", {true, false}, u"a\u0308", u"a\u0308"},
    {"AcuteAndGraveLeftOut", {false, true}, u"до\u0301ма до\u0300ма", u"дома дома"},
    {"StressOptionKeepsYo", {false, true}, u"ёж", u"ёж"},
    {"SoftHyphensLeftOutByEitherFold", {true, false}, u"при\u00ADмер при\x1Fмер", u"пример пример"},
    {"LineEndsStay", {true, true}, u"\r\nёж\r\n", u"\r\nеж\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Folding, ::testing::ValuesIn(kFoldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// admit returns the first form met for its key. With the second argument true, "Ёж", "еж" and "ЕЖ"
// share a key and all give back "Ёж". With false, "Еж" and "еж" stay apart and each is its own
// first form.
TEST(FirstForms, GivesTheFirstFormForEveryKey) {
    pipeline::FirstForms forms({true, false}, true);
    EXPECT_EQ(forms.admit(u"Ёж"), u"Ёж");
    EXPECT_EQ(forms.admit(u"еж"), u"Ёж");
    EXPECT_EQ(forms.admit(u"ЕЖ"), u"Ёж");
    EXPECT_EQ(forms.admit(u"кот"), u"кот");
    pipeline::FirstForms exact({true, false}, false);
    EXPECT_EQ(exact.admit(u"Еж"), u"Еж");
    EXPECT_EQ(exact.admit(u"еж"), u"еж");
}

}  // namespace
