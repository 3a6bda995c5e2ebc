// The run driven end to end through a scripted host and a fake engine: the order of what the
// window sees, every message with both answers, the stop dialogue, and engine failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>

#include "CallLog.h"
#include "FakeEngine.h"
#include "ScriptedHost.h"
#include "TempFolder.h"
#include "pipeline/RunBuild.h"

using pipeline::Answer;
using pipeline::BuildMode;
using pipeline::RunOutcome;
using testing_support::CallLog;
using testing_support::FakeEngine;
using testing_support::FakeItem;
using testing_support::ScriptedHost;
using testing_support::TempFolder;
using testing_support::wordItems;

namespace {

// Each test gets a temporary folder with two sources of different sizes and an exceptions file,
// plus a fake engine and a scripted host. The engine and host share one CallLog, so their calls
// interleave in a single ordered list.
class RunBuildTest : public ::testing::Test {
  public:
    // The time zone is fixed to UTC so that the summary's date and time text does not depend on
    // the machine running the test.
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        // The two sizes appear in the summary as 1,23Mb and 0,00Mb.
        a = folder.sized("a.docx", 1'234'567);
        b = folder.sized("b.docx", 1000);
        exceptionsFile = folder.write(
            "exc.txt", "[слова]\r\nкот\r\n[предложения]\r\nЭто пример.\r\n[абзацы]\r\n");
        // Each source gives its name, the bar's end (the first source logs progress:30 …), the
        // character count quoted in the summary, and its items.
        engine.sources[a] = {u"a.docx", 30, 987, wordItems(u"Дом кот пёс ")};
        engine.sources[b] = {u"b.docx", 7, 5, wordItems(u"Ёж дом ")};
        // Five source boxes, with a in the first and b in the fourth; empty boxes are passed over.
        host.boxes = {a, "", "", b, ""};
        host.exceptions = exceptionsFile;
    }

    // RunBuild gets only a way to start the engine. The early-end tests show it is never called
    // when a check ends the run first.
    RunOutcome run() { return pipeline::RunBuild(host, engine.starter()); }

    // Requests a stop from inside the bar update of the `nth` item walked (1-based), as the
    // window's Cancel button would.
    void stopAtItem(int nth) {
        // seen counts only updates with a position of 0 or more, so the −1 update that empties the
        // bar after a source never counts as an item.
        host.onProgress = [this, nth, seen = 0](int32_t, int32_t position) mutable {
            if (position >= 0 && ++seen == nth) host.stop = true;
        };
    }

    TempFolder folder;
    std::string a, b, exceptionsFile;
    CallLog log;
    FakeEngine engine{log};
    ScriptedHost host{log};
};

TEST_F(RunBuildTest, ShowRunTalksToHostAndEngineInOrder) {
    EXPECT_EQ(run(), RunOutcome::Done);
    // Traced: a's three items give counters 3 (2), that is three walked and two stored, with кот
    // excepted. b's two items give 2 (3), since ёж is new and дом repeats. The store's three
    // entries are drained with progress 3 1 to 3 3 before the sort. The elapsed label is written
    // once because the scripted clock never moves.
    const std::vector<std::string> expected = {
        "stopflag:0",
        "pick",
        "enabled:0",
        "running:1",
        "step:Подключение к Word",
        "engine:start",
        "files:Обработано 0 из 2 файлов",
        "step:Открытие файла ...",
        "engine:open " + a,
        "step:Файл: a.docx",
        "type:слов",
        "progress:30 4",
        "elapsed:Прошло 0 c",
        "progress:30 8",
        "progress:30 12",
        "counters:3 (2)",
        "engine:close a.docx",
        "progress:30 -1",
        "files:Обработано 1 из 2 файлов",
        "step:Открытие файла ...",
        "engine:open " + b,
        "step:Файл: b.docx",
        "type:слов",
        "progress:7 3",
        "progress:7 7",
        "counters:2 (3)",
        "engine:close b.docx",
        "progress:7 -1",
        "files:Обработано 2 из 2 файлов",
        "step:Запись словаря в файл результата...",
        "engine:add",
        "progress:3 1",
        "progress:3 2",
        "progress:3 3",
        "result:text",
        "progress:3 -1",
        "step:Сортировка словаря...",
        "result:sort",
        "result:table",
        "result:summary",
        "progress:7 -1",
        "result:show",
        "stopflag:0",
        "running:0",
        "step:Файл:",
        "enabled:1",
    };
    EXPECT_EQ(log.entries(), expected);
    // The body opens with a blank paragraph, then lists the three entries in the order the sort
    // left them.
    EXPECT_EQ(engine.result.body, u"\r\nдом\r\nпёс\r\nёж\r\n");
    // The start and end times are the same and the total reads 0 c, because the scripted clock
    // never moves during the run.
    const std::u16string summary = pipeline::toUtf16(
        "Источники:\r\n" + a + "  (1,23Mb, 987 знаков)\r\n" + b +
        "  (0,00Mb, 5 знаков)\r\nФайл исключений:\r\n" + exceptionsFile +
        "\r\nРежим:  слова (без региста)\r\n15.01.2027 08:00:00 - 15.01.2027 08:00:00\r\n"
        "Всего слов: 3 (0 c)");
    EXPECT_EQ(engine.result.summary, summary);
}

