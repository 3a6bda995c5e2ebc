// The command line's arguments and the terminal host's answers, without running a build.

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sstream>

#include "cli/CliMain.h"
#include "cli/CliOptions.h"
#include "cli/TerminalHost.h"

namespace {

// One table row for the parser: the arguments, whether parsing must succeed, and a callback that
// checks the options it produced. Rows that must fail leave `check` empty, which is safe because
// Parse calls it only when `ok` is true.
struct ArgsCase {
    const char* name;
    std::vector<std::string> args;
    bool ok;
    std::function<void(const cli::CliOptions&)> check;
};

// Makes gtest report a row by its name rather than dumping the struct's bytes.
void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.name; }

class Arguments : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(Arguments, Parse) {
    const ArgsCase& c = GetParam();
    const cli::ParsedArguments parsed = cli::parseArguments(c.args);
    // The parser's error text is streamed with the assertion, so a row that succeeds or fails
    // unexpectedly shows the reason. A row expected to fail must also leave a non-empty error.
    ASSERT_EQ(parsed.options.has_value(), c.ok) << parsed.error;
    if (c.ok) {
        c.check(*parsed.options);
    } else {
        EXPECT_FALSE(parsed.error.empty());
    }
}

using pipeline::BuildMode;

// Each row becomes a test named by the lambda at the end, so every `name` must be unique and a
// valid identifier. The failing rows fix the rejection rules: unknown order, part, option or mode
// values; a trailing comma in the include list; `=value` on a plain flag; an option left without
// its value at the end; an unknown option even after --help; and --skip-numbers outside words
// mode.
INSTANTIATE_TEST_SUITE_P(
    Cli, Arguments,
    ::testing::Values(
        ArgsCase{"Defaults",
                 {"a.docx"},
                 true,
                 [](const cli::CliOptions& o) {
                     // With only one source given, the mode is words and chkReg is the only check
                     // flag set. No exceptions file is named, and neither --yes nor --quiet is on.
                     EXPECT_EQ(o.sources, std::vector<std::string>{"a.docx"});
                     EXPECT_EQ(o.run.mode, BuildMode::Words);
                     EXPECT_TRUE(o.run.chkReg);
                     EXPECT_FALSE(o.run.chkExc || o.run.chkTbl || o.run.chkNum ||
                                  o.run.chkNoResult);
                     EXPECT_TRUE(o.exceptionsPath.empty());
                     EXPECT_FALSE(o.yes || o.quiet);
                 }},
        ArgsCase{"Everything",
                 {"-m", "words", "-e", "exc.txt", "-y", "--ignore-exceptions", "--skip-tables",
                  "--skip-numbers", "--case-sensitive", "-o", "out.docx", "-q", "a", "b", "c", "d",
                  "e", "f"},
                 true,
                 [](const cli::CliOptions& o) {
                     // Options and six positional names are mixed in one list, and only the six
                     // names are taken as sources.
                     EXPECT_EQ(o.sources.size(), 6u);
                     EXPECT_EQ(o.exceptionsPath, "exc.txt");
                     EXPECT_EQ(o.outputPath, "out.docx");
                     // After the full set of options, all four of chkExc, chkTbl, chkNum and
                     // chkNoResult are set and chkReg is cleared, the reverse of the defaults in
                     // the first row.
                     EXPECT_TRUE(o.run.chkExc && o.run.chkTbl && o.run.chkNum && o.run.chkNoResult);
                     EXPECT_FALSE(o.run.chkReg);
                     EXPECT_TRUE(o.yes && o.quiet);
                 }},
        ArgsCase{"LongFormsWithEquals",
                 {"--mode=paragraphs", "--exceptions=x.txt", "--output=r.docx", "s"},
                 true,
                 [](const cli::CliOptions& o) {
                     // Long options also accept their value after '=' in the same argument, for
                     // mode, exceptions and output alike.
                     EXPECT_EQ(o.run.mode, BuildMode::Paragraphs);
                     EXPECT_EQ(o.exceptionsPath, "x.txt");
                     EXPECT_EQ(o.outputPath, "r.docx");
                 }},
        ArgsCase{"DoubleDashEndsOptions",
                 {"--", "-strange-name.docx"},
                 true,
                 [](const cli::CliOptions& o) {
                     // After "--", a leading dash no longer marks an option, so the name is kept
                     // as a source exactly as written.
                     EXPECT_EQ(o.sources, std::vector<std::string>{"-strange-name.docx"});
                 }},
        ArgsCase{"ExtrasOffByDefault",
                 {"a"},
                 true,
                 [](const cli::CliOptions& o) {
                     // Without these options, counts, yo folding and stress removal are off, the
                     // order is Default and only the main text is read.
                     EXPECT_FALSE(o.run.counts || o.run.foldYo || o.run.noStress);
                     EXPECT_EQ(o.run.order, pipeline::ItemOrder::Default);
                     EXPECT_TRUE(o.run.extraParts.mainTextOnly());
                 }},
        ArgsCase{"Extras",
                 {"--counts", "--fold-yo", "--no-stress", "--order", "freq", "--include",
                  "textboxes,notes", "a"},
                 true,
                 [](const cli::CliOptions& o) {
                     EXPECT_TRUE(o.run.counts && o.run.foldYo && o.run.noStress);
                     EXPECT_EQ(o.run.order, pipeline::ItemOrder::Frequency);
                     // The order of names in the include list does not matter: "textboxes,notes"
                     // must equal a set built as Notes then TextBoxes.
                     EXPECT_EQ(o.run.extraParts, (word::DocumentParts{word::DocumentPart::Notes,
                                                                      word::DocumentPart::TextBoxes}));
                 }},
        ArgsCase{"OrderAndPartsWithEquals",
                 {"--order=alpha", "--include=headers,comments,notes,textboxes", "a"},
                 true,
                 [](const cli::CliOptions& o) {
                     EXPECT_EQ(o.run.order, pipeline::ItemOrder::Alphabetical);
                     // These four names must cover every part in kDocumentPartOrder, so each one
                     // is expected to be switched on.
                     for (word::DocumentPart part : word::kDocumentPartOrder) {
                         EXPECT_TRUE(o.run.extraParts.has(part));
                     }
                 }},
        ArgsCase{"OrderFirst",
                 {"--order", "first", "a"},
                 true,
                 [](const cli::CliOptions& o) {
                     // "first" selects FirstSeen, just as "freq" and "alpha" above select
                     // Frequency and Alphabetical.
                     EXPECT_EQ(o.run.order, pipeline::ItemOrder::FirstSeen);
                 }},
        ArgsCase{"UnknownOrder", {"--order", "random", "a"}, false, {}},
        ArgsCase{"UnknownPart", {"--include", "notes,pictures", "a"}, false, {}},
        ArgsCase{"PartsTrailingComma", {"--include", "notes,", "a"}, false, {}},
        ArgsCase{"CountsWithValue", {"--counts=yes", "a"}, false, {}},
        ArgsCase{"UnknownOptionAfterHelp", {"--help", "--bogus"}, false, {}},
        ArgsCase{"Help", {"-h"}, true, [](const cli::CliOptions& o) { EXPECT_TRUE(o.help); }},
        ArgsCase{"UnknownOption", {"--fast", "a"}, false, {}},
        ArgsCase{"UnknownMode", {"-m", "letters", "a"}, false, {}},
        ArgsCase{"ModeWithoutValue", {"a", "-m"}, false, {}},
        ArgsCase{"OutputWithoutValue", {"a", "-o"}, false, {}},
        ArgsCase{"FlagWithValue", {"--yes=no", "a"}, false, {}},
        ArgsCase{"NumbersOnlyInWordsMode", {"-m", "sentences", "--skip-numbers", "a"}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Outcomes share codes: the three failures after reading share 4, and OutputIsInput shares 2 with
// MissingSource. Of these outcomes, only Done maps to 0, and only DoneWithUnopened gives 5.
TEST(ExitCodes, OnePerOutcome) {
    EXPECT_EQ(cli::exitCodeOf(pipeline::RunOutcome::Done), 0);
    EXPECT_EQ(cli::exitCodeOf(pipeline::RunOutcome::NoDictionary), 1);
    EXPECT_EQ(cli::exitCodeOf(pipeline::RunOutcome::MissingSource), 2);
    EXPECT_EQ(cli::exitCodeOf(pipeline::RunOutcome::Stopped), 3);
    EXPECT_EQ(cli::exitCodeOf(pipeline::RunOutcome::ResultNotWritten), 4);
    EXPECT_EQ(cli::exitCodeOf(pipeline::RunOutcome::EngineFailed), 4);
    EXPECT_EQ(cli::exitCodeOf(pipeline::RunOutcome::OutOfMemory), 4);
    EXPECT_EQ(cli::exitCodeOf(pipeline::RunOutcome::OutputIsInput), 2);
    EXPECT_EQ(cli::exitCodeOf(pipeline::RunOutcome::DoneWithUnopened), 5);
}

// `yes` and `exceptionsPath` go into the options, and `icon` is passed to ask. `answer` is the
// reply expected, and `printed` says whether the question and that reply must appear on the error
// stream.
struct AnswerCase {
    const char* name;
    bool yes;
    std::string exceptionsPath;
    pipeline::MessageIcon icon;
    pipeline::Answer answer;
    bool printed;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class TerminalAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(TerminalAnswers, AnswersWithoutAsking) {
    const AnswerCase& c = GetParam();
    cli::CliOptions options;
    options.yes = c.yes;
    options.exceptionsPath = c.exceptionsPath;
    std::ostringstream err;
    // The false third argument keeps the progress line off, as the progress tests below show.
    cli::TerminalHost host(options, err, false, {});
    // The question marks its line breaks with '\r'. When printed, each '\r' is expected as '\n',
    // the message ends with a newline, and the host then adds a line naming the answer it chose
    // itself.
    EXPECT_EQ(host.ask("Вопрос.\r\rДальше?", c.icon, pipeline::MessageButtons::YesNo), c.answer);
    if (c.printed) {
        EXPECT_EQ(err.str(), std::string("Вопрос.\n\nДальше?\n") +
                                 (c.answer == pipeline::Answer::Yes ? "Ответ: Да\n" : "Ответ: Нет\n"));
    } else {
        EXPECT_EQ(err.str(), "");
    }
}

// Without --yes the reply is No, and with it Yes, for the Warning and Question icons alike. With
// no exceptions file set, the Warning question is answered Yes and nothing is written at all.
INSTANTIATE_TEST_SUITE_P(
    Cli, TerminalAnswers,
    ::testing::Values(AnswerCase{"NoByDefault", false, "e.txt", pipeline::MessageIcon::Warning,
                                 pipeline::Answer::No, true},
                      AnswerCase{"YesWithYes", true, "e.txt", pipeline::MessageIcon::Warning,
                                 pipeline::Answer::Yes, true},
                      AnswerCase{"StopDialogueNo", false, "e.txt", pipeline::MessageIcon::Question,
                                 pipeline::Answer::No, true},
                      AnswerCase{"StopDialogueYes", true, "e.txt", pipeline::MessageIcon::Question,
                                 pipeline::Answer::Yes, true},
                      AnswerCase{"NoExceptionsFileGiven", false, "", pipeline::MessageIcon::Warning,
                                 pipeline::Answer::Yes, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalHost, MessagesShowCrAsLineBreaks) {
    cli::CliOptions options;
    std::ostringstream err;
    cli::TerminalHost host(options, err, false, {});
    // A message with only an Ok button returns Ok. It is printed with its '\r' turned into '\n'
    // and no answer line after it.
    EXPECT_EQ(host.ask("Не найден файл источник \r/tmp/x.docx", pipeline::MessageIcon::Stop,
                       pipeline::MessageButtons::Ok),
              pipeline::Answer::Ok);
    EXPECT_EQ(err.str(), "Не найден файл источник \n/tmp/x.docx\n");
}

TEST(TerminalHost, ProgressLineOnlyWhenAsked) {
    cli::CliOptions options;
    std::ostringstream quiet, shown;
    // The third constructor argument alone decides whether step and file texts are drawn; with
    // false, nothing reaches the stream.
    cli::TerminalHost off(options, quiet, false, {});
    cli::TerminalHost on(options, shown, true, {});
    // Both hosts are called through RunHost pointers, so the checks go through that base
    // interface.
    for (pipeline::RunHost* host :
         {static_cast<pipeline::RunHost*>(&off), static_cast<pipeline::RunHost*>(&on)}) {
        host->setStepText("Файл: a.docx");
        host->setFilesText("Обработано 0 из 1 файлов");
    }
    EXPECT_EQ(quiet.str(), "");
    EXPECT_NE(shown.str().find("Файл: a.docx"), std::string::npos);
    EXPECT_NE(shown.str().find("Обработано 0 из 1 файлов"), std::string::npos);
}

// The percentage on the line is position × 100 ÷ end, at most 100, whatever order the positions
// come in (a new source starts again from 0, a long one runs past its end).
TEST(TerminalHost, ProgressPercentFollowsEveryPosition) {
    cli::CliOptions options;
    // The ends include ones that do not divide 100 evenly.
    for (const int32_t end : {1, 3, 7, 100, 101, 12345}) {
        std::ostringstream shown;
        cli::TerminalHost host(options, shown, true, {});
        std::vector<int32_t> positions;
        // Positions climb from 0 to two past the end, then jump about: back to 0, to -1, and
        // between values.
        for (int32_t p = 0; p <= end + 2; ++p) positions.push_back(p);
        for (const int32_t p : {end / 2, 0, end, end / 3, -1, end - 1}) positions.push_back(p);
        for (const int32_t position : positions) {
            host.showProgress(end, position);
            // Emptying the stream before each redraw leaves exactly one drawn line to compare.
            shown.str("");
            host.setStepText("x");  // draws the line now
            // For example, with end 7, position 3 gives 300 / 7 = 42 by integer division, and
            // position 9 gives 128, capped to 100.
            const int64_t percent = std::min<int64_t>(int64_t{position} * 100 / end, 100);
            // A negative position drops the percentage, leaving only the step text.
            const std::string expected = position < 0 ? "x" : "x " + std::to_string(percent) + "%";
            // Each redraw starts with a carriage return and an erase-to-end-of-line escape, so the
            // line overwrites itself in place.
            ASSERT_EQ(shown.str(), "\r\x1b[K" + expected) << end << " at " << position;
        }
    }
}

// Every stop signal only requests a stop: the program lives on to clean up after itself.
TEST(TerminalHost, StopSignalsAreStopRequests) {
    cli::CliOptions options;
    std::ostringstream err;
    cli::TerminalHost host(options, err, false, {});
    EXPECT_FALSE(host.stopRequested());
    // The host exists before the handler is installed, yet raised signals must still show up
    // through its stopRequested.
    cli::installInterruptHandler();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::raise(signal);
        // Raising the same signal twice checks that a second one also only requests a stop, with
        // the process still alive.
        std::raise(signal);  // a second one too
        EXPECT_TRUE(host.stopRequested()) << signal;
        // Clearing the flag lets the next signal be checked from a clean state.
        host.setStopRequested(false);
        EXPECT_FALSE(host.stopRequested()) << signal;
    }
    // Restores the default actions so later tests in the same process are not left with this
    // handler.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}

TEST(CliMain, HelpAndBadArguments) {
    std::ostringstream out, err;
    // Help returns 0 and goes to `out`.
    EXPECT_EQ(cli::runCli({"--help"}, out, err, false), 0);
    EXPECT_NE(out.str().find("Использование: wordsieve-cli"), std::string::npos);
    // The help must list every exit code from 0 to 5, each on its own line indented by two spaces,
    // matching ExitCodes above.
    for (const char* code : {"\n  0  ", "\n  1  ", "\n  2  ", "\n  3  ", "\n  4  ", "\n  5  "}) {
        EXPECT_NE(out.str().find(code), std::string::npos) << "exit code" << code;
    }
    std::ostringstream out2, err2;
    // An unknown option returns 2, writes its complaint to `err` and leaves `out` empty.
    EXPECT_EQ(cli::runCli({"--no-such-option", "a"}, out2, err2, false), 2);
    EXPECT_NE(err2.str().find("Неизвестный параметр: --no-such-option"), std::string::npos);
    EXPECT_EQ(out2.str(), "");
}

}  // namespace
