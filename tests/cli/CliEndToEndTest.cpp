// wordsieve-cli run as a program on small documents: what it prints, what it saves, and its
// exit codes.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "../pipeline/TempFolder.h"
#include "pipeline/TextRules.h"
#include "support/Cp1251.h"
#include "support/Processes.h"
#include "word/formats/Readers.h"

using testing_support::TempFolder;
using testing_support::goneOrZombie;

namespace {

// Test documents live under the directory given by the build macro WORDSIEVE_TEST_DATA. Without
// exceptions, small.docx yields words, while short-words.docx keeps none (see
// NothingKeptIsExitOne).
const std::string kData = WORDSIEVE_TEST_DATA "/cli";
const std::string kSmall = kData + "/small.docx";
const std::string kShortWords = kData + "/short-words.docx";

// Outcome of one program run. exitCode stays -1 when the shell did not exit normally, for example
// when a signal ended it. out and err hold the full bytes captured from stdout and stderr.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Wraps arg in single quotes for the POSIX shell that std::system runs, so spaces, $, newlines and
// control bytes in paths reach the program unchanged. Each embedded quote closes the quoting, adds
// an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// Reads the whole file in binary mode, so CR LF and BOM bytes are compared exactly as written. A
// file that cannot be opened gives an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fixture that runs the built program through a shell with a fixed locale and time zone. It
// captures stdout and stderr into files in a fresh TempFolder for each test.
class CliEndToEnd : public ::testing::Test {
  protected:
    // `shellPrefix` runs first in the same shell, e.g. to set a limit for the program.
    CliRun run(const std::vector<std::string>& args, const std::string& shellPrefix = {}) {
        // shellPrefix comes before the environment assignments. It can therefore be a separate
        // shell command ending in "; " (as the ulimit case uses) or more VAR=value assignments for
        // this one command (as the signal cases use). C.UTF-8 and UTC keep the output the same on
        // every machine.
        std::string command = shellPrefix + "LC_ALL=C.UTF-8 TZ=UTC " + quoted(WORDSIEVE_CLI);
        for (const std::string& arg : args) command += " " + quoted(arg);
        // Both captures go to fixed names, so a second run in one test overwrites the first run's
        // files. That is why each result is read back before returning.
        const std::string out = folder.file("stdout"), err = folder.file("stderr");
        // stdin is /dev/null, so here the program is never on a terminal. Any question it asks
        // must be answered without typed input.
        command += " >" + quoted(out) + " 2>" + quoted(err) + " </dev/null";
        // std::system returns a wait status. WEXITSTATUS gives the 0-255 code only when the shell
        // exited normally.
        const int status = std::system(command.c_str());
        CliRun result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = slurp(out);
        result.err = slurp(err);
        return result;
    }

    // Writes the exceptions file that -e reads and returns its path. Each \n in the UTF-8 text
    // becomes \r\n before the whole text is converted to CP1251 bytes.
    std::string exceptions(const std::string& utf8Text) {
        // CP1251 with CR LF, as the exceptions file is kept on the desktop.
        std::string crLf;
        for (char c : utf8Text) crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return folder.write("exceptions.txt", testing_support::cp1251(crLf));
    }

    std::string standardExceptions() {
        // One entry in each of the word, sentence and paragraph sections. The mode cases below
        // show the effect of each section on the small document.
        return exceptions("[слова]\nэто\n[предложения]\nКот спит.\n[абзацы]\nЭто дом.\n");
    }

    TempFolder folder;
};

// Ends every item with \n, the form the program lists on stdout: lines({"a","b"}) is "a\nb\n".
std::string lines(std::initializer_list<const char*> items) {
    std::string text;
    for (const char* item : items) text += std::string(item) + "\n";
    return text;
}

// One listing mode. options go between the exceptions file and the source; expected is the exact
// stdout.
struct ModeCase {
    const char* name;
    std::vector<std::string> options;
    std::string expected;
};

// gtest calls PrintTo to print a parameter, so a failure names the case instead of dumping the
// struct's bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class CliModes : public CliEndToEnd, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(CliModes, ListsTheDictionaryOnStdout) {
    // -q keeps stderr empty, which is checked below. The exceptions come first and the source
    // last, so each case's options sit in between.
    std::vector<std::string> args = {"-q", "-e", standardExceptions()};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.push_back(kSmall);
    const CliRun result = run(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, GetParam().expected);
    EXPECT_EQ(result.err, "");
}