// In save mode, the same run ends by saving, closing the result and quitting the engine instead of
// showing the result. Only the tail of the log is compared, since the start matches the run shown
// above.
TEST_F(RunBuildTest, SaveRunSavesClosesAndQuits) {
    host.runOptions.chkNoResult = true;
    host.resultFile = folder.file("out.docx");
    EXPECT_EQ(run(), RunOutcome::Done);
    EXPECT_EQ(engine.result.savedAs, folder.file("out.docx"));
    const std::vector<std::string> tail = {"result:summary",
                                           "progress:7 -1",
                                           "step:Сохранение файла словаря...",
                                           "result:save " + folder.file("out.docx"),
                                           "result:close",
                                           "step:Закрытие Word...",
                                           "engine:quit",
                                           "stopflag:0",
                                           "running:0",
                                           "step:Файл:",
                                           "enabled:1"};
    const auto& entries = log.entries();
    ASSERT_GE(entries.size(), tail.size());
    // These are the last tail.size() entries of the log.
    EXPECT_EQ(
        std::vector<std::string>(entries.end() - static_cast<long>(tail.size()), entries.end()),
        tail);
    // In save mode, the mode line gains the no-result note inside its parentheses.
    EXPECT_NE(engine.result.summary.find(u"Режим:  слова (без региста, не показывать результат)"),
              std::u16string::npos);
}

// Every check before the lock ends the run with nothing locked and no engine started.
struct EarlyEndCase {
    // name labels the case in gtest output.
    const char* name;
    // Runs after the fixture's SetUp, so it can override any default there.
    std::function<void(RunBuildTest&, ScriptedHost&)> setUp;
    // The expected messages in order. $MISSING stands for the missing file's full path.
    std::vector<std::string> messages;
    // The outcome RunBuild must return for this case.
    RunOutcome outcome;
    // A refusal for want of an exceptions file still leaves the step label at rest, as the
    // silent end it replaces did; every other early end touches nothing.
    bool endingSteps = false;
};

void PrintTo(const EarlyEndCase& c, std::ostream* os) { *os << c.name; }

// Combines the fixture with a parameter, so each case starts from the same folder, engine and
// host.
class RunBuildEarlyEnd : public RunBuildTest, public ::testing::WithParamInterface<EarlyEndCase> {};

TEST_P(RunBuildEarlyEnd, EndsBeforeLocking) {
    GetParam().setUp(*this, host);
    EXPECT_EQ(run(), GetParam().outcome);
    std::vector<std::string> messages = GetParam().messages;
    for (std::string& m : messages) {
        // $MISSING is eight characters long. It is replaced by the path that folder.file gives for
        // missing.docx; nothing is written there, so the file stays missing.
        const size_t at = m.find("$MISSING");
        if (at != std::string::npos) m.replace(at, 8, folder.file("missing.docx"));
    }
    EXPECT_EQ(host.messages, messages);
    EXPECT_FALSE(log.has("enabled:0"));
    EXPECT_FALSE(log.has("running:1"));
    EXPECT_FALSE(log.has("engine:start"));
    const std::vector<std::string> endingSteps = {"stopflag:0", "running:0", "step:Файл:",
                                                  "enabled:1"};
    const auto& entries = log.entries();
    // Taking at most four entries keeps the slice inside a log shorter than four entries.
    const std::vector<std::string> tail(
        entries.end() - std::min<long>(4, static_cast<long>(entries.size())), entries.end());
    if (GetParam().endingSteps) {
        EXPECT_EQ(tail, endingSteps);
    } else {
        // An early end other than the no-exceptions refusal leaves the window's enabled state and
        // its step label untouched.
        EXPECT_EQ(log.count("enabled"), 0u);
        EXPECT_EQ(log.count("step"), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Checks, RunBuildEarlyEnd,
    ::testing::Values(
        EarlyEndCase{"MissingSourceInLaterBox",
                     [](RunBuildTest&, ScriptedHost& h) {
                         // a in the first box is still found, so this checks that every box is
                         // looked at, not only the first one.
                         h.boxes[3] = h.boxes[0].substr(0, h.boxes[0].rfind('/')) + "/missing.docx";
                     },
                     {"Не найден файл источник \r$MISSING"},
                     RunOutcome::MissingSource},
        EarlyEndCase{"FolderIsNoSource",
                     [](RunBuildTest&, ScriptedHost& h) { h.boxes = {"/tmp"}; },
                     {"Не найден файл источник \r/tmp"},
                     RunOutcome::MissingSource},
        EarlyEndCase{"NoSources",
                     [](RunBuildTest&, ScriptedHost& h) {
                         // With every box empty, the user is asked to name at least one source
                         // instead.
                         h.boxes = {"", "", "", "", ""};
                     },
                     {"Нужно задать хоть один файл источник."},
                     RunOutcome::MissingSource},
        EarlyEndCase{"NoExceptionsFileAnsweredNo",
                     [](RunBuildTest&, ScriptedHost& h) {
                         // An empty exceptions path, declined with No, ends the run as Stopped.
                         // This is the one early end that also runs the ending steps.
                         h.exceptions.clear();
                         h.answers = {Answer::No};
                     },
                     {"Не задан файл исключений.\r\rПродолжить без учета исключений?"},
                     RunOutcome::Stopped,
                     true},
        EarlyEndCase{"MissingExceptionsFileAnsweredNo",
                     [](RunBuildTest& t, ScriptedHost& h) {
                         // A path that names no file gets the "not found" wording rather than "not
                         // set", and ends without the ending steps.
                         h.exceptions = t.folder.file("nothing.txt");
                         h.answers = {Answer::No};
                     },
                     {"Не найден файл исключений.\r\rПродолжить без учета исключений?"},
                     RunOutcome::Stopped},
        EarlyEndCase{"MissingExceptionsFileNoEvenWhenIgnored",
                     [](RunBuildTest& t, ScriptedHost& h) {
                         h.exceptions = t.folder.file("nothing.txt");
                         // The question about a missing exceptions file is still asked when chkExc
                         // is set.
                         h.runOptions.chkExc = true;
                         h.answers = {Answer::No};
                     },
                     {"Не найден файл исключений.\r\rПродолжить без учета исключений?"},
                     RunOutcome::Stopped},
        EarlyEndCase{"ResultFileNotPicked",
                     [](RunBuildTest&, ScriptedHost& h) {
                         // In save mode with no result file picked, the run stops silently, with
                         // no message.
                         h.runOptions.chkNoResult = true;
                         h.resultFile = std::nullopt;
                     },
                     {},
                     RunOutcome::Stopped}),
    [](const auto& info) { return std::string(info.param.name); });

// The hidden file exists and has content, yet it is reported by its path like a missing source.
TEST_F(RunBuildTest, HiddenSourceIsReportedByItsPath) {
    const std::string hidden = folder.write(".hidden.docx", "x");
    host.boxes = {hidden};
    EXPECT_EQ(run(), RunOutcome::MissingSource);
    EXPECT_EQ(host.messages, std::vector<std::string>{"Не найден файл источник \r" + hidden});
}

// With Yes, кот is kept and the summary's exceptions line is left empty.
TEST_F(RunBuildTest, NoExceptionsFileAnsweredYesRunsWithoutExceptions) {
    host.exceptions.clear();
    host.answers = {Answer::Yes};
    EXPECT_EQ(run(), RunOutcome::Done);
    EXPECT_EQ(engine.result.body, u"\r\nдом\r\nкот\r\nпёс\r\nёж\r\n");
    EXPECT_NE(engine.result.summary.find(u"Файл исключений:\r\n\r\nРежим:  слова"),
              std::u16string::npos);
}

// A source that fails to open still advances the files count. It is left out of the summary, and
// the body holds only b's words.
TEST_F(RunBuildTest, SourceThatCannotOpenIsReportedAndCounted) {
    engine.sources[a].opens = false;
    EXPECT_EQ(run(), RunOutcome::DoneWithUnopened);
    EXPECT_EQ(host.messages, std::vector<std::string>{"Ошибка при открытии \r" + a});
    EXPECT_EQ(log.only({"files"}), (std::vector<std::string>{"files:Обработано 0 из 2 файлов",
                                                             "files:Обработано 1 из 2 файлов",
                                                             "files:Обработано 2 из 2 файлов"}));
    // The message comes while the step label still says what is being opened.
    const auto steps = log.only({"step", "ask"});
    // steps[0] is the connecting step. The opening step comes second, and the failure dialogue
    // follows while that step is still showing.
    EXPECT_EQ(steps[1], "step:Открытие файла ...");
    EXPECT_EQ(steps[2], "ask:stop:Ошибка при открытии \r" + a);
    EXPECT_EQ(engine.result.summary.find(pipeline::toUtf16(a)), std::u16string::npos);
    EXPECT_EQ(engine.result.body, u"\r\nёж\r\nдом\r\n");
}

// The engine's reason for the failure goes only into a note written after the dialogue. It never
// enters the dialogue's own text.
TEST_F(RunBuildTest, WhyASourceDidNotOpenIsNoted) {
    engine.sources[a].opens = false;
    engine.sources[a].failure = "документ слишком велик";
    EXPECT_EQ(run(), RunOutcome::DoneWithUnopened);
    const auto notes = log.only({"note", "ask"});
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "ask:stop:Ошибка при открытии \r" + a,
                         "note:Ошибка при открытии " + a + ": документ слишком велик"}));
}

