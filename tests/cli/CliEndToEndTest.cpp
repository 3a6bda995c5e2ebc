// wordsieve-cli run as a program on small documents: what it prints, what it saves, and its
// exit codes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "../pipeline/TempFolder.h"
#include "pipeline/TextRules.h"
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
    CliRun run(const std::vector<std::string>& args) {
        std::string command = "LC_ALL=C.UTF-8 TZ=UTC " + quoted(WORDSIEVE_CLI);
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
        std::string bytes;
        for (char16_t c : pipeline::toUtf16(utf8Text)) {
            if (c == u'\n')
                bytes += "\r\n";
            else if (c < 0x80)
                bytes.push_back(static_cast<char>(c));
            else if (c >= 0x410 && c <= 0x44F)
                bytes.push_back(static_cast<char>(0xC0 + (c - 0x410)));
            else if (c == 0x401)
                bytes.push_back(static_cast<char>(0xA8));
            else if (c == 0x451)
                bytes.push_back(static_cast<char>(0xB8));
        }
        return folder.write("exceptions.txt", bytes);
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

}  // namespace