// The last lambda turns each case name into its test name, so names must be unique identifiers.
// Comparing cases: "это" is missing by default because it is a word exception, but it is listed
// with --ignore-exceptions. --skip-tables drops "таблица" and "тут".
INSTANTIATE_TEST_SUITE_P(
    Modes, CliModes,
    ::testing::Values(
        ModeCase{"WordsSortedLowerCased",
                 {},
                 lines({"1990-х", "2024", "абзац", "второй", "год", "годы", "дом", "кот", "про",
                        "спит", "таблица", "тут"})},
        ModeCase{"WordsCaseSensitiveKeepsFirstForm",
                 {"--case-sensitive"},
                 lines({"1990-х", "2024", "абзац", "Второй", "год", "годы", "дом", "Кот", "про",
                        "спит", "Таблица", "тут", "Это"})},
        ModeCase{"WordsWithoutNumbersAndTables",
                 {"--skip-numbers", "--skip-tables"},
                 lines({"1990-х", "абзац", "второй", "год", "годы", "дом", "кот", "про", "спит"})},
        ModeCase{"WordsIgnoringExceptions",
                 {"--ignore-exceptions", "--skip-tables"},
                 lines({"1990-х", "2024", "абзац", "второй", "год", "годы", "дом", "кот", "про",
                        "спит", "это"})},
        ModeCase{"SentencesInOrder",
                 {"-m", "sentences"},
                 lines({"Это дом.", "Таблица тут.", "Второй абзац про 1990-х годы и 2024 год."})},
        ModeCase{"ParagraphsInOrder",
                 {"--mode", "paragraphs"},
                 lines({"Это дом. Это дом. Кот спит.", "Таблица тут.",
                        "Второй абзац про 1990-х годы и 2024 год."})},
        ModeCase{
            "ParagraphsWithoutTables",
            {"--mode=paragraphs", "--skip-tables"},
            lines({"Это дом. Это дом. Кот спит.", "Второй абзац про 1990-х годы и 2024 год."})}),
    [](const auto& info) { return std::string(info.param.name); });

// Without -q the summary goes to stderr: the sources with their size in Mb, the exceptions file,
// the mode and the totals. rfind(x, 0) == 0 is the starts-with test. The total of 12 words matches
// the 12 lines of the default listing.
TEST_F(CliEndToEnd, SummaryGoesToStderr) {
    const CliRun result = run({"-e", standardExceptions(), kSmall, kShortWords});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err.rfind("Источники:\n" + kSmall + "  (0.01Mb, ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("\n" + kShortWords + "  (0.00Mb, "), std::string::npos);
    EXPECT_NE(result.err.find("\nФайл исключений:\n" + folder.file("exceptions.txt") +
                              "\nРежим:  слова (без региста)\n"),
              std::string::npos);
    EXPECT_NE(result.err.find("\nВсего слов: 12 ("), std::string::npos);
    // Not a terminal: no progress line.
    EXPECT_EQ(result.err.find('\x1b'), std::string::npos);
}

TEST_F(CliEndToEnd, SavesTheResultDocumentUnderExactlyTheGivenName) {
    const std::string output = folder.file("словарь");  // no extension is added
    const CliRun result =
        run({"-q", "-m", "sentences", "-e", standardExceptions(), "-o", output, kSmall});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");

    // The saved document is read back with the program's own reader. Paragraphs inside a table
    // (tableDepth > 0) are the summary cells; the rest are the listed sentences.
    const word::ReadResult read = word::readDocumentFile(output);
    ASSERT_TRUE(read.story) << read.detail;
    std::vector<std::string> cell, body;
    for (const word::StoryParagraph& p : read.story->paragraphs) {
        std::u16string_view text = read.story->paragraphText(p);
        // A paragraph may end in a paragraph mark \r or a cell mark \a. Both are stripped so the
        // comparisons see only the text.
        while (!text.empty() && (text.back() == u'\r' || text.back() == u'\a'))
            text.remove_suffix(1);
        if (p.tableDepth > 0) {
            if (!text.empty()) cell.push_back(pipeline::toUtf8(text));
        } else if (!text.empty()) {
            body.push_back(pipeline::toUtf8(text));
        }
    }
    EXPECT_EQ(body, (std::vector<std::string>{"Это дом.", "Таблица тут.",
                                              "Второй абзац про 1990-х годы и 2024 год."}));
    // cell[3] is the exceptions path, which depends on the temporary folder, so it is not
    // compared.
    ASSERT_GE(cell.size(), 6u);
    EXPECT_EQ(cell[0], "Источники:");
    EXPECT_EQ(cell[1].rfind(kSmall + "  (0.01Mb, ", 0), 0u);
    EXPECT_EQ(cell[2], "Файл исключений:");
    // -q shows up in the saved mode line as "не показывать результат".
    EXPECT_EQ(cell[4], "Режим:  предложения (без региста, не показывать результат)");
    EXPECT_EQ(cell.back().rfind("Всего предложений: 3 (", 0), 0u);
}

// Without -e no exceptions apply. Even so, short-words.docx keeps no word, so the program prints
// its message and exits 1.
TEST_F(CliEndToEnd, NothingKeptIsExitOne) {
    const CliRun result = run({"-q", kShortWords});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "Словарь не создан.\n");
    EXPECT_EQ(result.out, "");
}

// A missing source is refused with exit 2 even though kSmall exists. The path follows the message
// on its own line. A run with no source at all also exits 2.
TEST_F(CliEndToEnd, MissingSourceIsExitTwo) {
    const std::string missing = folder.file("нет.docx");
    const CliRun result = run({"-q", kSmall, missing});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "Не найден файл источник \n" + missing + "\n");
    const CliRun none = run({"-q"});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.err, "Нужно задать хоть один файл источник.\n");
}