// A stop while a source is being converted: the engine's wait keeps the front end live, and
// the stop ends the conversion and brings the stop dialogue, not an error.
TEST_F(RunBuildTest, StopWhileASourceConvertsBringsTheStopDialogue) {
    // Converted where it is opened, or on the reading thread and waited for.
    for (const auto& [answer, readsAhead] : {std::pair{Answer::Yes, false}, {Answer::No, false},
                                             {Answer::Yes, true}, {Answer::No, true}}) {
        // Every pass uses its own log, engine and host, so nothing logged in one pass can leak
        // into the next.
        SCOPED_TRACE(readsAhead ? "read ahead" : "opened in turn");
        CallLog runLog;
        FakeEngine freshEngine{runLog};
        freshEngine.sources = engine.sources;
        // waits makes b's conversion wait, and during that wait onEvents is called repeatedly. The
        // third call requests the stop.
        freshEngine.sources[b].waits = true;
        freshEngine.script.readsAhead = readsAhead;
        ScriptedHost freshHost{runLog};
        freshHost.boxes = host.boxes;
        freshHost.exceptions = host.exceptions;
        freshHost.answers = {answer};
        int waited = 0;
        freshHost.onEvents = [&] {
            if (++waited == 3) freshHost.stop = true;
        };

        const RunOutcome outcome = pipeline::RunBuild(freshHost, freshEngine.starter());

        EXPECT_EQ(outcome, RunOutcome::Stopped);
        EXPECT_TRUE(runLog.has("engine:interrupted"));
        EXPECT_EQ(freshHost.messages, std::vector<std::string>{"Обработка остановлена.\r"
                                                               "Показать частичный результат?"});
        EXPECT_EQ(freshEngine.result.shown, answer == Answer::Yes);
        if (answer == Answer::Yes) {
            // Only a's words reach the partial result, with кот excepted and b's conversion cut
            // short.
            EXPECT_EQ(freshEngine.result.body, u"\r\nдом\r\nпёс\r\n");
        } else {
            EXPECT_TRUE(runLog.has("engine:quit"));
        }
    }
}

// The engine logs the extra parts as notes then comments, whatever order the options list them in.
TEST_F(RunBuildTest, ExtraPartsAreAskedForAtEveryOpen) {
    host.runOptions.extraParts = {word::DocumentPart::Comments, word::DocumentPart::Notes};
    EXPECT_EQ(run(), RunOutcome::Done);
    EXPECT_TRUE(log.has("engine:open " + a + " +notes +comments"));
    EXPECT_TRUE(log.has("engine:open " + b + " +notes +comments"));
}

// With no source opened, there is no result document and an information box is shown. The engine
// quits and the window still ends enabled.
TEST_F(RunBuildTest, NoSourceOpensMeansNoDictionaryAndEngineQuits) {
    engine.sources[a].opens = false;
    engine.sources[b].opens = false;
    EXPECT_EQ(run(), RunOutcome::NoDictionary);
    EXPECT_EQ(host.messages.back(), "Словарь не создан.");
    EXPECT_TRUE(log.has("ask:information:Словарь не создан."));
    EXPECT_FALSE(engine.result.created);
    EXPECT_TRUE(log.has("engine:quit"));
    EXPECT_FALSE(log.has("result:show"));
    EXPECT_EQ(log.entries().back(), "enabled:1");
}

