// Words, sentences and paragraphs of small Stories, and the character statistics.

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <string>
#include <vector>

#include "word/segment/Segmenter.h"
#include "word/segment/StoryCursor.h"
#include "word/segment/WordCursor.h"
#include "word/Utf.h"
#include "word/StoryBuilder.h"

namespace {

using word::Story;
using word::Unit;

// Builds a Story from a compact layout: "\n" ends a paragraph, "{" and "}" open and close a
// table, "|" ends a cell, "#" ends a row; everything else is text (UTF-8).
Story storyOf(std::string_view layout) {
    word::StoryBuilder builder;
    std::string run;
    auto flush = [&] {
        builder.appendUtf8(run);
        run.clear();
    };
    for (char c : layout) {
        switch (c) {
            case '\n':
                flush();
                builder.endParagraph();
                break;
            case '{':
                flush();
                builder.beginTable();
                break;
            case '}':
                flush();
                builder.endTable();
                break;
            case '|':
                flush();
                builder.endCell();
                break;
            case '#':
                flush();
                builder.endRow();
                break;
            default:
                run.push_back(c);
        }
    }
    flush();
    return builder.finish();
}

std::string utf8(std::u16string_view text) { return word::toUtf8(text); }

struct Item {
    std::string text;
    int32_t end = 0;
    int32_t tables = 0;
};

// Walks every item, checking on the way what holds for any Story: the items cover the text
// in order without gaps, none is empty, and each end is the position after its text.
std::vector<Item> walk(const Story& story, Unit unit,
                       const word::WordEnds* wordsAhead = nullptr) {
    std::vector<Item> items;
    auto cursor = word::makeItemCursor(story, unit, wordsAhead);
    if (!cursor) {
        ADD_FAILURE() << "no cursor";
        return items;
    }
    EXPECT_FALSE(cursor->text().has_value()) << "an item before the first next()";
    size_t offset = 0;
    while (cursor->next()) {
        const auto text = cursor->text();
        const auto end = cursor->end();
        const auto tables = cursor->tableCount();
        if (!text || !end || !tables) {
            ADD_FAILURE() << "item " << items.size() << " fails";
            break;
        }
        EXPECT_FALSE(text->empty()) << "empty item after " << items.size();
        EXPECT_EQ(std::u16string_view(story.text).substr(offset, text->size()), *text)
            << "item " << items.size() << " is not the next piece of the text";
        offset += text->size();
        EXPECT_EQ(*end, story.positionAt(static_cast<uint32_t>(offset)));
        items.push_back({utf8(*text), *end, *tables});
    }
    EXPECT_EQ(offset, story.text.size()) << "the items do not reach the end of the text";
    EXPECT_FALSE(cursor->next()) << "a walk that ended goes on";
    EXPECT_FALSE(cursor->text().has_value());
    return items;
}

struct SegmentCase {
    const char* name;
    Unit unit;
    const char* layout;
    std::vector<std::string> texts;
    std::vector<int32_t> tables = {};  // empty: every item outside tables
};

std::ostream& operator<<(std::ostream& out, const SegmentCase& c) { return out << c.name; }

const SegmentCase kSegmentCases[] = {
    // Words
    {"WordsPunctuation",
     Unit::Words,
     "Привет, мир! (да)...\n",
     {"Привет", ", ", "мир", "! ", "(", "да", ")", ".", ".", ".", "\r"}},
    {"WordsHyphenJoined",
     Unit::Words,
     "кто-то из-за 1990-х Ростов-на-Дону во‐первых по‑русски\n",
     {"кто-то ", "из-за ", "1990-х ", "Ростов-на-Дону ", "во‐первых ", "по‑русски", "\r"}},
    {"WordsHyphenApart",
     Unit::Words,
     "а - б -в г- д--е ж-, -\n",
     {"а ", "- ", "б ", "-", "в ", "г", "- ", "д", "-", "-", "е ", "ж", "-", ", ", "-", "\r"}},
    {"WordsApostrophes",
     Unit::Words,
     "don't d’Артаньян 'quoted' students' 1'000\n",
     {"don't ", "d’Артаньян ", "'", "quoted", "' ", "students", "' ", "1", "'", "000", "\r"}},
    {"WordsNumbers",
     Unit::Words,
     "3.14 1,5 1.000.000 12:30 т.е. 3. x86 1;2\n",
     {"3.14 ", "1,5 ", "1.000.000 ", "12", ":", "30 ", "т", ".", "е", ". ", "3", ". ", "x86 ", "1",
      ";", "2", "\r"}},
    {"WordsGuillemets",
     Unit::Words,
     "«Война и мир» — роман\n",
     {"«", "Война ", "и ", "мир", "» ", "— ", "роман", "\r"}},
    {"WordsMarks",
     Unit::Words,
     "a\tb\vc\fd  \t e\x0e"
     "f\x1e"
     "g \x1e\n",
     {"a", "\t", "b", "\v", "c", "\f", "d  ", "\t ", "e", "\x0e", "f\x1eg ", "\x1e", "\r"}},
    {"WordsSpaces",
     Unit::Words,
     "  lead\u00A0nbsp  two\u2003x \n",
     {"  ", "lead", "\u00A0", "nbsp  ", "two", "\u2003", "x ", "\r"}},
    {"WordsInsideLetters",
     Unit::Words,
     "за́мок при\u00ADмер при\x1Fмер foo_bar a😀b\n",
     {"за́мок ", "при\u00ADмер ", "при\x1Fмер ", "foo", "_", "bar ", "a", "😀", "b", "\r"}},
    {"WordsEmptyParagraphs", Unit::Words, "\n\nx", {"\r", "\r", "x", "\r"}},
    {"WordsTable",
     Unit::Words,
     "{a b|c|#}x",
     {"a ", "b", "\r\a", "c", "\r\a", "\r\a", "x", "\r"},
     {1, 1, 1, 1, 1, 1, 0, 0}},
    {"WordsNestedTable",
     Unit::Words,
     "{a|{b|#}c|#}",
     {"a", "\r\a", "b", "\r\a", "\r\a", "c", "\r\a", "\r\a", "\r"},
     {1, 1, 2, 2, 2, 1, 1, 1, 0}},

    // Sentences
    {"SentencesTerminators",
     Unit::Sentences,
     "Привет. Как дела? Хорошо!\n",
     {"Привет. ", "Как дела? ", "Хорошо!\r"}},
    {"SentenceKeepsItsMark", Unit::Sentences, "Конец.\n", {"Конец.\r"}},
    {"SentencesKeepTrailingSpaces", Unit::Sentences, "Один.   Два.  \n", {"Один.   ", "Два.  \r"}},
    {"SentencesAbbreviations",
     Unit::Sentences,
     "Это т. е. пример. В г. Москве тоже.\n",
     {"Это т. е. пример. ", "В г. ", "Москве тоже.\r"}},
    {"SentencesEllipsisAndQuestions",
     Unit::Sentences,
     "Ну... Ладно. Ну… ладно! Что?! Да\n",
     {"Ну... ", "Ладно. ", "Ну… ладно! ", "Что?! ", "Да\r"}},
    {"SentencesQuotedEnd",
     Unit::Sentences,
     "Он сказал: «Да.» Потом ушёл.\n",
     {"Он сказал: «Да.» ", "Потом ушёл.\r"}},
    {"SentencesLineBreakIsSpace",
     Unit::Sentences,
     "Конец.\vНачало\vтут.\n",
     {"Конец.\v", "Начало\vтут.\r"}},
    {"SentencesNeverCrossParagraphs",
     Unit::Sentences,
     "Без точки\nДальше\n\n",
     {"Без точки\r", "Дальше\r", "\r"}},
    {"SentencesTable",
     Unit::Sentences,
     "{Первое. Второе.|Третье|#}\nx",
     {"Первое. ", "Второе.\r\a", "Третье\r\a", "\r\a", "\r", "x\r"},
     {1, 1, 1, 1, 0, 0}},

    // Paragraphs
    {"ParagraphsWithMarks",
     Unit::Paragraphs,
     "\tТекст\n\v\vab\n{a|{b|#}#}\n",
     {"\tТекст\r", "\v\vab\r", "a\r\a", "b\r\a", "\r\a", "\r\a", "\r"},
     {0, 0, 1, 2, 2, 1, 0}},
    {"ParagraphsTrailingText",
     Unit::Paragraphs,
     "Один. Два.\nпоследний",
     {"Один. Два.\r", "последний\r"}},
};

class SegmentTest : public testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentTest, ItemsInDocumentOrder) {
    const SegmentCase& c = GetParam();
    const Story story = storyOf(c.layout);
    const std::vector<Item> items = walk(story, c.unit);
    std::vector<std::string> texts;
    std::vector<int32_t> tables;
    for (const Item& item : items) {
        texts.push_back(item.text);
        tables.push_back(item.tables);
    }
    EXPECT_EQ(texts, c.texts);
    const std::vector<int32_t> expectedTables =
        c.tables.empty() ? std::vector<int32_t>(c.texts.size(), 0) : c.tables;
    EXPECT_EQ(tables, expectedTables);
}