// stdin is not a terminal, so the question is answered No, printed together with its answer, and
// the program exits 3. -y answers Yes and the run goes on without exceptions, so "это" is listed.
TEST_F(CliEndToEnd, ExceptionsQuestionIsNoUnlessYes) {
    const std::string missing = folder.file("нет-исключений.txt");
    const CliRun no = run({"-q", "-e", missing, kSmall});
    EXPECT_EQ(no.exitCode, 3);
    EXPECT_EQ(no.err,
              "Не найден файл исключений.\n\nПродолжить без учета исключений?\nОтвет: Нет\n");
    EXPECT_EQ(no.out, "");

    const CliRun yes = run({"-q", "-y", "-e", missing, "--skip-tables", kSmall});
    EXPECT_EQ(yes.exitCode, 0);
    EXPECT_EQ(yes.out, lines({"1990-х", "2024", "абзац", "второй", "год", "годы", "дом", "кот",
                              "про", "спит", "это"}));
}

// The folder does not exist, so saving fails with exit 4, yet stdout still carries the list. With
// no -e, the paragraph "Это дом.", which the standard exceptions drop, is listed last.
TEST_F(CliEndToEnd, UnwritableOutputIsExitFourAndTheListStillComes) {
    const std::string output = folder.file("нет-папки/словарь.docx");
    const CliRun result = run({"-q", "-m", "paragraphs", "-o", output, kSmall});
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_EQ(result.err.rfind("Не удалось сохранить файл результата\n" + output + "\n", 0), 0u)
        << result.err;
    EXPECT_EQ(result.out, lines({"Это дом. Это дом. Кот спит.", "Таблица тут.",
                                 "Второй абзац про 1990-х годы и 2024 год.", "Это дом."}));
}