// a has no items and b's only item is a one-letter word, so the store stays empty. Save mode then
// writes nothing and ends at the resting step label.
TEST_F(RunBuildTest, EmptyStoreInSaveModeWritesNothing) {
    engine.sources[a].items.clear();
    engine.sources[b].items = {FakeItem{u"и ", 2}};
    host.runOptions.chkNoResult = true;
    host.resultFile = folder.file("out.docx");
    EXPECT_EQ(run(), RunOutcome::NoDictionary);
    EXPECT_FALSE(engine.result.created);
    EXPECT_EQ(log.only({"step", "engine", "result"}).back(), "step:Файл:");
    EXPECT_TRUE(log.has("engine:quit"));
    // A document with no items still gets its counters line, starting with the blank.
    EXPECT_TRUE(log.has("counters: ()"));
}

// An engine that will not start brings a stop box, then the same four ending steps as a finished
// run.
TEST_F(RunBuildTest, EngineThatCannotStartReturnsToIdle) {
    engine.script.starts = false;
    EXPECT_EQ(run(), RunOutcome::EngineFailed);
    EXPECT_EQ(host.messages,
              std::vector<std::string>{"Не удалось запустить обработку документов."});
    EXPECT_TRUE(log.has("ask:stop:Не удалось запустить обработку документов."));
    const std::vector<std::string> tail = {"stopflag:0", "running:0", "step:Файл:", "enabled:1"};
    const auto& entries = log.entries();
    EXPECT_EQ(std::vector<std::string>(entries.end() - 4, entries.end()), tail);
}

TEST_F(RunBuildTest, MemoryRunningOutIsToldAndTheWindowComesBack) {
    // The seventh field, set on this extra item, makes it run out of memory. The run ends
    // OutOfMemory with no result document.
    engine.sources[a].items.push_back(FakeItem{u"огромный ", 9, 0, false, false, false, true});
    EXPECT_EQ(run(), RunOutcome::OutOfMemory);
    EXPECT_EQ(host.messages,
              std::vector<std::string>{"Недостаточно памяти для обработки документов."});
    EXPECT_FALSE(engine.result.created);
    const std::vector<std::string> tail = {"stopflag:0", "running:0", "step:Файл:", "enabled:1"};
    const auto& entries = log.entries();
    EXPECT_EQ(std::vector<std::string>(entries.end() - 4, entries.end()), tail);
}

// Counters are written every tenth walked item, dropped ones included. After 10 items, 5 and 10
// are kept, giving 10 (2), then 20 (4). The end of the walk gives 25 (5), and empty b gives a
// blank count: " (5)".
TEST_F(RunBuildTest, CountersEveryTenthItemDroppedOnesIncluded) {
    std::vector<FakeItem> items;
    for (int i = 1; i <= 25; ++i) {
        // 20 one-letter words (dropped) and 5 kept ones.
        const std::u16string text =
            i % 5 == 0 ? u"слово" + pipeline::toUtf16(std::to_string(i)) : u"я";
        items.push_back({text, i});
    }
    engine.sources[a].items = items;
    engine.sources[b].items.clear();
    run();
    EXPECT_EQ(log.only({"counters"}),
              (std::vector<std::string>{"counters:10 (2)", "counters:20 (4)", "counters:25 (5)",
                                        "counters: (5)"}));
}

// A host that shows no counters (a quiet command line) gets each document's final counts only;
// the result is the same.
TEST_F(RunBuildTest, CountersUnshownAreGivenPerDocument) {
    // Without shown counters, each document logs only its totals. a gives 25 distinct words. b
    // gives 2 items, of which only другое is new, so 26.
    std::vector<FakeItem> items;
    for (int i = 1; i <= 25; ++i) items.push_back({u"слово" + pipeline::toUtf16(std::to_string(i)), i});
    engine.sources[a].items = items;
    engine.sources[b].items = {{u"слово3", 1}, {u"другое", 2}};
    host.countersShown = false;
    run();
    EXPECT_EQ(log.only({"counters"}),
              (std::vector<std::string>{"counters:25 (25)", "counters:2 (26)"}));
    // 26 distinct words, each a line, after the blank first one.
    const std::u16string& body = engine.result.body;
    // 26 entries plus the blank first paragraph give 27 carriage returns.
    EXPECT_EQ(std::count(body.begin(), body.end(), u'\r'), 27);
}

TEST_F(RunBuildTest, ElapsedWrittenOnlyWhenItChanges) {
    // Each item's bar update moves the clock 400 ms, and the elapsed label is logged only when its
    // text differs from the last one.
    host.onProgress = [this](int32_t, int32_t position) {
        if (position >= 0) host.clock += std::chrono::milliseconds(400);
    };
    run();
    // Items at 0.4 s steps from the start: 0.4 -> 0, 0.8 -> 1, 1.2 -> 1, 1.6 -> 2, 2.0 -> 2.
    EXPECT_EQ(log.only({"elapsed"}),
              (std::vector<std::string>{"elapsed:Прошло 0 c", "elapsed:Прошло 1 c",
                                        "elapsed:Прошло 2 c"}));
}

