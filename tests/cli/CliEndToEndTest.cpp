// wordsieve-cli run as a program on small documents: what it prints, what it saves, and its
// exit codes.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "../pipeline/TempFolder.h"
#include "pipeline/TextRules.h"
#include "support/Cp1251.h"
#include "word/formats/Readers.h"

using testing_support::TempFolder;

namespace {

const std::string kData = WORDSIEVE_TEST_DATA "/cli";
const std::string kSmall = kData + "/small.docx";
const std::string kShortWords = kData + "/short-words.docx";

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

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

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CliEndToEnd : public ::testing::Test {
  protected:
    // `shellPrefix` runs first in the same shell, e.g. to set a limit for the program.
    CliRun run(const std::vector<std::string>& args, const std::string& shellPrefix = {}) {
        std::string command = shellPrefix + "LC_ALL=C.UTF-8 TZ=UTC " + quoted(WORDSIEVE_CLI);
        for (const std::string& arg : args) command += " " + quoted(arg);
        const std::string out = folder.file("stdout"), err = folder.file("stderr");
        command += " >" + quoted(out) + " 2>" + quoted(err) + " </dev/null";
        const int status = std::system(command.c_str());
        CliRun result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = slurp(out);
        result.err = slurp(err);
        return result;
    }

    std::string exceptions(const std::string& utf8Text) {
        // CP1251 with CR LF, as the exceptions file is kept on the desktop.
        std::string crLf;
        for (char c : utf8Text) crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return folder.write("exceptions.txt", testing_support::cp1251(crLf));
    }

    std::string standardExceptions() {
        return exceptions("[слова]\nэто\n[предложения]\nКот спит.\n[абзацы]\nЭто дом.\n");
    }

    TempFolder folder;
};

std::string lines(std::initializer_list<const char*> items) {
    std::string text;
    for (const char* item : items) text += std::string(item) + "\n";
    return text;
}

struct ModeCase {
    const char* name;
    std::vector<std::string> options;
    std::string expected;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class CliModes : public CliEndToEnd, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(CliModes, ListsTheDictionaryOnStdout) {
    std::vector<std::string> args = {"-q", "-e", standardExceptions()};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.push_back(kSmall);
    const CliRun result = run(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, GetParam().expected);
    EXPECT_EQ(result.err, "");
}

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

    const word::ReadResult read = word::readDocumentFile(output);
    ASSERT_TRUE(read.story) << read.detail;
    std::vector<std::string> cell, body;
    for (const word::StoryParagraph& p : read.story->paragraphs) {
        std::u16string_view text = read.story->paragraphText(p);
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
    ASSERT_GE(cell.size(), 6u);
    EXPECT_EQ(cell[0], "Источники:");
    EXPECT_EQ(cell[1].rfind(kSmall + "  (0.01Mb, ", 0), 0u);
    EXPECT_EQ(cell[2], "Файл исключений:");
    EXPECT_EQ(cell[4], "Режим:  предложения (без региста, не показывать результат)");
    EXPECT_EQ(cell.back().rfind("Всего предложений: 3 (", 0), 0u);
}

TEST_F(CliEndToEnd, NothingKeptIsExitOne) {
    const CliRun result = run({"-q", kShortWords});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "Словарь не создан.\n");
    EXPECT_EQ(result.out, "");
}

TEST_F(CliEndToEnd, MissingSourceIsExitTwo) {
    const std::string missing = folder.file("нет.docx");
    const CliRun result = run({"-q", kSmall, missing});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "Не найден файл источник \n" + missing + "\n");
    const CliRun none = run({"-q"});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.err, "Нужно задать хоть один файл источник.\n");
}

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

TEST_F(CliEndToEnd, UnwritableOutputIsExitFourAndTheListStillComes) {
    const std::string output = folder.file("нет-папки/словарь.docx");
    const CliRun result = run({"-q", "-m", "paragraphs", "-o", output, kSmall});
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_EQ(result.err.rfind("Не удалось сохранить файл результата\n" + output + "\n", 0), 0u)
        << result.err;
    EXPECT_EQ(result.out, lines({"Это дом. Это дом. Кот спит.", "Таблица тут.",
                                 "Второй абзац про 1990-х годы и 2024 год.", "Это дом."}));
}

// Two plain-text sources for the extras.
class CliExtras : public CliEndToEnd {
  protected:
    void SetUp() override {
        first = folder.write("первый.txt", "Кот ёж и кот.\nКот спал.\n");
        second = folder.write("второй.txt", "Еж и кот, да пес.\n");
    }
    CliRun runExtras(std::vector<std::string> args) {
        args.insert(args.begin(), "-q");
        args.push_back(first);
        args.push_back(second);
        return run(args);
    }
    std::string first, second;
};