INSTANTIATE_TEST_SUITE_P(Stories, SegmentTest, testing::ValuesIn(kSegmentCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<int32_t> endsOf(const Story& story, Unit unit) {
    std::vector<int32_t> ends;
    for (const Item& item : walk(story, unit)) ends.push_back(item.end);
    return ends;
}

// The optional the cursors' answers are made as, in a register: what the library's own is.
TEST(SegmentPositions, AnswersAreTheOptionalsTheySeemToBe) {
    for (const int32_t value : {0, 7, -1, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(word::registerOptional(true, value), std::optional<int32_t>(value));
        EXPECT_EQ(word::registerOptional(false, value), std::nullopt);
    }
}

// A cell or row mark is two characters of text but one position.
TEST(SegmentPositions, CellMarksCountOnce) {
    const Story story = storyOf("{ab|c|#}xy");
    EXPECT_EQ(story.end(), 9);
    EXPECT_EQ(endsOf(story, Unit::Paragraphs), (std::vector<int32_t>{3, 5, 6, 9}));
    EXPECT_EQ(endsOf(story, Unit::Sentences), (std::vector<int32_t>{3, 5, 6, 9}));
    EXPECT_EQ(endsOf(story, Unit::Words), (std::vector<int32_t>{2, 3, 4, 5, 6, 8, 9}));
}

// Readers build Stories from untrusted files; a Story whose spans disagree with its buffer
// must still give items inside the buffer.
TEST(SegmentMalformed, SpansOutsideTheBufferStayInside) {
    Story story;
    story.text = u"ab\rcd";
    story.paragraphs = {{0, 3, 0}, {3, 99, 1}, {50, 60, 0}, {2, 1, 0}};
    story.cellMarkOffsets = {1, 1, 40};
    for (Unit unit : {Unit::Words, Unit::Sentences, Unit::Paragraphs}) {
        auto cursor = word::makeItemCursor(story, unit);
        ASSERT_TRUE(cursor);
        const char16_t* first = story.text.data();
        const char16_t* last = first + story.text.size();
        int guard = 0;
        while (cursor->next() && ++guard < 100) {
            const auto text = cursor->text();
            ASSERT_TRUE(text);
            EXPECT_TRUE(text->data() >= first && text->data() + text->size() <= last);
            EXPECT_GE(*cursor->end(), 0);
        }
        EXPECT_LT(guard, 100) << "the walk does not end";
    }
}

// Long mixed text, the same every time.
std::string mixedLayout() {
    const char* pieces[] = {"Слово ", "кто-то", " - ",    "3.14",  ",",      "«",    "»",
                            "\t",     "\v",     "\u00A0", "don't", "😀",      "\x1f", "...",
                            "Да. ",   "Нет? ",  "  ",     "-",     "'",      "\n",   "{",
                            "|",      "#",      "}",      "а́",     "\u2019", "1,5",  "_",
                            "東京都に住んでいます", "ภาษาไทย", "  \u0301", " \u2003 ",
                            " \u3000", "  😀", " \u00A0 "};
    std::string layout;
    uint32_t seed = 12345;
    for (int i = 0; i < 4000; ++i) {
        seed = seed * 1103515245u + 12345u;
        layout += pieces[(seed >> 16) % std::size(pieces)];
    }
    return layout;
}

// Whatever the mix, items tile the text (checked inside walk) and words never hold a space
// before a letter.
TEST(SegmentMixed, ItemsCoverEveryCharacter) {
    const Story story = storyOf(mixedLayout());
    for (Unit unit : {Unit::Words, Unit::Sentences, Unit::Paragraphs}) {
        const std::vector<Item> items = walk(story, unit);
        EXPECT_FALSE(items.empty());
        if (unit != Unit::Words) continue;
        for (const Item& item : items) {
            const size_t space = item.text.find(' ');
            if (space != std::string::npos) {
                EXPECT_EQ(item.text.find_first_not_of(' ', space), std::string::npos)
                    << "space inside \"" << item.text << "\"";
            }
        }
    }
}

std::vector<std::string> textsOf(const std::vector<Item>& items) {
    std::vector<std::string> texts;
    for (const Item& item : items) texts.push_back(item.text + "@" + std::to_string(item.end));
    return texts;
}

// Words found ahead (on the reading thread) for the first paragraphs, or all of them, are
// replayed and the rest found in the walk: the items are those of a walk that finds them all.
TEST(SegmentAhead, ReplayedWordsAreTheWordsFound) {
    const Story story = storyOf(mixedLayout());
    ASSERT_GT(story.paragraphs.size(), 20u);
    const std::vector<std::string> expected = textsOf(walk(story, Unit::Words));
    const auto never = [] { return false; };
    for (const size_t paragraphs : {size_t{0}, size_t{1}, size_t{7}, story.paragraphs.size()}) {
        size_t started = 0;
        const auto enough = [&] { return started++ == paragraphs; };
        const std::optional<word::WordEnds> ends = word::WordCursor::findEnds(story, enough, never);
        ASSERT_TRUE(ends);
        EXPECT_EQ(textsOf(walk(story, Unit::Words, &*ends)), expected) << paragraphs;
    }
    // Ends found in another Story are no use here, even where they happen to fit.
    const Story other = storyOf("Другой текст, совсем другой.\nИ ещё один абзац\n");
    const std::optional<word::WordEnds> ends = word::WordCursor::findEnds(other, never, never);
    ASSERT_TRUE(ends);
    EXPECT_EQ(textsOf(walk(story, Unit::Words, &*ends)), expected);
    EXPECT_FALSE(word::WordCursor::findEnds(story, never, [] { return true; }));

    // Items of 255 characters and more are recorded at length.
    const Story longWords = storyOf(std::string(254, 'a') + " " + std::string(255, 'b') + " " +
                                    std::string(70000, 'c') + "\nx y\n");
    const std::optional<word::WordEnds> longEnds =
        word::WordCursor::findEnds(longWords, never, never);
    ASSERT_TRUE(longEnds);
    EXPECT_EQ(textsOf(walk(longWords, Unit::Words, &*longEnds)),
              textsOf(walk(longWords, Unit::Words)));
}

// The shortcut past ICU, and the spaces after a segment told to it, give ICU's own items.
TEST(SegmentShortcut, GivesTheItemsIcuGives) {
    const Story story = storyOf(mixedLayout());
    auto itemsOf = [&](word::ParagraphBreaks::Kind kind) {
        word::WordCursor cursor(story, nullptr, kind);
        std::vector<std::string> items;
        while (cursor.next()) items.push_back(utf8(*cursor.text()) + "@" + std::to_string(*cursor.end()));
        return items;
    };
    const std::vector<std::string> icu = itemsOf(word::ParagraphBreaks::Kind::WordsIcuOnly);
    ASSERT_GT(icu.size(), 1000u);
    EXPECT_EQ(itemsOf(word::ParagraphBreaks::Kind::Words), icu);
}

struct CountCase {
    const char* name;
    const char* layout;
    int64_t count;
};

std::ostream& operator<<(std::ostream& out, const CountCase& c) { return out << c.name; }

const CountCase kCountCases[] = {
    {"EmptyStory", "", 0},
    {"LettersAndPunctuation", "Привет, мир!\n", 11},
    {"WhiteSpaceAndMarksLeftOut", "\t\v\f a\u00A0b\u2003c\x1e\x1f\x02\x01\n", 3},
    {"CellMarksLeftOut", "{a|b|#}", 2},
    {"SurrogatePairIsOne", "😀x", 2},
    {"CombiningMarkCounts", "а́", 2},
};

class CountTest : public testing::TestWithParam<CountCase> {};

TEST_P(CountTest, CountsCharacters) {
    EXPECT_EQ(word::countCharacters(storyOf(GetParam().layout)), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Stories, CountTest, testing::ValuesIn(kCountCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Long text is counted in blocks: a pair across a block's edge is still one character, a lone
// half next to it still one, and a block with one rare character is counted in full.
TEST(CountCharacters, PairsAndLoneHalvesAtBlockEdges) {
    const std::u16string pair = u"\U0001F600";
    const std::u16string lead(1, char16_t(0xD83D));
    const std::u16string trail(1, char16_t(0xDE00));
    word::Story story;
    story.text = std::u16string(63, u'я') + pair + std::u16string(63, u'b') + lead + pair +
                 trail + std::u16string(61, u' ') + lead + u"\u00A0\u2014z";
    // 63 + 1 + 63 + 1 + 1 + 1 (the trail) + 0 (spaces) + 1 + 0 (no-break space) + 1 + 1
    EXPECT_EQ(word::countCharacters(story), 133);
}

// Every character of the Basic Multilingual Plane, in blocks of one kind and next to others:
// counted as ICU's properties say (no control character, no white space).
TEST(CountCharacters, EveryCharacterAsIcuClassesIt) {
    word::Story next;
    word::Story amongLetters;
    int64_t expected = 0;
    for (UChar32 c = 0; c < 0x10000; ++c) {
        if (U_IS_SURROGATE(c)) continue;
        next.text.push_back(static_cast<char16_t>(c));
        amongLetters.text += std::u16string(63, u'я');
        amongLetters.text.push_back(static_cast<char16_t>(c));
        if (u_charType(c) != U_CONTROL_CHAR && !u_isUWhiteSpace(c)) ++expected;
    }
    EXPECT_EQ(word::countCharacters(next), expected);
    EXPECT_EQ(word::countCharacters(amongLetters), expected + 63 * (0x10000 - 0x800));
}

}  // namespace