TEST_F(RunBuildTest, ProgressGoesWithoutAnEndThatCannotBeRead) {
    // a's second item has an unreadable end, so its bar update is skipped, and the bar goes from 4
    // straight to 12. a's name and statistics also fail, which keeps a out of the step label and
    // the summary. Its close fails as well, yet the run and body are unchanged.
    engine.sources[a].items[1].endFails = true;
    engine.sources[a].nameFails = true;
    engine.sources[a].statisticsFail = true;
    engine.sources[a].closeFails = true;
    EXPECT_EQ(run(), RunOutcome::Done);
    const auto progress = log.only({"progress"});
    EXPECT_EQ(progress[0], "progress:30 4");
    EXPECT_EQ(progress[1], "progress:30 12");
    EXPECT_FALSE(log.has("step:Файл: a.docx"));
    EXPECT_EQ(engine.result.summary.find(pipeline::toUtf16(a)), std::u16string::npos);
    EXPECT_NE(engine.result.summary.find(pipeline::toUtf16(b)), std::u16string::npos);
    EXPECT_EQ(engine.result.body, u"\r\nдом\r\nпёс\r\nёж\r\n");
}

TEST_F(RunBuildTest, CollectionThatCannotBeHadIsEmpty) {
    // An item collection that cannot be had counts as empty: a blank counters line, and a body
    // built from b alone.
    engine.sources[a].itemsFail = true;
    EXPECT_EQ(run(), RunOutcome::Done);
    EXPECT_TRUE(log.has("counters: ()"));
    EXPECT_EQ(engine.result.body, u"\r\nёж\r\nдом\r\n");
}

// Sentences are listed in first-met order without a sort. Это пример. is an exception. b's это
// дом. counts as a repeat of Это дом. and is not listed again.
TEST_F(RunBuildTest, SentencesKeepOrderOfFirstAppearanceUnsorted) {
    host.runOptions.mode = BuildMode::Sentences;
    engine.sources[a].items = {{u"Это пример. ", 12}, {u"Второе тут. ", 24}, {u"Это дом.\r", 30}};
    engine.sources[b].items = {{u"это дом. ", 9}, {u"Третье.\r", 17}};
    EXPECT_EQ(run(), RunOutcome::Done);
    EXPECT_FALSE(engine.result.sorted);
    EXPECT_FALSE(log.has("step:Сортировка словаря..."));
    EXPECT_TRUE(log.has("type:предложений"));
    EXPECT_EQ(engine.result.body, u"\r\nВторое тут.\r\nЭто дом.\r\nТретье.\r\n");
}

// The failed save's message carries the path and the engine's error. The result is then shown
// instead, the engine quits, and the outcome is ResultNotWritten.
TEST_F(RunBuildTest, FailedSaveIsReportedAndResultShownInstead) {
    host.runOptions.chkNoResult = true;
    host.resultFile = "/no/such/folder/out.docx";
    engine.script.saveError = "Нет доступа";
    EXPECT_EQ(run(), RunOutcome::ResultNotWritten);
    EXPECT_EQ(host.messages, std::vector<std::string>{"Не удалось сохранить файл результата\r"
                                                      "/no/such/folder/out.docx\rНет доступа"});
    EXPECT_TRUE(engine.result.shown);
    EXPECT_TRUE(log.has("engine:quit"));
}

// When the show fails but the engine names where the file was put, an information box gives that
// path and the run still counts as Done.
TEST_F(RunBuildTest, FailedShowTellsWhereTheFileIs) {
    engine.script.showError = "Нечем открыть";
    engine.script.shownPath = "/home/u/.cache/Wordsieve/Словарь.docx";
    EXPECT_EQ(run(), RunOutcome::Done);
    EXPECT_EQ(host.messages,
              std::vector<std::string>{"Не удалось открыть файл результата. Он сохранён здесь:\r"
                                       "/home/u/.cache/Wordsieve/Словарь.docx"});
    EXPECT_TRUE(
        log.has("ask:information:Не удалось открыть файл результата. Он сохранён здесь:\r"
                "/home/u/.cache/Wordsieve/Словарь.docx"));
}

// A show failure with no path to give becomes a stop box and a ResultNotWritten outcome.
TEST_F(RunBuildTest, ShowThatCannotWriteIsAStop) {
    engine.script.showError = "Диск полон";
    EXPECT_EQ(run(), RunOutcome::ResultNotWritten);
    EXPECT_TRUE(log.has("ask:stop:Не удалось показать результат\rДиск полон"));
}

TEST_F(RunBuildTest, ResultDocumentThatCannotBeMadeDrainsStoreAndQuits) {
    engine.script.resultFails = true;
    EXPECT_EQ(run(), RunOutcome::ResultNotWritten);
    // Seven progress entries come before the drain: 30 4, 30 8, 30 12, 30 −1, 7 3, 7 7, 7 −1. The
    // eighth must be the drain's first update.
    EXPECT_EQ(log.only({"progress"})[7], "progress:3 1");  // the drain still runs
    EXPECT_TRUE(log.has("engine:quit"));
    EXPECT_FALSE(log.has("result:show"));
    EXPECT_TRUE(host.messages.empty());
}

// A result that could not be given its text, sorted or finished is never saved or shown as if
// it were the dictionary: the user hears why and nothing is written.
struct IncompleteCase {
    // name labels the case in gtest output.
    const char* name;
    // Switches on one failure in the engine's script.
    std::function<void(testing_support::FakeEngineScript&)> fail;
    // true picks save mode, with a result file in the temporary folder.
    bool saveMode;
    // Further options; the default changes nothing.
    std::function<void(pipeline::RunOptions&)> extras = [](pipeline::RunOptions&) {};
};

void PrintTo(const IncompleteCase& c, std::ostream* os) { *os << c.name; }

class RunBuildIncomplete : public RunBuildTest,
                           public ::testing::WithParamInterface<IncompleteCase> {};

