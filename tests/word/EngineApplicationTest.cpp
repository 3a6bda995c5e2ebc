// The engine's application and source documents, as the run sees them through the contract.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ResultTestSupport.h"
#include "word/Contract.h"
#include "word/EngineDocument.h"
#include "word/StoryBuilder.h"

namespace {

// Checks the engine's documents and application through the word contract. EngineDocument is built
// straight from a Story and a path, while startApplication yields an Application whose open and
// openAhead read files into Documents. A document answers name, contentEnd, characterCount and
// item cursors per Unit until close. After close, or after the application's quit, every call
// fails as an empty value instead of throwing. twoCellStory supplies one plain paragraph followed
// by a one-row table of two cells.
word::Story twoCellStory() {
    word::StoryBuilder builder;
    builder.appendUtf8("Первая строка.");
    builder.endParagraph();
    builder.beginTable();
    builder.appendUtf8("ячейка");
    builder.endCell();
    builder.appendUtf8("ещё");
    builder.endCell();
    builder.endRow();
    builder.endTable();
    return builder.finish();
}

// One case for DocumentNameTest: name labels the instantiated test, path goes to the
// EngineDocument constructor, and expected is what name() must return.
struct NameCase {
    const char* name;
    const char* path;
    std::u16string expected;
};

std::ostream& operator<<(std::ostream& out, const NameCase& c) { return out << c.name; }

// Only the part after the last forward slash is kept: a backslash is an ordinary character, a path
// ending in a slash gives an empty name, and the invalid UTF-8 byte 0xFF becomes U+FFFD.
const NameCase kNameCases[] = {
    {"InFolder", "/home/user/Документы/отчёт.docx", u"отчёт.docx"},
    {"NoFolder", "plain.doc", u"plain.doc"},
    {"BackslashIsPartOfTheName", "/tmp/a\\b.doc", u"a\\b.doc"},
    {"FolderOnly", "/tmp/", u""},
    {"BrokenUtf8", "/tmp/\xff.doc", u"\uFFFD.doc"},
};

class DocumentNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(DocumentNameTest, NameIsTheFileNameWithoutItsFolder) {
    word::EngineDocument document(word::Story{}, GetParam().path);
    EXPECT_EQ(document.name(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, DocumentNameTest, testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineDocument, ReportsItsStory) {
    word::EngineDocument document(twoCellStory(), "/x/doc.docx");
    // "Первая строка.\r" 15, "ячейка\r\a" 7, "ещё\r\a" 4, "\r\a" 1, "\r" 1
    EXPECT_EQ(document.contentEnd(), 28);
    // The expected count is built from the three texts alone, not from contentEnd, so paragraph,
    // cell and row marks add nothing to it.
    EXPECT_EQ(document.characterCount(), 13 + 6 + 3);

    auto paragraphs = document.items(word::Unit::Paragraphs);
    ASSERT_TRUE(paragraphs);
    // The first step lands on the plain paragraph and the second on the first cell, whose text
    // keeps its cell mark and ends at 15 + 7 = 22 inside one table.
    ASSERT_TRUE(paragraphs->next());
    ASSERT_TRUE(paragraphs->next());
    EXPECT_EQ(paragraphs->text(), u"ячейка\r\a");
    EXPECT_EQ(paragraphs->end(), 22);
    EXPECT_EQ(paragraphs->tableCount(), 1);

    for (word::Unit unit : {word::Unit::Words, word::Unit::Sentences}) {
        auto cursor = document.items(unit);
        ASSERT_TRUE(cursor);
        int32_t lastEnd = 0;
        while (cursor->next()) lastEnd = cursor->end().value_or(-1);
        EXPECT_EQ(lastEnd, 28);
    }
}

// The run closes each document and may still hold a cursor of it: everything fails as a
// value from then on, and nothing reads freed memory (checked under AddressSanitizer).
TEST(EngineDocument, ClosedDocumentFailsAsValues) {
    auto document = std::make_unique<word::EngineDocument>(twoCellStory(), "/x/doc.docx");
    auto cursor = document->items(word::Unit::Words);
    ASSERT_TRUE(cursor);
    ASSERT_TRUE(cursor->next());

    EXPECT_TRUE(document->close());
    // The second close reports false, so closing twice shows up as a value rather than an error.
    EXPECT_FALSE(document->close());
    EXPECT_FALSE(document->name());
    EXPECT_FALSE(document->contentEnd());
    EXPECT_FALSE(document->characterCount());
    EXPECT_FALSE(document->items(word::Unit::Paragraphs));

    EXPECT_FALSE(cursor->text());
    EXPECT_FALSE(cursor->end());
    EXPECT_FALSE(cursor->tableCount());
    EXPECT_FALSE(cursor->next());
    // The cursor still fails, not crashes, once reset has destroyed the document object it came
    // from.
    document.reset();
    EXPECT_FALSE(cursor->next());
}

TEST(EngineApplication, OpenFailsAsNullAndQuitEndsIt) {
    auto app = word::startApplication();
    ASSERT_TRUE(app);
    // A missing file and an empty path both give null.
    EXPECT_FALSE(app->open("/nonexistent/folder/missing.docx"));
    EXPECT_FALSE(app->open(""));

    EXPECT_TRUE(app->quit());
    EXPECT_FALSE(app->quit());
    // After quit even an existing file, the project's CMakeLists.txt, no longer opens, and no
    // result document can be added.
    EXPECT_FALSE(app->open(WORDSIEVE_SOURCE_DIR "/CMakeLists.txt"));
    EXPECT_FALSE(app->addResultDocument());
}

// Collects every paragraph's text in order; a failed items call leaves the list empty.
std::vector<std::u16string> paragraphsOf(word::Document& document) {
    std::vector<std::u16string> texts;
    auto items = document.items(word::Unit::Paragraphs);
    while (items && items->next()) texts.emplace_back(*items->text());
    return texts;
}

TEST(EngineApplication, DocumentReadAheadIsWhatOpenGives) {
    testing_support::ScratchFolder folder;
    const std::string path = folder.path() + "/текст.txt";
    std::ofstream(path) << "Первая строка.\nВторая строка.\n";
    auto app = word::startApplication();
    ASSERT_TRUE(app);

    // openAhead returns a PendingDocument at once; take hands over the Document it read, which
    // must match what open reads from the same two-line file.
    std::unique_ptr<word::PendingDocument> pending = app->openAhead(path, {});
    ASSERT_TRUE(pending);
    std::unique_ptr<word::Document> ahead = pending->take({});
    std::unique_ptr<word::Document> opened = app->open(path);
    ASSERT_TRUE(ahead);
    ASSERT_TRUE(opened);
    EXPECT_EQ(ahead->name(), u"текст.txt");
    EXPECT_EQ(paragraphsOf(*ahead), paragraphsOf(*opened));
    EXPECT_EQ(paragraphsOf(*ahead).size(), 2u);

    // A file that cannot be read comes back as null, as from open.
    pending = app->openAhead(folder.path() + "/нет.docx", {});
    // For an unreadable path openAhead itself still succeeds; the failure only shows when take
    // returns null.
    ASSERT_TRUE(pending);
    EXPECT_FALSE(pending->take({}));
    // Given up untaken: the thread is waited for and everything freed (the sanitizers watch).
    pending = app->openAhead(path, {});
    pending.reset();

    app->quit();
    EXPECT_FALSE(app->openAhead(path, {}));
}

}  // namespace

namespace {

// The engine's limits per source: past them a reader gives up (TooLarge) instead of filling
// the memory.
TEST(StoryLimits, TextAndParagraphsStopAtTheirLimits) {
    // The arguments are the text limit and the paragraph limit: seven characters stay within
    // eight, and two more pass it.
    word::StoryBuilder text(8, 100);
    text.appendUtf8("1234567");
    EXPECT_FALSE(text.overflowed());
    text.appendUtf8("89");
    EXPECT_TRUE(text.overflowed());

    word::StoryBuilder paragraphs(1000, 3);
    // Three paragraphs reach the limit of three without passing it; only the fourth sets
    // overflowed.
    for (int i = 0; i < 3; ++i) paragraphs.endParagraph();
    EXPECT_FALSE(paragraphs.overflowed());
    paragraphs.endParagraph();
    EXPECT_TRUE(paragraphs.overflowed());
    EXPECT_EQ(paragraphs.finish().paragraphs.size(), 3u) << "a refused Story stays well formed";

    EXPECT_EQ(word::StoryBuilder::kDefaultLimit, size_t{128} << 20);
    EXPECT_EQ(word::StoryBuilder::kDefaultParagraphLimit, size_t{16} << 20);
}

TEST(EngineApplication, FailedOpenSaysWhy) {
    // mkdtemp replaces the XXXXXX in place and creates the folder, so the template must be a
    // writable array.
    char folder[] = "/tmp/wordsieve-engine-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string broken = std::string(folder) + "/broken.docx";
    const std::string huge = std::string(folder) + "/huge.docx";
    // broken.docx holds only a zip local-header signature and two bytes, so it starts like a
    // package but cannot be read.
    std::ofstream(broken, std::ios::binary) << std::string("PK\x03\x04", 4) << "xx";
    std::ofstream(huge, std::ios::binary) << "x";
    // resize_file grows the one-byte file to 1 GiB plus one byte, the size that must be refused
    // with the message checked below.
    std::filesystem::resize_file(huge, (uintmax_t{1} << 30) + 1);

    const std::unique_ptr<word::Application> engine = word::startApplication();
    ASSERT_TRUE(engine);
    EXPECT_FALSE(engine->open(broken));
    EXPECT_FALSE(engine->lastOpenFailure().empty());
    EXPECT_FALSE(engine->open(huge));
    // rfind starting at position 0 can only match at the start, so this checks that the message
    // begins with the size refusal.
    EXPECT_EQ(engine->lastOpenFailure().rfind("документ слишком велик", 0), 0u)
        << engine->lastOpenFailure();
    std::filesystem::remove_all(folder);
}

}  // namespace
