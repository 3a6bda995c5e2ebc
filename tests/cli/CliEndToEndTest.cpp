// wordsieve-cli run as a program on small documents: what it prints, what it saves, and its
// exit codes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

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
