// The exceptions file: sections cut by mode, its questions with both answers, and the
// encodings and line ends it is read in.

#include <gtest/gtest.h>

#include "CallLog.h"
#include "ScriptedHost.h"
#include "TempFolder.h"
#include "pipeline/ExceptionList.h"
#include "pipeline/TextRules.h"
#include "support/Cp1251.h"
#include "support/Unprivileged.h"

using pipeline::Answer;
using pipeline::BuildMode;
using testing_support::CallLog;
using testing_support::ScriptedHost;
using testing_support::TempFolder;

namespace {

using testing_support::cp1251;

// A text as Windows Notepad saves it as "Unicode": byte-order mark, then UTF-16.
std::string utf16(std::u16string_view text, bool bigEndian) {
    // The byte-order mark comes first; each code unit is then split into a high and a low byte,
    // written high first for big-endian and low first otherwise. Code unit 0x0434 becomes bytes 04
    // 34 big-endian and 34 04 little-endian. Surrogate pairs are already two separate units and
    // get split the same way.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        // The casts keep bits 8–15 and bits 0–7 of the unit; whether char is signed does not
        // matter to push_back.
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        out.push_back(bigEndian ? high : low);
        out.push_back(bigEndian ? low : high);
    }
    return out;
}
// Named so that the load cases read by byte order.
std::string utf16le(std::u16string_view text) { return utf16(text, false); }
std::string utf16be(std::u16string_view text) { return utf16(text, true); }

// It has CR LF line ends and no break after its last line; it goes through cp1251 before decoding,
// as in a file saved in that encoding.
const std::string kWorkedExample =
    "[слова]\r\nкоторый\r\nтакже\r\n[предложения]\r\nЭто пример.\r\n[абзацы]\r\nСодержание";

// One mode together with the exact body cutSection must give for it.
struct SectionCase {
    const char* name;
    BuildMode mode;
    std::u16string list;
};

// gtest then prints a case by its name instead of dumping its fields, so failure messages and
// parameter lists stay readable.
void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

class WorkedExample : public ::testing::TestWithParam<SectionCase> {};

// Each expected body starts right after the header's closing bracket, so it keeps the CR LF that
// ended the header line; it ends in CR LF even for paragraphs, where the file has no break after
// the last line.
TEST_P(WorkedExample, CutsTheSectionOfTheMode) {
    const pipeline::SectionCut cut =
        pipeline::cutSection(pipeline::decodeExceptionsFile(cp1251(kWorkedExample)), GetParam().mode);
    EXPECT_EQ(cut.problem, pipeline::SectionProblem::None);
    EXPECT_EQ(cut.body, GetParam().list);
}