// Every failing step is reported with the out-of-memory message. The result is never saved or
// shown, it is closed, and the engine quits.
TEST_P(RunBuildIncomplete, IsReportedAndNothingIsWritten) {
    GetParam().fail(engine.script);
    GetParam().extras(host.runOptions);
    if (GetParam().saveMode) {
        host.runOptions.chkNoResult = true;
        host.resultFile = folder.file("out.docx");
    }
    EXPECT_EQ(run(), RunOutcome::OutOfMemory);
    EXPECT_EQ(host.messages,
              std::vector<std::string>{"Недостаточно памяти для обработки документов."});
    // Checked in show mode too: no save to out.docx may appear in the log.
    EXPECT_FALSE(log.has("result:save " + folder.file("out.docx")));
    EXPECT_FALSE(log.has("result:show"));
    EXPECT_TRUE(engine.result.closed);
    EXPECT_TRUE(log.has("engine:quit"));
    const std::vector<std::string> tail = {"stopflag:0", "running:0", "step:Файл:", "enabled:1"};
    const auto& entries = log.entries();
    EXPECT_EQ(std::vector<std::string>(entries.end() - 4, entries.end()), tail);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RunBuildIncomplete,
    ::testing::Values(
        IncompleteCase{"TextShown", [](auto& s) { s.textFails = true; }, false},
        IncompleteCase{"TextSaved", [](auto& s) { s.textFails = true; }, true},
        IncompleteCase{"SortShown", [](auto& s) { s.sortFails = true; }, false},
        IncompleteCase{"SortSaved", [](auto& s) { s.sortFails = true; }, true},
        IncompleteCase{"TableSaved", [](auto& s) { s.tableFails = true; }, true},
        IncompleteCase{"SummaryShown", [](auto& s) { s.summaryFails = true; }, false},
        IncompleteCase{"OrderedTextSaved", [](auto& s) { s.textFails = true; }, true,
                       [](auto& o) { o.order = pipeline::ItemOrder::Alphabetical; }},
        IncompleteCase{"CountedShown", [](auto& s) { s.textFails = true; }, false,
                       [](auto& o) { o.counts = true; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A result file that is one of the run's inputs, by any spelling, is refused before anything
// is locked or started.
struct OutputCase {
    // name labels the case in gtest output.
    const char* name;
    // The result path to pick, and the message expected (with $OUT for that path).
    std::function<std::string(RunBuildTest&)> output;
    // The expected message, which the test completes by appending the chosen path.
    const char* message;
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class RunBuildOutputIsInput : public RunBuildTest,
                              public ::testing::WithParamInterface<OutputCase> {};

// No enabled entries at all means the window was never disabled, so the refusal comes before the
// run takes hold of anything.
TEST_P(RunBuildOutputIsInput, IsRefusedBeforeTheRun) {
    const std::string output = GetParam().output(*this);
    host.runOptions.chkNoResult = true;
    host.resultFile = output;
    EXPECT_EQ(run(), RunOutcome::OutputIsInput);
    EXPECT_EQ(host.messages, std::vector<std::string>{GetParam().message + output});
    EXPECT_FALSE(log.has("engine:start"));
    EXPECT_EQ(log.count("enabled"), 0u) << "the inputs stay as they were";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RunBuildOutputIsInput,
    ::testing::Values(
        OutputCase{"Source", [](RunBuildTest& t) { return t.b; },
                   "Файл результата совпадает с файлом источником \r"},
        OutputCase{"SourceByAnotherSpelling",
                   [](RunBuildTest& t) { return t.folder.path() + "/./a.docx"; },
                   "Файл результата совпадает с файлом источником \r"},
        OutputCase{"LinkToSource",
                   [](RunBuildTest& t) {
                       // A symbolic link to a must be refused like a itself.
                       const std::string link = t.folder.file("link.docx");
                       std::filesystem::create_symlink(t.a, link);
                       return link;
                   },
                   "Файл результата совпадает с файлом источником \r"},
        OutputCase{"HardLinkToSource",
                   [](RunBuildTest& t) {
                       // The hard link's path shares nothing with a's, yet it must be refused too.
                       const std::string link = t.folder.file("hard.docx");
                       std::filesystem::create_hard_link(t.a, link);
                       return link;
                   },
                   "Файл результата совпадает с файлом источником \r"},
        OutputCase{"ExceptionsFile", [](RunBuildTest& t) { return t.exceptionsFile; },
                   "Файл результата совпадает с файлом исключений \r"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that already exists beside the inputs, but is none of them, is accepted and saved over.
TEST_F(RunBuildTest, OutputBesideTheInputsIsFine) {
    host.runOptions.chkNoResult = true;
    host.resultFile = folder.write("old-result.docx", "old");
    EXPECT_EQ(run(), RunOutcome::Done);
    EXPECT_EQ(engine.result.savedAs, folder.file("old-result.docx"));
}

// The stop dialogue, asked at the tail of the item after the one whose bar update requested it.
struct StopCase {
    const char* name;
    bool saveMode;
    Answer answer;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class RunBuildStop : public RunBuildTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RunBuildStop, StopDialogue) {
    const StopCase& c = GetParam();
    if (c.saveMode) {
        host.runOptions.chkNoResult = true;
        host.resultFile = folder.file("out.docx");
    }
    host.answers = {c.answer};
    // The stop is requested in the first item's bar update.
    stopAtItem(1);
    const RunOutcome outcome = run();

    const std::string question = c.saveMode
                                     ? "Записать частичный результат?"
                                     : "Обработка остановлена.\rПоказать частичный результат?";
    EXPECT_EQ(host.messages, std::vector<std::string>{question});
    EXPECT_TRUE(log.has("ask:question:" + question));
    // Only the first source was opened; the second item was read, then the walk stopped.
    EXPECT_FALSE(log.has("engine:open " + b));
    EXPECT_FALSE(log.has("files:Обработано 1 из 2 файлов"));
    // The number of bar updates differs between the two answers, because only Yes goes on to write
    // the partial result.
    EXPECT_EQ(log.count("progress"), c.answer == Answer::Yes ? 4u : 2u);

    if (c.answer == Answer::Yes) {
        EXPECT_EQ(outcome, RunOutcome::Stopped) << "a stop, though the partial result was kept";
        EXPECT_EQ(engine.result.body, u"\r\nдом\r\n");  // кот is an exception; пёс never read
        EXPECT_NE(engine.result.summary.find(pipeline::toUtf16(a)), std::u16string::npos);
        EXPECT_EQ(c.saveMode, !engine.result.savedAs.empty());
        EXPECT_EQ(!c.saveMode, engine.result.shown);
        // The flag stays set until the ending steps clear it.
        const auto flags = log.only({"stopflag", "running", "enabled"});
        // The stop flag is logged only when it is cleared, at the start and in the ending steps. A
        // set flag never shows here.
        EXPECT_EQ(flags, (std::vector<std::string>{"stopflag:0", "enabled:0", "running:1",
                                                   "stopflag:0", "running:0", "enabled:1"}));
        const auto afterQuestion =
            std::find(log.entries().begin(), log.entries().end(), "answer:Yes");
        // Right after the Yes answer, the open source is closed before anything else.
        EXPECT_EQ(*(afterQuestion + 1), "engine:close a.docx");
    } else {
        EXPECT_EQ(outcome, RunOutcome::Stopped);
        EXPECT_FALSE(engine.result.created);
        const auto afterQuestion =
            std::find(log.entries().begin(), log.entries().end(), "answer:No");
        const std::vector<std::string> tail(afterQuestion + 1, log.entries().end());
        // After No, the ending steps run, the engine closes a and quits, and then the window is
        // reset: label prefixes, counters 0 (0), an empty bar, the window enabled and the events
        // pumped.
        EXPECT_EQ(tail,
                  (std::vector<std::string>{
                      "stopflag:0", "running:0", "engine:close a.docx", "step:Закрытие Word...",
                      "engine:quit", "step:Файл:", "files:Обработано 0", "elapsed:Прошло 0",
                      "counters:0 (0)", "progress:0 -1", "enabled:1", "events"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, RunBuildStop,
                         ::testing::Values(StopCase{"ShowYes", false, Answer::Yes},
                                           StopCase{"ShowNo", false, Answer::No},
                                           StopCase{"SaveYes", true, Answer::Yes},
                                           StopCase{"SaveNo", true, Answer::No}),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys for the document's sort are made while the sources are read. They must stand for every
// item the result holds, a stop's partial result too, and a run that sorts otherwise or not at
// all makes none; a run given up ends their thread with it.
struct KeysCase {
    const char* name;
    std::function<void(pipeline::RunOptions&)> options;
    // The item number 9000 in the cases below lies past the 8192 items that the test body
    // requires.
    int stopAt;  // the item whose bar update asks for a stop; 0: none
    Answer answer;
    RunOutcome outcome;
    // Whether the engine must report keys made ahead. When false, it must report none at all.
    bool keyedAhead;
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

class RunBuildKeysAhead : public RunBuildTest, public ::testing::WithParamInterface<KeysCase> {
  public:
    // Enough distinct words for several hand-overs to the keying thread.
    static constexpr int kWords = 3 * 4096 + 5;

    // Each word is сл followed by the digits of i + 29 in base 29, least significant first.
    // Starting at 29 gives at least two digits, and different numbers give different words.
    // Worked: i = 0 → digits 0, 1 → слаб.
    static std::vector<FakeItem> distinctWords(int count) {
        const std::u16string letters = u"абвгдежзийклмнопрстуфхцчшщэюя";
        std::vector<FakeItem> items;
        for (int i = 0; i < count; ++i) {
            std::u16string word = u"сл";
            for (size_t n = static_cast<size_t>(i) + letters.size(); n > 0; n /= letters.size()) {
                word += letters[n % letters.size()];
            }
            items.push_back({word + u" ", i + 1});
        }
        return items;
    }
};

TEST_P(RunBuildKeysAhead, StandForTheItemsOfTheResult) {
    const KeysCase& c = GetParam();
    // The bar's end is one more than the number of items.
    engine.sources[a] = {u"a.docx", kWords + 1, 100, distinctWords(kWords)};
    host.boxes = {a, "", "", "", ""};
    c.options(host.runOptions);
    if (c.stopAt > 0) {
        host.answers = {c.answer};
        stopAtItem(c.stopAt);
    }
    EXPECT_EQ(run(), c.outcome);
    if (!c.keyedAhead) {
        EXPECT_EQ(engine.result.keysMadeAhead, std::nullopt);
        return;
    }
    // Lines are counted by line feed, less the blank first paragraph.
    const size_t itemsInResult =
        static_cast<size_t>(std::count(engine.result.body.begin(), engine.result.body.end(),
                                       u'\n')) - 1;
    // More than 8192 items, so the keys were handed over on the keying thread more than once.
    EXPECT_GT(itemsInResult, 2u * 4096) << "too few items for the keying thread";
    EXPECT_EQ(engine.result.keysMadeAhead, itemsInResult);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunBuildKeysAhead,
    ::testing::Values(
        KeysCase{"Sorted", [](auto&) {}, 0, Answer::Yes, RunOutcome::Done, true},
        KeysCase{"StopKeepingThePartialResult", [](auto&) {}, 9000, Answer::Yes,
                 RunOutcome::Stopped, true},
        KeysCase{"StopWithoutResult", [](auto&) {}, 9000, Answer::No, RunOutcome::Stopped,
                 false},
        KeysCase{"Unsorted", [](auto& o) { o.mode = BuildMode::Sentences; }, 0, Answer::Yes,
                 RunOutcome::Done, false},
        KeysCase{"OrderOfTheRunsOwn",
                 [](auto& o) { o.order = pipeline::ItemOrder::Alphabetical; }, 0, Answer::Yes,
                 RunOutcome::Done, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The log shows b asked for as soon as a is open and taken only after a is closed. The body
// matches the run without read-ahead.
TEST_F(RunBuildTest, ReadAheadKeepsTheSourceOrderAndTheResult) {
    // The second source is asked for once the first is open, and taken after it was walked.
    engine.script.readsAhead = true;
    EXPECT_EQ(run(), RunOutcome::Done);
    EXPECT_EQ(engine.result.body, u"\r\nдом\r\nпёс\r\nёж\r\n");
    EXPECT_EQ(log.only({"engine"}),
              (std::vector<std::string>{"engine:start", "engine:open " + a, "engine:ahead " + b,
                                        "engine:close a.docx", "engine:take " + b,
                                        "engine:close b.docx", "engine:add"}));
    EXPECT_TRUE(log.has("files:Обработано 2 из 2 файлов"));
}

// b's failure, found while it was read ahead, is reported only when its turn comes. The dialogue
// comes first and the note after it.
TEST_F(RunBuildTest, SourceReadAheadThatCannotOpenIsReportedInItsTurn) {
    engine.script.readsAhead = true;
    engine.sources[b].opens = false;
    engine.sources[b].failure = "файл повреждён";
    EXPECT_EQ(run(), RunOutcome::DoneWithUnopened);
    EXPECT_EQ(host.messages, std::vector<std::string>{"Ошибка при открытии \r" + b});
    EXPECT_TRUE(log.has("note:Ошибка при открытии " + b + ": файл повреждён"));
    EXPECT_EQ(engine.result.body, u"\r\nдом\r\nпёс\r\n");
}

// The three ways these tests cut a's walk short.
enum class Interruption { StopYes, StopNo, OutOfMemory };

struct ReadAheadCase {
    const char* name;
    Interruption interruption;
    RunOutcome outcome;
};

void PrintTo(const ReadAheadCase& c, std::ostream* os) { *os << c.name; }

class RunBuildReadAhead : public RunBuildTest,
                          public ::testing::WithParamInterface<ReadAheadCase> {};

TEST_P(RunBuildReadAhead, SourceReadAheadIsGivenUpWhenTheWalkEndsEarly) {
    // However the walk of the first source ends, the second one, being read, is given up (its
    // thread waited for) before anything else happens to the engine.
    const ReadAheadCase& c = GetParam();
    engine.script.readsAhead = true;
    if (c.interruption == Interruption::OutOfMemory) {
        // The failing item goes in second, so a's walk ends early while b is still being read
        // ahead.
        engine.sources[a].items.insert(engine.sources[a].items.begin() + 1,
                                       FakeItem{u"огромный ", 9, 0, false, false, false, true});
    } else {
        host.answers = {c.interruption == Interruption::StopYes ? Answer::Yes : Answer::No};
        stopAtItem(1);
    }
    EXPECT_EQ(run(), c.outcome);
    const std::vector<std::string> engineCalls = log.only({"engine"});
    const auto abandon = std::find(engineCalls.begin(), engineCalls.end(), "engine:abandon " + b);
    ASSERT_NE(abandon, engineCalls.end());
    // Index 3 means the abandon comes straight after start, open a and ahead b, before anything
    // else reaches the engine.
    EXPECT_EQ(abandon - engineCalls.begin(), 3);  // after start, open a, ahead b
    EXPECT_FALSE(log.has("engine:take " + b));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RunBuildReadAhead,
    ::testing::Values(ReadAheadCase{"StopYes", Interruption::StopYes, RunOutcome::Stopped},
                      ReadAheadCase{"StopNo", Interruption::StopNo, RunOutcome::Stopped},
                      ReadAheadCase{"OutOfMemory", Interruption::OutOfMemory,
                                    RunOutcome::OutOfMemory}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunBuildTest, StopYesBeforeAnythingKeptMakesNoDictionary) {
    // The two short items are dropped, and the stop is requested at the first item. Nothing has
    // been stored when the question is asked.
    engine.sources[a].items = {{u"и ", 2}, {u"а ", 4}, {u"дом ", 8}};
    for (bool saveMode : {false, true}) {
        CallLog runLog;
        FakeEngine freshEngine{runLog};
        freshEngine.sources = engine.sources;
        ScriptedHost freshHost{runLog};
        freshHost.boxes = host.boxes;
        freshHost.exceptions = host.exceptions;
        freshHost.runOptions.chkNoResult = saveMode;
        // Show mode passes an empty result path.
        freshHost.resultFile = saveMode ? folder.file("out.docx") : "";
        freshHost.onProgress = [&freshHost](int32_t, int32_t position) {
            if (position >= 0) freshHost.stop = true;
        };
        EXPECT_EQ(pipeline::RunBuild(freshHost, freshEngine.starter()), RunOutcome::Stopped);
        EXPECT_EQ(freshHost.messages.back(), "Словарь не создан.");
        EXPECT_TRUE(runLog.has("engine:quit"));
        EXPECT_FALSE(freshEngine.result.created);
    }
}

TEST_F(RunBuildTest, CancelWhileWritingChangesNothing) {
    host.onProgress = [this](int32_t end, int32_t position) {
        // An end of 3 is the drain of the store's three entries. A stop requested there is
        // ignored, the result is complete, no dialogue appears, and the flag ends cleared.
        if (end == 3 && position >= 0) host.stop = true;  // during the drain
    };
    EXPECT_EQ(run(), RunOutcome::Done);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(engine.result.body, u"\r\nдом\r\nпёс\r\nёж\r\n");
    EXPECT_FALSE(host.stop);
}

}  // namespace

namespace {

// Once the walk of 20 items has written 20 (20), its end leaves the label as it is. b's two items
// then give 2 (22).
TEST_F(RunBuildTest, CountersNotRewrittenWithTheSameText) {
    std::vector<FakeItem> items;
    for (int i = 1; i <= 20; ++i)
        items.push_back({u"слово" + pipeline::toUtf16(std::to_string(i)), i});
    engine.sources[a].items = items;
    run();
    // The end of the walk would repeat "20 (20)": the label keeps it.
    const auto counters = log.only({"counters"});
    EXPECT_EQ(
        std::vector<std::string>(counters.begin(), counters.begin() + 3),
        (std::vector<std::string>{"counters:10 (10)", "counters:20 (20)", "counters:2 (22)"}));
}

}  // namespace