TEST_F(CliExtras, CountsAreTabSeparatedPerSource) {
    const CliRun result = runExtras({"--counts"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, lines({"да\t1\t0\t1", "еж\t1\t0\t1", "ёж\t1\t1\t0", "кот\t4\t3\t1",
                                 "пес\t1\t0\t1", "спал\t1\t1\t0"}));
}

TEST_F(CliExtras, FoldedAndByFrequency) {
    const CliRun result = runExtras({"--counts", "--fold-yo", "--order", "freq"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, lines({"кот\t4\t3\t1", "ёж\t2\t1\t1", "спал\t1\t1\t0", "да\t1\t0\t1",
                                 "пес\t1\t0\t1"}));
}

TEST_F(CliExtras, FirstSeenOrderWithoutCounts) {
    const CliRun result = runExtras({"--order=first"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, lines({"кот", "ёж", "спал", "еж", "да", "пес"}));
}

TEST_F(CliExtras, TextExportIsWhatStdoutShows) {
    const CliRun listed = runExtras({"--counts"});
    const std::string output = folder.file("словарь.txt");
    const CliRun saved = runExtras({"--counts", "-o", output});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(saved.out, "");
    EXPECT_EQ(slurp(output), listed.out);
}

TEST_F(CliExtras, CsvAndWorkbookByTheExtension) {
    const std::string csv = folder.file("словарь.csv");
    ASSERT_EQ(runExtras({"--counts", "-o", csv}).exitCode, 0);
    EXPECT_EQ(slurp(csv).rfind("\xEF\xBB\xBFСлово;Всего;первый.txt;второй.txt\r\nда;1;0;1\r\n", 0),
              0u);
    const std::string xlsx = folder.file("словарь.xlsx");
    ASSERT_EQ(runExtras({"--counts", "-o", xlsx}).exitCode, 0);
    EXPECT_EQ(slurp(xlsx).rfind("PK", 0), 0u);
}

TEST_F(CliExtras, SummaryNamesTheExtras) {
    const CliRun result = run({"--counts", "--order", "alpha", "--fold-yo", "--no-stress",
                               "--include", "notes,comments", first});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("\nРежим:  слова (без региста, с частотой, по алфавиту, ё = е, "
                              "без ударений, со сносками, с примечаниями)\n"),
              std::string::npos)
        << result.err;
}

TEST_F(CliExtras, HelpListsTheExtras) {
    const CliRun result = run({"--help"});
    for (const char* option : {"--counts", "--order first|alpha|freq", "--fold-yo", "--no-stress",
                               "--include", "notes", "headers", "comments", "textboxes", ".xlsx"}) {
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
    }
}

// The result with counts as an office suite reads it: the table of counts after the summary.
TEST_F(CliExtras, CountedResultOpensInOffice) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "soffice is not installed";
    }
    const std::string output = folder.file("словарь.docx");
    ASSERT_EQ(runExtras({"--counts", "-o", output}).exitCode, 0);
    const std::string command = "timeout 180 soffice -env:UserInstallation=file://" +
                                folder.file("profile") +
                                " --headless --convert-to 'txt:Text (encoded):UTF8' --outdir " +
                                quoted(folder.file("out")) + " " + quoted(output) +
                                " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::string text = slurp(folder.file("out/словарь.txt"));
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::erase(text, '\r');
    const size_t table = text.find("Слово\nВсего\nпервый.txt\nвторой.txt\n");
    ASSERT_NE(table, std::string::npos) << text;
    EXPECT_GT(table, text.find("Всего слов: 6 ("));
    EXPECT_NE(text.find("кот\n4\n3\n1\n", table), std::string::npos) << text;
}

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
    const CliRun result = run({"--skip-tables", kSmall, noise});
    EXPECT_NE(result.err.find("Ошибка при открытии \n" + noise + "\n"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("\n" + noise + "  ("), std::string::npos) << result.err;
    EXPECT_EQ(result.out, lines({"1990-х", "2024", "абзац", "второй", "год", "годы", "дом", "кот",
                                 "про", "спит", "это"}));
}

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
    const CliRun result = run({"-q", source}, "ulimit -v 100000; ");
    EXPECT_EQ(result.exitCode, 4) << result.err;
    EXPECT_EQ(result.err, "Недостаточно памяти для обработки документов.\n");
    EXPECT_EQ(result.out, "");
}

// The program on a terminal of its own, as a user starts it: its output as the terminal shows
// it, and keys typed on it.
class OnATerminal {
  public:
    explicit OnATerminal(const std::vector<std::string>& args) {
        m_pid = forkpty(&m_terminal, nullptr, nullptr, nullptr);
        if (m_pid != 0) return;
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("TZ", "UTC", 1);
        std::vector<char*> argv{const_cast<char*>(WORDSIEVE_CLI)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(WORDSIEVE_CLI, argv.data());
        _exit(127);
    }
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
        while (shown.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd ready{m_terminal, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[65536];
            const ssize_t n = read(m_terminal, buffer, sizeof buffer);
            if (n <= 0) return false;  // the program has ended and closed the terminal
            shown.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }
    void type(const std::string& keys) { (void)!write(m_terminal, keys.data(), keys.size()); }

    // The exit code once the program has closed the terminal, -1 when it has not within the
    // bound or ended by a signal.
    int exitCode(std::chrono::seconds bound) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        waitFor("\x01never shown\x01", bound);
        int status = 0;
        // The terminal closes a moment before the program has ended.
        while (waitpid(m_pid, &status, WNOHANG) != m_pid) {
            if (std::chrono::steady_clock::now() >= deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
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
    for (size_t words = 200'000;; words *= 4) {
        ASSERT_LE(words, 4'000'000u) << "every run ended before Ctrl+C reached it";
        std::string text;
        for (size_t i = 0; i < words; ++i) text += "слово" + std::to_string(i % 5000) + " ";
        const std::string source = folder.write("long.txt", text);
        OnATerminal cli({"-e", standardExceptions(), source});
        ASSERT_TRUE(cli.started());
        ASSERT_TRUE(cli.waitFor("long.txt", std::chrono::seconds(120))) << "no progress shown:\n"
                                                                        << cli.shown;
        cli.type("\x03");
        const int exitCode = cli.exitCode(std::chrono::seconds(120));
        if (exitCode == 0) continue;
        EXPECT_EQ(exitCode, 3) << cli.shown;
        EXPECT_NE(cli.shown.find("Обработка остановлена.\r\nПоказать частичный результат?\r\n"
                                 "Ответ: Нет\r\n"),
                  std::string::npos)
            << cli.shown;
        EXPECT_EQ(cli.shown.find("\r\nслово1\r\n"), std::string::npos) << "a listing came";
        return;
    }
}

}  // namespace