// The name generator makes test names such as Modes/WorkedExample.CutsTheSectionOfTheMode/Words.
INSTANTIATE_TEST_SUITE_P(
    Modes, WorkedExample,
    ::testing::Values(SectionCase{"Words", BuildMode::Words, u"\r\nкоторый\r\nтакже\r\n"},
                      SectionCase{"Sentences", BuildMode::Sentences, u"\r\nЭто пример.\r\n"},
                      SectionCase{"Paragraphs", BuildMode::Paragraphs, u"\r\nСодержание\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkedExample, EveryLineOfTheSectionMatchesAndNothingElse) {
    // Built straight from a section body, with no file or decoding involved.
    const pipeline::ExceptionList words(u"\r\nкоторый\r\nтакже\r\n");
    EXPECT_TRUE(words.contains(u"который"));
    EXPECT_TRUE(words.contains(u"также"));
    // Matching is exact on code units: a change of case, or a prefix of a line, does not match.
    EXPECT_FALSE(words.contains(u"Также"));
    EXPECT_FALSE(words.contains(u"кото"));
    // With its trailing CR LF, this item would need an empty line after the last word (two CR LFs
    // in a row), and the body has none.
    EXPECT_FALSE(words.contains(u"который\r\nтакже\r\n"));
    EXPECT_TRUE(words.contains(u"который\r\nтакже"));  // two whole lines in a row
    // text() keeps the body as given: 7 + 5 letters plus three CR LFs is 12 + 6 = 18 code units.
    EXPECT_EQ(words.text().size(), 18u);
}

TEST(ExceptionListMatch, SameAnswersAsSearchingTheText) {
    // The line index must agree with a plain search for CR LF item CR LF.
    const std::u16string text = u"хвост\r\n\r\nа\r\n с пробелом \r\nб\r\r\n\nв\r\nконец";
    const pipeline::ExceptionList list(text);
    for (std::u16string item : {u"хвост", u"", u"а", u" с пробелом ", u"с пробелом", u"б\r", u"\nв",
                                u"в", u"конец", u"б"}) {
        // The expected answer comes from the rule the index must copy: an item is contained
        // exactly when CR LF, item, CR LF occurs in the text.
        const bool expected = text.find(u"\r\n" + item + u"\r\n") != std::u16string::npos;
        EXPECT_EQ(list.contains(item), expected) << pipeline::toUtf8(item);
    }
    // A default list has no text at all, so not even the empty item matches.
    EXPECT_FALSE(pipeline::ExceptionList().contains(u""));
}

TEST(ExceptionListMatch, ManyLinesWithSharedPrefixesAndRepeats) {
    // Lines that are prefixes of one another, repeats and an empty line, in no order: the
    // index must find each of them and nothing in between.
    std::u16string text = u"\r\n";
    std::vector<std::u16string> lines;
    for (int i = 0; i < 300; ++i) {
        // 37 and 101 share no factor, so i = 0..100 gives each of 0..100 once and the rest repeat;
        // i = 3 gives 111 mod 101 = 10. That makes lines like дом1, дом10 and дом100 prefixes of
        // one another.
        const std::u16string line = u"дом" + pipeline::toUtf16(std::to_string((i * 37) % 101));
        lines.push_back(line);
        text += line + u"\r\n";
    }
    // Adds two prefixes of "дом" with an empty line between them; "дом" itself never becomes a
    // line.
    text += u"д\r\n\r\nдо\r\n";
    const pipeline::ExceptionList list(text);
    // The numbers stop at 100, so "дом101" and "дом1000" never occur, and neither does a case
    // change, a cut first letter or a trailing blank.
    for (std::u16string item : {u"д", u"до", u"дом", u"дом0", u"дом100", u"дом101", u"дом1000",
                                u"Дом1", u"ом1", u"дом1 "}) {
        const bool expected = text.find(u"\r\n" + item + u"\r\n") != std::u16string::npos;
        EXPECT_EQ(list.contains(item), expected) << pipeline::toUtf8(item);
    }
    for (const std::u16string& line : lines) EXPECT_TRUE(list.contains(line));

    // The list is moved into the run: it must answer the same afterwards, short text or long.
    for (const std::u16string& small : {std::u16string(u"\r\nаб\r\n"), text}) {
        pipeline::ExceptionList original(small);
        const pipeline::ExceptionList moved(std::move(original));
        // "дом50" is in the long text because i = 15 gives 15 × 37 = 555, and 555 mod 101 = 50.
        EXPECT_TRUE(moved.contains(small == text ? u"дом50" : u"аб"));
        // Only a prefix in both texts, never a whole line, so it must stay false after the move
        // too.
        EXPECT_FALSE(moved.contains(u"дом"));
    }
}

// LoadExceptionList on a file: the questions asked and what the run goes on with.
struct LoadCase {
    const char* name;
    std::string bytes;  // the file's bytes; "<none>": no file at all
    BuildMode mode;
    // Replies the host gives, in order, one for each question asked.
    std::vector<Answer> answers;
    // The test appends the fixed closing question to each of these.
    std::vector<std::string> questions;  // first sentences
    // Whether LoadExceptionList returns a list at all.
    bool goesOn;
    // The text of the list that is returned: the cut section body.
    std::u16string list;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadExceptionListCases : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadExceptionListCases, AsksAndCuts) {
    const LoadCase& c = GetParam();
    TempFolder folder;
    const std::string path =
        c.bytes == "<none>" ? folder.file("missing.txt") : folder.write("exc.txt", c.bytes);
    CallLog log;
    ScriptedHost host(log);
    host.answers.assign(c.answers.begin(), c.answers.end());

    const std::optional<pipeline::ExceptionList> list = pipeline::LoadExceptionList(host, path, c.mode);

    std::vector<std::string> expected;
    for (const std::string& q : c.questions)
        expected.push_back(q + "\r\rПродолжить без учета исключений?");
    EXPECT_EQ(host.messages, expected);
    // Every question must be asked as a warning: the rfind at position 0 checks that each logged
    // ask entry starts with that prefix.
    for (const std::string& entry : log.only({"ask"}))
        EXPECT_EQ(entry.rfind("ask:warning:", 0), 0u);
    // ASSERT, so that a missing list stops the test before it is read.
    ASSERT_EQ(list.has_value(), c.goesOn);
    if (list) {
        EXPECT_EQ(list->text(), c.list);
    }
}

// A missing-section question is this text followed by the mode's header in brackets and a full
// stop.
const std::string kNoSection = "В файле исключений не найдена секция ";

// An empty or blank file, even one with only a UTF-8 mark, is asked about first; going on then
// leads to the missing-section question, while a file of line ends alone is not empty. Headers
// match only in exact case and may sit inside a line. Words ends at the sentences header,
// sentences at the paragraphs header, and paragraphs run to the end. Lone CRs and LFs become CR
// LF, a CR LF is always appended, and bad bytes become U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadExceptionListCases,
    ::testing::Values(
        LoadCase{"MissingFileYes",
                 "<none>",
                 BuildMode::Words,
                 {Answer::Yes},
                 {"Не найден файл исключений."},
                 true,
                 u""},
        LoadCase{"MissingFileNo",
                 "<none>",
                 BuildMode::Words,
                 {Answer::No},
                 {"Не найден файл исключений."},
                 false,
                 u""},
        LoadCase{"EmptyFileYesThenMissingSection",
                 "",
                 BuildMode::Words,
                 {Answer::Yes, Answer::Yes},
                 {"Файл исключений пуст.", kNoSection + "[слова]."},
                 true,
                 u""},
        LoadCase{"EmptyFileNo",
                 "",
                 BuildMode::Words,
                 {Answer::No},
                 {"Файл исключений пуст."},
                 false,
                 u""},
        LoadCase{"SpacesOnlyIsEmpty",
                 "   ",
                 BuildMode::Paragraphs,
                 {Answer::Yes, Answer::No},
                 {"Файл исключений пуст.", kNoSection + "[абзацы]."},
                 false,
                 u""},
        LoadCase{"EmptyLinesAreNotEmpty",
                 "\r\n\r\n",
                 BuildMode::Sentences,
                 {Answer::Yes},
                 {kNoSection + "[предложения]."},
                 true,
                 u""},
        LoadCase{"HeaderInOtherCaseIsMissing",
                 cp1251("[Слова]\r\nдом\r\n[предложения]\r\n"),
                 BuildMode::Words,
                 {Answer::No},
                 {kNoSection + "[слова]."},
                 false,
                 u""},
        LoadCase{"EndingHeaderBeforeHeader",
                 cp1251("[предложения]\r\nа\r\n[слова]\r\nдом\r\n"),
                 BuildMode::Words,
                 {Answer::Yes},
                 {"В файле исключений не найден конец для секции [слова] ([предложения])."},
                 true,
                 u""},
        LoadCase{"SentencesWithoutEnd",
                 cp1251("[предложения]\r\nЭто.\r\n"),
                 BuildMode::Sentences,
                 {Answer::No},
                 {"В файле исключений не найден конец для секции [предложения] ([абзацы])."},
                 false,
                 u""},
        LoadCase{"ParagraphsRunToTheEnd",
                 cp1251("[абзацы]\r\nОдин\r\n[слова]\r\nдом\r\n[предложения]\r\n"),
                 BuildMode::Paragraphs,
                 {},
                 {},
                 true,
                 u"\r\nОдин\r\n[слова]\r\nдом\r\n[предложения]\r\n\r\n"},
        LoadCase{"HeaderInsideALine",
                 cp1251("x[слова]y\r\nдом\r\n[предложения]"),
                 BuildMode::Words,
                 {},
                 {},
                 true,
                 u"y\r\nдом\r\n"},
        LoadCase{"LastLineWithoutBreak",
                 cp1251("[абзацы]\r\nКонец"),
                 BuildMode::Paragraphs,
                 {},
                 {},
                 true,
                 u"\r\nКонец\r\n"},
        LoadCase{"Utf8WithBom",
                 "\xEF\xBB\xBF[слова]\r\nдом\r\n[предложения]\r\n",
                 BuildMode::Words,
                 {},
                 {},
                 true,
                 u"\r\nдом\r\n"},
        LoadCase{"Utf8BomThenSpacesIsEmpty",
                 "\xEF\xBB\xBF   ",
                 BuildMode::Paragraphs,
                 {Answer::Yes, Answer::No},
                 {"Файл исключений пуст.", kNoSection + "[абзацы]."},
                 false,
                 u""},
        LoadCase{"Utf8BomWithAnInvalidByteStaysUtf8",
                 "\xEF\xBB\xBF[слова]\r\nдом\xFF\r\nёж\r\n[предложения]\r\n",
                 BuildMode::Words,
                 {},
                 {},
                 true,
                 u"\r\nдом\uFFFD\r\nёж\r\n"},
        LoadCase{"Utf8WithoutBom",
                 "[слова]\nдом\nёж\n[предложения]\n",
                 BuildMode::Words,
                 {},
                 {},
                 true,
                 u"\r\nдом\r\nёж\r\n"},
        LoadCase{"Cp1251WithLoneLineFeeds",
                 cp1251("[слова]\nдом\r\nёж\n[предложения]\n"),
                 BuildMode::Words,
                 {},
                 {},
                 true,
                 u"\r\nдом\r\nёж\r\n"},
        LoadCase{"Cp1251WithLoneCarriageReturns",
                 cp1251("[слова]\rдом\r\nёж\r[предложения]\r[абзацы]\rКонец\r"),
                 BuildMode::Words,
                 {},
                 {},
                 true,
                 u"\r\nдом\r\nёж\r\n"},
        LoadCase{"LoneCarriageReturnEndsTheLastLine",
                 cp1251("[абзацы]\rОдин\rДва\r"),
                 BuildMode::Paragraphs,
                 {},
                 {},
                 true,
                 u"\r\nОдин\r\nДва\r\n\r\n"},
        LoadCase{"Utf16WordsWithBom",
                 utf16le(u"[слова]\r\nдом\r\nёж\r\n[предложения]\r\n"),
                 BuildMode::Words,
                 {},
                 {},
                 true,
                 u"\r\nдом\r\nёж\r\n"},
        LoadCase{"Utf16BigEndianWithBom",
                 utf16be(u"[слова]\nдом\n[предложения]"),
                 BuildMode::Words,
                 {},
                 {},
                 true,
                 u"\r\nдом\r\n"},
        LoadCase{"Utf16OddLastByte",
                 utf16le(u"[абзацы]\r\nдом") + "x",
                 BuildMode::Paragraphs,
                 {},
                 {},
                 true,
                 u"\r\nдом\uFFFD\r\n"},
        LoadCase{"Cp1251HeadersAsciiEntries",
                 "[\xF1\xEB\xEE\xE2\xE0]\r\nword\r\n[\xEF\xF0\xE5\xE4\xEB\xEE\xE6\xE5\xED\xE8\xFF]",
                 BuildMode::Words,
                 {},
                 {},
                 true,
                 u"\r\nword\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty path has a question of its own; going on gives an empty list, not none.
TEST(LoadExceptionList, EmptyPathAsksWhetherToGoOnWithout) {
    for (Answer answer : {Answer::Yes, Answer::No}) {
        CallLog log;
        ScriptedHost host(log);
        host.answers = {answer};
        const auto list = pipeline::LoadExceptionList(host, "", BuildMode::Words);
        EXPECT_EQ(host.messages,
                  std::vector<std::string>{
                      "Не задан файл исключений.\r\rПродолжить без учета исключений?"});
        EXPECT_EQ(list.has_value(), answer == Answer::Yes);
        if (list) {
            EXPECT_TRUE(list->empty());
        }
    }
}

TEST(LoadExceptionList, FolderAndHiddenFileCountAsMissing) {
    TempFolder folder;
    // The dot-named file holds a valid header, so only its name makes it count as missing.
    for (const std::string& path : {folder.path(), folder.write(".hidden.txt", "[слова]\r\n")}) {
        CallLog log;
        ScriptedHost host(log);
        host.answers = {Answer::No};
        EXPECT_FALSE(pipeline::LoadExceptionList(host, path, BuildMode::Words));
        EXPECT_EQ(host.messages.at(0),
                  "Не найден файл исключений.\r\rПродолжить без учета исключений?");
    }
}

// Read as an ordinary user: root reads through the permission bits.
TEST(LoadExceptionList, UnreadableFileGetsTheMissingFileQuestion) {
    TempFolder folder;
    const std::string path = folder.write("locked.txt", "[слова]\r\nдом\r\n[предложения]\r\n");
    // Clears every permission bit, so only an unprivileged reader is refused.
    std::filesystem::permissions(path, std::filesystem::perms::none);
    const testing_support::UnprivilegedRun loaded =
        testing_support::runUnprivileged(folder.path(), [&path] {
            CallLog log;
            ScriptedHost host(log);
            host.answers = {Answer::Yes};
            const auto list = pipeline::LoadExceptionList(host, path, BuildMode::Words);
            std::string seen;
            for (const std::string& message : host.messages) seen += message + "\n";
            // Tells the three outcomes apart: no list, an empty list, or a list with exceptions.
            return seen + (!list ? "stopped" : list->empty() ? "no exceptions" : "exceptions");
        });
    // If the unprivileged run could not happen, the test stops and reports why.
    ASSERT_TRUE(loaded.ran) << loaded.problem;
    EXPECT_EQ(loaded.output,
              "Не найден файл исключений.\r\rПродолжить без учета исключений?\nno exceptions");
}

}  // namespace

namespace {

TEST(LoadExceptionList, OversizedFileIsToldAsTooLarge) {
    TempFolder folder;
    // One byte over kMaxExceptionsFileBytes is enough to be refused; answering No then leaves no
    // list.
    const std::string path =
        folder.sized("huge.txt", static_cast<long>(pipeline::kMaxExceptionsFileBytes) + 1);
    CallLog log;
    ScriptedHost host(log);
    host.answers = {Answer::No};
    EXPECT_FALSE(pipeline::LoadExceptionList(host, path, BuildMode::Words));
    EXPECT_EQ(host.messages,
              std::vector<std::string>{"Файл исключений слишком велик (больше 256 МБ).\r\r"
                                       "Продолжить без учета исключений?"});
}

}  // namespace