// What -o may name. Only a regular file or a new name is written; an input of the run is
// refused before the run, anything else that is not a regular file when saving.
struct OutputCase {
    const char* name;
    // Makes the output path in `f` (beside `source`, a copy of the small document, and the
    // exceptions file `exc`).
    std::function<std::string(TempFolder& f, const std::string& source, const std::string& exc)>
        output;
    // Expected exit code for this output path.
    int exitCode;
    const char* messageStart;  // what stderr starts with, then the output path
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class CliOutput : public CliEndToEnd, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(CliOutput, OnlyARegularFileOrANewNameIsWritten) {
    // A copy of the small document, so the case that names it as output can check that its bytes
    // are unchanged.
    const std::string source = folder.write("source.docx", slurp(kSmall));
    const std::string exc = standardExceptions();
    // Bytes taken before the run, to show afterwards that the exceptions file was not written.
    const std::string excBytes = slurp(exc);
    const std::string output = GetParam().output(folder, source, exc);
    struct stat before {};
    // lstat looks at a link itself, not at its target. The check after the run therefore shows
    // that a symlink is still a symlink.
    const bool existed = lstat(output.c_str(), &before) == 0;

    const CliRun result = run({"-q", "-e", exc, "-o", output, source});

    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    // stderr must start with the case's message followed by the path exactly as given, not a
    // resolved path.
    EXPECT_EQ(result.err.rfind(GetParam().messageStart + output + "\n", 0), 0u) << result.err;
    EXPECT_EQ(slurp(source), slurp(kSmall)) << "the source is untouched";
    EXPECT_EQ(slurp(exc), excBytes) << "the exceptions file is untouched";
    struct stat after {};
    // The output path must still exist after any refusal or failed save.
    ASSERT_EQ(lstat(output.c_str(), &after), 0);
    if (existed) {
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    }
    // An entry whose name contains ".wordsieve-" counts as left behind by the run. None may remain
    // after a refusal or a failed save.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".wordsieve-"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CliOutput,
    ::testing::Values(
        OutputCase{"Fifo",
                   [](TempFolder& f, auto&, auto&) {
                       // A FIFO is not a regular file. The expected exit 4 and the unchanged file
                       // type show that the program refused it when saving.
                       mkfifo(f.file("pipe").c_str(), 0600);
                       return f.file("pipe");
                   },
                   4, "Не удалось сохранить файл результата\n"},
        OutputCase{"Source", [](TempFolder&, auto& source, auto&) { return source; }, 2,
                   "Файл результата совпадает с файлом источником \n"},
        OutputCase{"LinkToSource",
                   [](TempFolder& f, auto& source, auto&) {
                       // The link resolves to the source, so it is refused before the run with
                       // exit 2, just like naming the source directly.
                       std::filesystem::create_symlink(source, f.file("link.docx"));
                       return f.file("link.docx");
                   },
                   2, "Файл результата совпадает с файлом источником \n"},
        OutputCase{"ExceptionsFile", [](TempFolder&, auto&, auto& exc) { return exc; }, 2,
                   "Файл результата совпадает с файлом исключений \n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The output is a symlink to a regular file. The document is written to the target old.docx, which
// then reads as a document, and link.docx stays a symlink.
TEST_F(CliEndToEnd, LinkToARegularFileIsWrittenThroughAndStaysALink) {
    const std::string target = folder.write("old.docx", "old");
    std::filesystem::create_symlink(target, folder.file("link.docx"));
    const CliRun result = run({"-q", "-o", folder.file("link.docx"), kSmall});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.docx")));
    EXPECT_TRUE(word::readDocumentFile(target).story.has_value());
}

TEST_F(CliEndToEnd, SourceThatCannotBeOpenedIsExitFiveWithTheDictionary) {
    // A short byte string under a .docx name that the readers cannot open. The open error gives
    // exit 5. "кот" from kSmall is still listed, so the source after the broken one was still
    // processed.
    const std::string broken = folder.write("broken.docx", std::string("PK\x03\x04", 4) + "xx");
    const CliRun result = run({"-q", "--skip-tables", kShortWords, broken, kSmall});
    EXPECT_EQ(result.exitCode, 5) << result.err;
    EXPECT_EQ(result.err.rfind("Ошибка при открытии \n" + broken + "\n", 0), 0u) << result.err;
    EXPECT_NE(result.out.find("\nкот\n"), std::string::npos);
}

TEST_F(CliEndToEnd, ControlCharactersInFileNamesArePrintedEscaped) {
    // The name holds an ESC, a BEL and a byte 0x9b. The expected message shows them as the escapes
    // \033, \a and \233, so stderr carries none of these raw bytes.
    const std::string missing = folder.file("a\x1b]0;title\x07" "b\x9b" "31m.docx");
    const CliRun refused = run({"-q", missing});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err,
              "Не найден файл источник \n" + folder.file("a\\033]0;title\\ab\\23331m.docx") + "\n");

    // A newline in a real file name is printed as \n, so each summary entry stays on one line.
    const std::string named = folder.write("line\nbreak.docx", slurp(kSmall));
    const CliRun listed = run({named});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.err.rfind("Источники:\n" + folder.file("line\\nbreak.docx") + "  (", 0), 0u)
        << listed.err;
}

// A stop signal arriving while the office suite converts a source (the suite here is a script
// that sends it, so the moment is certain): the conversion ends with its process group and its
// temporary files, the stop is answered No (or Yes with -y), and no temporary file is left.
struct SignalCase {
    const char* name;
    // Passed to the shell's kill as -INT, -TERM or -HUP.
    const char* signal;
    // Adds -y, which answers Yes to the stop question.
    bool yes;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class CliSignal : public CliEndToEnd, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(CliSignal, StopsCleanly) {
    const std::string log = folder.file("suite.log");
    std::filesystem::create_directory(folder.file("bin"));
    std::filesystem::create_directory(folder.file("tmp"));
    // A script named soffice that goes first on PATH. It logs TMPDIR, makes a directory in it,
    // starts a background sleep and logs its pid, sends the signal to its parent process, then
    // waits.
    const std::string suite = folder.write(
        "bin/soffice", "#!/bin/sh\nprintf '%s\\n' \"$TMPDIR\" > " + quoted(log) +
                           "\nmkdir \"$TMPDIR/lu1234abcd.tmp\"\nsleep 120 &\necho $! >> " +
                           quoted(log) + "\nkill -" + GetParam().signal + " $PPID\nwait\n");
    // owner_all makes the script executable; without it the script could not be started.
    std::filesystem::permissions(suite, std::filesystem::perms::owner_all);
    // WordPerfect's signature: a document none of the readers takes, for the suite to convert.
    const std::string odd = folder.write("odd.wpd", std::string("\xFFWPC\x10\0\0\0\x01\x0A", 10));
    const std::string output = folder.file("out.docx");
    // kSmall comes first, so a partial result exists when the stop arrives during the second
    // source.
    std::vector<std::string> args = {"-q", "-m", "paragraphs", "-o", output, kSmall, odd};
    if (GetParam().yes) args.insert(args.begin(), "-y");

    // The PATH prefix puts the fake suite first. TMPDIR points temporary folders into the test
    // folder, so tmp can be checked empty afterwards.
    const CliRun result =
        run(args, "PATH=" + quoted(folder.file("bin")) + ":\"$PATH\" TMPDIR=" +
                      quoted(folder.file("tmp")) + " ");

    // A stop gives exit 3 whatever the answer. The output file exists only when -y answered Yes.
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_EQ(result.err, std::string("Записать частичный результат?\nОтвет: ") +
                              (GetParam().yes ? "Да" : "Нет") + "\n");
    EXPECT_EQ(std::filesystem::exists(output), GetParam().yes);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".wordsieve-"), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.file("tmp")))
        << "the conversion folder and the suite's own temporary files are gone";
    // The log's first line is the TMPDIR the suite saw; the second is the pid of its background
    // sleep.
    std::ifstream lines(log);
    std::string suiteTemp, helper;
    ASSERT_TRUE(std::getline(lines, suiteTemp) && std::getline(lines, helper)) << "suite never ran";
    // The suite ran with its TMPDIR set to a wordsieve-convert- folder inside tmp.
    EXPECT_EQ(suiteTemp.rfind(folder.file("tmp/wordsieve-convert-"), 0), 0u) << suiteTemp;
    bool gone = false;
    // Makes up to 250 checks 20 ms apart, about 5 seconds in all. A 120-second sleep that is gone
    // or a zombie within that time was ended along with the suite.
    for (int i = 0; i < 250 && !gone; ++i) {
        gone = goneOrZombie(std::stoi(helper));
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(gone) << "the suite's process group was ended";
}

// Each signal is tried answered No; INT and TERM are also tried with -y.
INSTANTIATE_TEST_SUITE_P(Signals, CliSignal,
                         ::testing::Values(SignalCase{"InterruptAnsweredNo", "INT", false},
                                           SignalCase{"TerminateAnsweredNo", "TERM", false},
                                           SignalCase{"HangUpAnsweredNo", "HUP", false},
                                           SignalCase{"InterruptKeepsPartialWithYes", "INT", true},
                                           SignalCase{"TerminateKeepsPartialWithYes", "TERM", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two plain-text sources for the extras.
class CliExtras : public CliEndToEnd {
  protected:
    // The ё and е spellings of one word, plus mixed case, let folding, counting and ordering be
    // told apart. "кот" occurs three times in the first text and once in the second.
    void SetUp() override {
        first = folder.write("первый.txt", "Кот ёж и кот.\nКот спал.\n");
        second = folder.write("второй.txt", "Еж и кот, да пес.\n");
    }
    // -q goes first and the sources last, first then second, which fixes the order of the count
    // columns.
    CliRun runExtras(std::vector<std::string> args) {
        args.insert(args.begin(), "-q");
        args.push_back(first);
        args.push_back(second);
        return run(args);
    }
    std::string first, second;
};

// Each line holds the word, its total, then one count per source in command-line order. "кот" is 3
// in the first text (Кот, кот, Кот) plus 1 in the second, so 4. "еж" sorts before "ёж".
TEST_F(CliExtras, CountsAreTabSeparatedPerSource) {
    const CliRun result = runExtras({"--counts"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, lines({"да\t1\t0\t1", "еж\t1\t0\t1", "ёж\t1\t1\t0", "кот\t4\t3\t1",
                                 "пес\t1\t0\t1", "спал\t1\t1\t0"}));
}

// --fold-yo merges еж into ёж: 1 + 1 gives 2, shown under the ё form. By frequency, кот 4 and ёж 2
// come first. Words counted once keep the order they were first seen: спал from the first text
// before да and пес from the second.
TEST_F(CliExtras, FoldedAndByFrequency) {
    const CliRun result = runExtras({"--counts", "--fold-yo", "--order", "freq"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, lines({"кот\t4\t3\t1", "ёж\t2\t1\t1", "спал\t1\t1\t0", "да\t1\t0\t1",
                                 "пес\t1\t0\t1"}));
}

// First-seen order across sources in command-line order. Without --fold-yo, ёж and еж stay
// separate entries.
TEST_F(CliExtras, FirstSeenOrderWithoutCounts) {
    const CliRun result = runExtras({"--order=first"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, lines({"кот", "ёж", "спал", "еж", "да", "пес"}));
}

// A .txt output holds the same bytes stdout would show, and nothing is printed while saving.
TEST_F(CliExtras, TextExportIsWhatStdoutShows) {
    const CliRun listed = runExtras({"--counts"});
    const std::string output = folder.file("словарь.txt");
    const CliRun saved = runExtras({"--counts", "-o", output});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(saved.out, "");
    EXPECT_EQ(slurp(output), listed.out);
}

// The format follows the extension. The CSV starts with a UTF-8 BOM, uses ; and CR LF, and heads
// each source column with the file name. The xlsx check is only that the file starts with "PK".
TEST_F(CliExtras, CsvAndWorkbookByTheExtension) {
    const std::string csv = folder.file("словарь.csv");
    ASSERT_EQ(runExtras({"--counts", "-o", csv}).exitCode, 0);
    EXPECT_EQ(slurp(csv).rfind("\xEF\xBB\xBFСлово;Всего;первый.txt;второй.txt\r\nда;1;0;1\r\n", 0),
              0u);
    const std::string xlsx = folder.file("словарь.xlsx");
    ASSERT_EQ(runExtras({"--counts", "-o", xlsx}).exitCode, 0);
    EXPECT_EQ(slurp(xlsx).rfind("PK", 0), 0u);
}

// Without -q, the mode line names each extra option in a fixed wording and order.
TEST_F(CliExtras, SummaryNamesTheExtras) {
    const CliRun result = run({"--counts", "--order", "alpha", "--fold-yo", "--no-stress",
                               "--include", "notes,comments", first});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("\nРежим:  слова (без региста, с частотой, по алфавиту, ё = е, "
                              "без ударений, со сносками, с примечаниями)\n"),
              std::string::npos)
        << result.err;
}

// --help prints to stdout. Only the presence of each substring is checked, not its order.
TEST_F(CliExtras, HelpListsTheExtras) {
    const CliRun result = run({"--help"});
    for (const char* option : {"--counts", "--order first|alpha|freq", "--fold-yo", "--no-stress",
                               "--include", "notes", "headers", "comments", "textboxes", ".xlsx"}) {
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
    }
}

// The result with counts as an office suite reads it: the table of counts after the summary.
TEST_F(CliExtras, CountedResultOpensInOffice) {
    // The test is skipped, not failed, when the office suite's command is not on PATH.
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "soffice is not installed";
    }
    const std::string output = folder.file("словарь.docx");
    ASSERT_EQ(runExtras({"--counts", "-o", output}).exitCode, 0);
    // A private profile inside the test folder keeps the suite away from the user's own profile,
    // and timeout caps the conversion at 180 seconds. The text export puts each table cell on its
    // own line.
    const std::string command = "timeout 180 soffice -env:UserInstallation=file://" +
                                folder.file("profile") +
                                " --headless --convert-to 'txt:Text (encoded):UTF8' --outdir " +
                                quoted(folder.file("out")) + " " + quoted(output) +
                                " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::string text = slurp(folder.file("out/словарь.txt"));
    // A leading BOM and every CR are removed, so the search strings need only \n.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::erase(text, '\r');
    const size_t table = text.find("Слово\nВсего\nпервый.txt\nвторой.txt\n");
    ASSERT_NE(table, std::string::npos) << text;
    // The table must come after the summary's total line; these two sources give 6 words.
    EXPECT_GT(table, text.find("Всего слов: 6 ("));
    EXPECT_NE(text.find("кот\n4\n3\n1\n", table), std::string::npos) << text;
}

// A zero-byte file with a .docx name counts as an empty document. The summary shows 0 знаков, the
// exit code is 0, and the list is kSmall's alone.
TEST_F(CliEndToEnd, EmptyDocumentIsProcessedWithNothingInIt) {
    const std::string empty = folder.write("Новый документ.docx", "");
    const CliRun result = run({"--skip-tables", kSmall, empty});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("\n" + empty + "  (0.00Mb, 0 знаков)\n"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, lines({"1990-х", "2024", "абзац", "второй", "год", "годы", "дом", "кот",
                                 "про", "спит", "это"}));
}

TEST_F(CliEndToEnd, BytesThatAreNoDocumentCannotBeOpened) {
    // No reader knows them and the office suite would take them only as plain text.
    const std::string noise =
        folder.write("шум.doc", std::string("n\x16\x97\x00\xff\x03\x88\x01\xc2\x00\x10\xe4", 12));
    // The noise file gets an open error and no summary line with a size, while kSmall's words are
    // still listed. The exit code is not checked here.
    const CliRun result = run({"--skip-tables", kSmall, noise});
    EXPECT_NE(result.err.find("Ошибка при открытии \n" + noise + "\n"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("\n" + noise + "  ("), std::string::npos) << result.err;
    EXPECT_EQ(result.out, lines({"1990-х", "2024", "абзац", "второй", "год", "годы", "дом", "кот",
                                 "про", "спит", "это"}));
}

// Runs the samples kept in the source tree with their own exceptions file, and -y answers Yes to
// any question. A hyphenated compound is kept as one lower-cased word.
TEST_F(CliEndToEnd, SampleDocumentsRun) {
    const std::string samples = WORDSIEVE_SOURCE_DIR "/samples";
    const CliRun result = run({"-q", "-e", samples + "/exceptions.txt", "-y",
                               samples + "/doklad.docx", samples + "/zametki.docx"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\nбиблиотека\n"), std::string::npos);
    EXPECT_NE(result.out.find("\nростова-на-дону\n"), std::string::npos);
    EXPECT_EQ(result.out.find("\nкоторый\n"), std::string::npos);  // an exception
}

// A run whose distinct words outgrow the memory the program may have: the user is told, and
// the exit code is that of a result not written. The address space is limited for the program
// alone; AddressSanitizer reserves far more than any such limit and ends the program itself
// when memory runs out, so a sanitized build cannot show this.
TEST_F(CliEndToEnd, OutOfMemoryIsExitFourWithItsMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the program on exhausted memory";
#endif
    // 600,000 distinct words on one line: a few MB to read, but a store of several times that.
    std::string text;
    for (size_t i = 0; i < 600'000; ++i) text += "w" + std::to_string(i) + " ";
    const std::string source = folder.write("many.txt", text);
    text.clear();
    // ulimit -v 100000 limits virtual memory to 100000 KiB for this shell and the program it
    // starts. The test process itself is not limited.
    const CliRun result = run({"-q", source}, "ulimit -v 100000; ");
    EXPECT_EQ(result.exitCode, 4) << result.err;
    EXPECT_EQ(result.err, "Недостаточно памяти для обработки документов.\n");
    EXPECT_EQ(result.out, "");
}

// The program on a terminal of its own, as a user starts it: its output as the terminal shows
// it, and keys typed on it.
class OnATerminal {
  public:
    // forkpty gives the parent the child's pid and the terminal's master side in m_terminal. The
    // child (pid 0) gets the terminal as stdin, stdout and stderr, then sets the environment and
    // execs. If forkpty fails, m_pid is -1 and started() is false.
    explicit OnATerminal(const std::vector<std::string>& args) {
        m_pid = forkpty(&m_terminal, nullptr, nullptr, nullptr);
        if (m_pid != 0) return;
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("TZ", "UTC", 1);
        // The const_casts are needed because execv takes char* const[]. The strings stay valid
        // until execv replaces the child.
        std::vector<char*> argv{const_cast<char*>(WORDSIEVE_CLI)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(WORDSIEVE_CLI, argv.data());
        // Reached only if execv fails. _exit leaves without running the parent's exit handlers in
        // the child copy.
        _exit(127);
    }
    // If exitCode never reaped the program, it is killed and waited for, so no program or zombie
    // outlives the test.
    ~OnATerminal() {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_terminal >= 0) close(m_terminal);
    }
    bool started() const { return m_pid > 0 && m_terminal >= 0; }

    // Reads the terminal until `text` has appeared (true) or the program has closed it or the
    // bound has passed (false).
    bool waitFor(const std::string& text, std::chrono::seconds bound) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        // Everything read builds up in shown, so a later wait also finds text that arrived
        // earlier.
        while (shown.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd ready{m_terminal, POLLIN, 0};
            // If poll times out or is interrupted, the loop just rechecks the deadline.
            if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[65536];
            const ssize_t n = read(m_terminal, buffer, sizeof buffer);
            // Once the program has ended, read on the master side returns 0 or fails, and either
            // ends the wait.
            if (n <= 0) return false;  // the program has ended and closed the terminal
            shown.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }
    // The write result is discarded on purpose; (void)! keeps warn_unused_result quiet.
    void type(const std::string& keys) { (void)!write(m_terminal, keys.data(), keys.size()); }

    // The exit code once the program has closed the terminal, -1 when it has not within the
    // bound or ended by a signal.
    int exitCode(std::chrono::seconds bound) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        // Waits for text that never appears, so it reads until the terminal closes or the bound
        // passes, and all remaining output lands in shown.
        waitFor("\x01never shown\x01", bound);
        int status = 0;
        // The terminal closes a moment before the program has ended.
        while (waitpid(m_pid, &status, WNOHANG) != m_pid) {
            if (std::chrono::steady_clock::now() >= deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Marks the program as reaped, so the destructor neither kills it nor waits again.
        m_exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string shown;

  private:
    pid_t m_pid = -1;
    int m_terminal = -1;
    bool m_exited = false;
};

// Ctrl+C while the run walks a document: the run stops and asks whether to show what it has;
// the command line answers No, so nothing is listed and the exit code tells of the stop. A run
// that ended before the key arrived shows nothing about the stop: the document then grows.
TEST_F(CliEndToEnd, CtrlCAsksTheStopQuestionAndExitsThree) {
    // Each try multiplies the document by 4: 200,000, 800,000, then 3,200,000 words. The next
    // size, 12,800,000, fails the assertion, so there are at most three tries.
    for (size_t words = 200'000;; words *= 4) {
        ASSERT_LE(words, 4'000'000u) << "every run ended before Ctrl+C reached it";
        std::string text;
        // Only 5000 distinct words repeat, so the document grows in length while the dictionary
        // stays at 5000 words.
        for (size_t i = 0; i < words; ++i) text += "слово" + std::to_string(i % 5000) + " ";
        const std::string source = folder.write("long.txt", text);
        OnATerminal cli({"-e", standardExceptions(), source});
        ASSERT_TRUE(cli.started());
        // Waiting for the source's name in the progress output means the key is typed only after
        // the run has started walking the document.
        ASSERT_TRUE(cli.waitFor("long.txt", std::chrono::seconds(120))) << "no progress shown:\n"
                                                                        << cli.shown;
        // \x03 is Ctrl+C. The terminal turns it into SIGINT for the program's foreground process
        // group.
        cli.type("\x03");
        const int exitCode = cli.exitCode(std::chrono::seconds(120));
        // Exit 0 means the run finished before the key arrived, so the loop tries a longer
        // document.
        if (exitCode == 0) continue;
        EXPECT_EQ(exitCode, 3) << cli.shown;
        // The terminal turns each \n into \r\n, which is why the expected text uses \r\n line
        // ends.
        EXPECT_NE(cli.shown.find("Обработка остановлена.\r\nПоказать частичный результат?\r\n"
                                 "Ответ: Нет\r\n"),
                  std::string::npos)
            << cli.shown;
        // No listed word may appear, because the stop question was answered No.
        EXPECT_EQ(cli.shown.find("\r\nслово1\r\n"), std::string::npos) << "a listing came";
        return;
    }
}

}  // namespace
