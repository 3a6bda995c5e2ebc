// What reaches the terminal of a name or message: printable text as it is, everything that
// could drive the terminal or forge a line escaped.

#include <gtest/gtest.h>

#include "cli/TerminalText.h"

namespace {

struct EscapeCase {
    const char* name;
    std::string text;
    std::string shown;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class Escaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escaping, ControlsAreEscapedAsLsDoes) {
    // Printable text, Cyrillic and four-byte characters included, passes untouched. Bell, newline,
    // carriage return and tab get letter escapes, and a backslash is doubled. Other controls, and
    // each byte of a C1 control, an overlong form or invalid UTF-8, become three-digit octal
    // escapes.
    EXPECT_EQ(cli::escapedForTerminal(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Escaping,
    ::testing::Values(
        EscapeCase{"PlainAndCyrillic", "/tmp/Словарь ё 1.docx", "/tmp/Словарь ё 1.docx"},
        EscapeCase{"EscapeSequence", "a\x1b[2Jb", "a\\033[2Jb"},
        EscapeCase{"Bell", "a\x07", "a\\a"},
        EscapeCase{"LineBreaksAndTab", "a\nb\rc\td", "a\\nb\\rc\\td"},
        EscapeCase{"Backslash", "a\\b", "a\\\\b"},
        EscapeCase{"DeleteAndOtherControls", std::string("\x7f\x01\x1f", 3), "\\177\\001\\037"},
        EscapeCase{"C1ControlInUtf8", "a\xc2\x9b" "31m", "a\\302\\23331m"},
        EscapeCase{"BytesThatAreNotUtf8", "a\x9b\xff\xc3", "a\\233\\377\\303"},
        EscapeCase{"Overlong", "\xc0\xaf", "\\300\\257"},
        EscapeCase{"FourByteCharacter", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalLines, OwnLineBreaksStayOthersAreEscaped) {
    // The second argument is the message's own line break, and only that sequence becomes '\n'.
    // Any other CR or LF is escaped, so with "\r\n" given, a lone '\r' inside a path shows as \r.
    EXPECT_EQ(cli::linesForTerminal("Не найден файл источник \r/tmp/a\nb", "\r"),
              "Не найден файл источник \n/tmp/a\\nb");
    EXPECT_EQ(cli::linesForTerminal("Источники:\r\n/a\rb  (1)\r\nВсего", "\r\n"),
              "Источники:\n/a\\rb  (1)\nВсего");
}

}  // namespace
