// Word binary documents built in memory: text pieces, tables, fields, story limits, Word 6/95
// code pages, and the reasons given for files that cannot be read.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "word/CfbFixture.h"
#include "word/formats/Readers.h"

namespace {

using namespace testing_support;
using word::ReadFailure;
using word::ReadResult;

std::string utf8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x20 || c == '\\') {
            out += "\\x" + std::to_string(c) + ";";
        } else if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out += "\\u" + std::to_string(c) + ";";
        }
    }
    return out;
}

// Gives one table depth per paragraph, in Story order.
std::vector<uint16_t> depths(const word::Story& story) {
    std::vector<uint16_t> out;
    for (const auto& p : story.paragraphs) out.push_back(p.tableDepth);
    return out;
}

// The middle field chooses 8-bit (true) or UTF-16 storage. The last field is the piece's property
// modifier: 0 here, set by the row-mark cases below.
Piece text8(std::u16string s) { return {std::move(s), true, 0}; }
Piece text16(std::u16string s) { return {std::move(s), false, 0}; }

// kInTable puts a paragraph in a table; kRowEnd also marks it as the mark that ends a row.
const std::string kInTable = flagSprm(0x2416);
const std::string kRowEnd = flagSprm(0x2416) + flagSprm(0x2417);

// build makes the bytes only when the test runs, and name becomes the test's name.
struct ReadCase {
    std::string name;
    std::function<CfbLayout()> build;
    std::u16string text;           // the Story's whole buffer
    std::vector<uint16_t> depths;  // per paragraph; empty: all outside tables
};

std::vector<ReadCase> readCases() {
    return {
        {"EightBitAndUtf16Pieces",
         [] {
             // 0x93/0x94 are cp1252 quotes, 0x81 is undefined there and kept as is.
             return Word97Doc{{text8(u"Say \x93hi\x94\x81 "), text16(u"мир\r")}}.build();
         },
         u"Say \u201Chi\u201D\x81 мир\r",
         {}},
        {"PiecesStoredOutOfOrder",
         [] {
             Word97Doc d{{text8(u"one "), text16(u"two "), text8(u"three\r")}};
             // Pieces are stored in the order 2, 0, 1, yet the text must come out in piece-table
             // order.
             d.storageOrder = {2, 0, 1};
             return d.build();
         },
         u"one two three\r",
         {}},
        {"TableWithTwoCellsAndRowMark",
         [] {
             Word97Doc d{{text16(u"Before\rA\aB\a\aAfter\r")}};
             // Paragraphs 1 to 3 are "A\a", "B\a" and the lone "\a"; each of their marks comes out
             // as "\r\a", while Before and After stay at depth 0.
             d.paragraphs = {{1, kInTable}, {2, kInTable}, {3, kRowEnd}};
             return d.build();
         },
         u"Before\rA\r\aB\r\a\r\aAfter\r",
         {0, 1, 1, 1, 0}},
        {"CellWithTwoParagraphs",
         [] {
             Word97Doc d{{text16(u"A1\rA2\a\a")}};
             // The text ends on a row mark, so the reader adds a fourth paragraph, a depth-0 "\r".
             d.paragraphs = {{0, kInTable}, {1, kInTable}, {2, kRowEnd}};
             return d.build();
         },
         u"A1\rA2\r\a\r\a\r",
         {1, 1, 1, 0}},
        {"NestedCellsEndWithParagraphMarks",
         [] {
             Word97Doc d{{text16(u"in1\rin2\r\router\a\a")}};
             const std::string inner = kInTable + itapSprm(2);
             // 0x244B on the marks of paragraphs 0 and 1 ends an inner cell, and 0x244C on
             // paragraph 2 ends an inner row. Those \r marks come out as "\r\a", like the outer
             // cells' \a.
             d.paragraphs = {{0, inner + flagSprm(0x244B)},
                             {1, inner + flagSprm(0x244B)},
                             {2, inner + flagSprm(0x244C)},
                             {3, kInTable + itapSprm(1)},
                             {4, kRowEnd + itapSprm(1)}};
             return d.build();
         },
         u"in1\r\ain2\r\a\r\aouter\r\a\r\a\r",
         {2, 2, 2, 1, 1, 0}},
        {"RowMarkFromPiecePropertyBlock",
         [] {
             // Fast-saved files may carry paragraph properties on the piece instead of a page.
             Word97Doc d{{text16(u"A\a"), {u"\a", false, 1}, text16(u"x\r")}};
             // Only paragraph 0 has properties on a page; the lone "\a" in the middle piece gets
             // kRowEnd from propertyBlocks through its modifier of 1.
             d.paragraphs = {{0, kInTable}};
             d.propertyBlocks = {kRowEnd};
             return d.build();
         },
         u"A\r\a\r\ax\r",
         {1, 1, 0}},
        {"RowMarkFromSimplePieceModifier",
         [] {
             // The simple form: property 0x19 (row end) with value 1 on the row mark's piece.
             Word97Doc d{{text16(u"A\a"), {u"\a", false, (0x19 << 1) | (1 << 8)}, text16(u"x\r")}};
             // Its modifier above is 0x32 | 0x100 = 0x132: the property number shifted left one
             // bit, with the value in the high byte.
             d.paragraphs = {{0, kInTable}};
             return d.build();
         },
         u"A\r\a\r\ax\r",
         {1, 1, 0}},
        {"FieldsKeepOnlyTheirResult",
         [] {
             // PAGE keeps its result 7. In A, the nested B lies in the code part and goes with it,
             // leaving R. TC has no separator, so nothing of it stays between the brackets.
             return Word97Doc{{text16(u"Page \x13 PAGE \x14"
                                      u"7\x15, "
                                      u"\x13 A \x13 B \x14x\x15 \x14R\x15, "
                                      u"[\x13 TC entry \x15]\r")}}
                 .build();
         },
         u"Page 7, R, []\r",
         {}},
        {"FieldTableSaysWhichCharactersAreMarks",
         [] {
             // The begin mark's character is lost (a space in its place), an unlisted 21 stands in
             // the text: the field table still tells where the field is.
             Word97Doc d{{text16(u"See  HYPERLINK \\l \"top\"\x14here\x15 now\x15.\r")}};
             // Position 4 is the second space after "See", 23 is the \x14 and 28 is the first
             // \x15; the unlisted \x15 at 33 is also left out of the text.
             d.fieldTable = {{4, 0x13}, {23, 0x14}, {28, 0x15}};
             return d.build();
         },
         u"See here now.\r",
         {}},
        {"FieldCodeLeftOpenEndsWithItsParagraph",
         [] {
             // The two begin marks' codes run into the \r, which ends them and is kept; after
             // next, a field whose end never comes still shows its result y.
             return Word97Doc{{text16(u"a\x13 PAGE \x13 REF b\rnext\x13 X \x14y\rz\r")}}.build();
         },
         u"a\rnexty\rz\r",
         {}},
        {"MainStoryEndsAtCcpText",
         [] {
             Word97Doc d{{text8(u"Main text\r"), text8(u"Footnote text\r")}};
             // 10 is the length of "Main text\r" (9 characters and the mark), so the second piece
             // is left out.
             d.ccpText = 10;
             return d.build();
         },
         u"Main text\r",
         {}},
        {"SpecialCharacters",
         [] {
             // Every control here passes through except \x08 and \x03, which vanish, so
             // "k\x08l\x03m" reads "klm".
             return Word97Doc{{text16(u"a\tb\x0B"
                                      u"c\x0C"
                                      u"d\x0E"
                                      u"e\x1E"
                                      u"f\x1F"
                                      u"g\xA0"
                                      u"h\x02"
                                      u"i\x05"
                                      u"j\x01"
                                      u"k\x08l\x03m\r")}}
                 .build();
         },
         u"a\tb\x0B"
         u"c\x0C"
         u"d\x0E"
         u"e\x1E"
         u"f\x1F"
         u"g\xA0"
         u"h\x02"
         u"i\x05"
         u"j\x01"
         u"klm\r",
         {}},
        {"LowerCaseStreamNames",
         [] {
             Word97Doc d{{text8(u"lower\r")}};
             // Both stream names end up in lower case (this one here, WordDocument through the
             // loop below), and the reader must still find them.
             d.tableName = "1table";
             CfbLayout layout = d.build();
             // Rename WordDocument in place: same length, so only the characters change.
             const std::string lower = "worddocument";
             // Directory names are UTF-16, so letter i goes at byte 2 * i of the entry.
             for (size_t i = 0; i < lower.size(); ++i) {
                 putU16(layout.bytes, layout.entryOffset("WordDocument") + 2 * i,
                        static_cast<uint8_t>(lower[i]));
             }
             return layout;
         },
         u"lower\r",
         {}},
        {"LargeStreamsOutsideTheMiniStream",
         [] {
             // At two bytes a character, the stream is far over 4096 bytes, the size below which a
             // compound file keeps a stream in its mini stream.
             std::u16string big(3000, u'x');
             return Word97Doc{{text16(big + u"\r")}}.build();
         },
         std::u16string(3000, u'x') + u"\r",
         {}},
        {"Version4CompoundFile",
         [] {
             Word97Doc d{{text16(std::u16string(2500, u'v') + u"\r"), text8(u"small\r")}};
             // A shift of 12 gives 4096-byte sectors, the version 4 layout.
             d.sectorShift = 12;
             return d.build();
         },
         std::u16string(2500, u'v') + u"\rsmall\r",
         {}},
        {"Word6CyrillicFromFontCharset",
         [] {
             Word6Doc d;
             d.text = "\xcf\xf0\xe8\xe2\xe5\xf2\r";  // "Привет" in cp1251
             // Charset 204 is the Windows Cyrillic set, so the bytes read as cp1251.
             d.fontCharset = 204;
             return d.build();
         },
         u"Привет\r",
         {}},
        {"Word6WesternWithoutCyrillicFont",
         [] {
             Word6Doc d;
             // With no charset given, 0xE9 is read as é.
             d.text = "caf\xe9\r";
             return d.build();
         },
         u"café\r",
         {}},
        {"Word6CodePageOfEachRunsFont",
         [] {
             // Czech in a font of the Eastern European set, then Russian in a Cyrillic font,
             // then text in no font at all, which takes the language's code page (Greek).
             Word6Doc d;
             d.text = "p\xf8" "ed \xcf\xf0\xe8 \xe1\r";
             // The three runs start at characters 0, 5 and 9, where "před ", "При " and "α" begin
             // in the expected text.
             d.moreFonts = {238, 204, 1};
             d.characterRuns = {{0, std::string("\x5d\x02\x00", 3)},
                                {5, std::string("\x5d\x03\x00", 3)},
                                {9, std::string("\x5d\x04\x00\x61\x08\x04", 6)}};
             return d.build();
         },
         u"před При α\r",
         {}},
        {"Word6WrittenOnAMacintosh",
         [] {
             Word6Doc d;
             d.text = "donn\x8e" "es l\xd5" "auteur\r";
             // characterSet 256 marks a Macintosh file; the expected text shows 0x8E read as é and
             // 0xD5 as ’.
             d.characterSet = 256;
             return d.build();
         },
         u"données l’auteur\r",
         {}},
        {"Word6RussianFontOnAMacintosh",
         [] {
             Word6Doc d;
             d.text = "\x8f\xf0\xe8\r";  // "При" in Mac Cyrillic
             d.fontCharset = 204;
             d.characterSet = 256;
             // The Macintosh set and the Cyrillic font together decide the code page, here Mac
             // Cyrillic.
             d.characterRuns = {{0, std::string("\x5d\x01\x00", 3)}};
             return d.build();
         },
         u"При\r",
         {}},
        {"DropCapBeginsTheNextParagraph",
         [] {
             // The letter in its frame, then the rest of the word in the next paragraph.
             Word97Doc d{{text16(u"W\rord one\rtwo\r")}};
             // Paragraph 0, "W\r", carries property 0x442C; its mark is dropped, so W joins "ord
             // one".
             d.paragraphs = {{0, sprm(0x442C, std::string("\x1A\x00", 2))}};
             return d.build();
         },
         u"Word one\rtwo\r",
         {}},
        {"InsertedSymbolsShowTheirSigns",
         [] {
             // Insert -> Symbol leaves "(" in the text and the symbol in the run's properties.
             Word97Doc d{{text16(u"15 (g/mL a(b\r")}};
             d.fonts = {u"Times New Roman", u"Symbol", u"Wingdings"};
             // The runs at 3 and 10 each cover one "(". The first two bytes of 0x6A09's value give
             // the font's index in d.fonts (1, then 2), and the rest give the symbol. Symbol's
             // comes out as μ; Wingdings' gives nothing.
             d.characterRuns = {{0, ""},
                                {3, sprm(0x6A09, std::string("\x01\x00\x6D\xF0", 4))},
                                {4, ""},
                                {10, sprm(0x6A09, std::string("\x02\x00\xE0\xF0", 4))},
                                {11, ""}};
             return d.build();
         },
         u"15 μg/mL ab\r",
         {}},
        {"TextInSymbolFonts",
         [] {
             Word97Doc d{{text16(u"\uF061\uF062 x \uF0E0y\r")}};
             d.fonts = {u"Times New Roman", u"Symbol", u"Wingdings"};
             // Characters 0–1, in font 1 (Symbol), read as αβ; character 5, in Wingdings,
             // vanishes. The runs at 2 and 6 set no font.
             d.characterRuns = {{0, sprm(0x4A4F, std::string("\x01\x00", 2))},
                                {2, ""},
                                {5, sprm(0x4A4F, std::string("\x02\x00", 2))},
                                {6, ""}};
             return d.build();
         },
         u"αβ x y\r",
         {}},
        {"Word6SymbolFont",
         [] {
             Word6Doc d;
             d.text = "a\xb1" "b\r";  // "±" in the Symbol font, which is font 0
             // Only character 1, byte 0xB1, gets font 0, and it comes out as ±.
             d.characterRuns = {{0, ""}, {1, std::string("\x5d\x00\x00", 3)}, {2, ""}};
             return d.build();
         },
         u"a±b\r",
         {}},
        {"Word6Table",
         [] {
             Word6Doc d;
             d.text = "A\aB\a\aend\r";
             // Word 6 uses one-byte property codes: 0x18 with 1 puts a paragraph in a table, and
             // 0x19 with 1 adds the row end, giving the same shape as the Word 97 table case.
             d.paragraphs = {{0, "\x18\x01"}, {1, "\x18\x01"}, {2, "\x18\x01\x19\x01"}};
             return d.build();
         },
         u"A\r\aB\r\a\r\aend\r",
         {1, 1, 1, 0}},
    };
}

class DocReadTest : public ::testing::TestWithParam<ReadCase> {};

// Text is compared through utf8, so a difference shows escaped characters.
TEST_P(DocReadTest, BuildsTheMainStory) {
    const ReadCase& c = GetParam();
    ReadResult r = word::readDoc(c.build().bytes);
    ASSERT_TRUE(r.story) << r.detail;
    EXPECT_EQ(utf8(r.story->text), utf8(c.text));
    std::vector<uint16_t> expected = c.depths;
    // With no depths given, the expected list takes the Story's own paragraph count, so only the
    // depth of 0 is checked, not the count.
    if (expected.empty()) expected.assign(r.story->paragraphs.size(), 0);
    EXPECT_EQ(depths(*r.story), expected);
}

// Case names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Doc, DocReadTest, ::testing::ValuesIn(readCases()),
                         [](const auto& info) { return info.param.name; });

// build gives raw file bytes. reason must appear somewhere in the detail.
struct FailureCase {
    std::string name;
    std::function<std::string()> build;
    ReadFailure failure;
    std::string reason;  // part of the English detail, to tell apart failures of one kind
};

// 5000 UTF-16 characters put WordDocument in regular sectors over a chain of several links, which
// the FAT cases below patch.
CfbLayout bigDocument() { return Word97Doc{{text16(std::u16string(5000, u'y') + u"\r")}}.build(); }

std::vector<FailureCase> failureCases() {
    return {
        {"PlainText", [] { return std::string("just some text, not a document"); },
         ReadFailure::NotThisFormat, "not a compound file"},
        {"Word2Document", [] { return std::string("\xDB\xA5\x2D\x00\x00\x00\x09\x04", 8); },
         ReadFailure::NotThisFormat, "Word 2"},
        {"CompoundFileWithoutWordDocument",
         [] {
             return writeCompoundFile({{"Workbook", std::string(100, 'w')}}).bytes;
         },
         ReadFailure::NotThisFormat, "without a Word document"},
        {"EncryptedPackage",
         [] {
             // These two streams alone make the file count as encrypted, with no WordDocument
             // stream present.
             return writeCompoundFile({{"EncryptionInfo", std::string(200, 'i')},
                                       {"EncryptedPackage", std::string(5000, 'p')}})
                 .bytes;
         },
         ReadFailure::Encrypted, "encrypted"},
        {"EncryptedFlag",
         [] {
             Word97Doc d{{text8(u"secret\r")}};
             // Bit 0x0100 of the document's flags makes the reader refuse it for a password; the
             // Word 6 case sets the same bit.
             d.flags |= 0x0100;
             return d.build().bytes;
         },
         ReadFailure::Encrypted, "password"},
        {"Word6EncryptedFlag",
         [] {
             Word6Doc d;
             d.text = "secret\r";
             d.flags = 0x0100;
             return d.build().bytes;
         },
         ReadFailure::Encrypted, "password"},
        {"MissingTableStream",
         [] {
             Word97Doc d{{text8(u"text\r")}};
             d.tableName = "0Table";  // the flags still name 1Table
             return d.build().bytes;
         },
         ReadFailure::Malformed, "missing 1Table"},
        {"UnknownSignature",
         [] {
             // A WordDocument stream of 2000 'z' bytes whose start matches no known signature.
             return writeCompoundFile({{"WordDocument", std::string(2000, 'z')}}).bytes;
         },
         ReadFailure::Malformed, "signature"},
        {"WrongByteOrderMark",
         [] {
             CfbLayout layout = bigDocument();
             // Offset 0x1C holds the header's byte order mark, written here swapped from the
             // 0xFFFE the format requires.
             putU16(layout.bytes, 0x1C, 0xFEFF);
             return layout.bytes;
         },
         ReadFailure::Malformed, "byte order mark"},
        {"UnsupportedSectorSize",
         [] {
             CfbLayout layout = bigDocument();
             // Offset 0x1E holds the sector shift; 10 would mean 1024-byte sectors.
             putU16(layout.bytes, 0x1E, 10);
             return layout.bytes;
         },
         ReadFailure::Malformed, "unsupported sector size"},
        {"NoRootEntry",
         [] {
             CfbLayout layout = bigDocument();
             // Byte 0x42 of the first directory entry is its type; 1 turns it into a storage, so
             // no entry is the root.
             layout.bytes[layout.sectorOffset(layout.directorySector) + 0x42] = 1;  // a storage
             return layout.bytes;
         },
         ReadFailure::Malformed, "no root entry"},
        {"MiniSectorOutsideItsStream",
         [] {
             // A 250-byte stream in four mini sectors; the root entry cuts the mini stream to
             // 230 bytes, so the stream's last mini sector runs past its end.
             CfbLayout layout = writeCompoundFile({{"WordDocument", std::string(250, 'w')}});
             // 250 bytes take four 64-byte mini sectors, up to byte 256; a mini stream size of 230
             // cuts into the fourth, which starts at 192.
             putU32(layout.bytes, layout.sectorOffset(layout.directorySector) + 0x78, 230);
             return layout.bytes;
         },
         ReadFailure::Malformed, "mini sector outside the mini stream"},
        {"CyclicFatChain",
         [] {
             CfbLayout layout = bigDocument();
             const uint32_t start = layout.startSector.at("WordDocument");
             // Sector start + 2 now links back to start + 1, so the chain circles between them.
             putU32(layout.bytes, layout.fatEntryOffset(start + 2), start + 1);
             return layout.bytes;
         },
         ReadFailure::Malformed, "chain loops"},
        {"SectorNumberOutOfRange",
         [] {
             CfbLayout layout = bigDocument();
             // The first link of WordDocument's chain now names a sector far past the file's end.
             putU32(layout.bytes, layout.fatEntryOffset(layout.startSector.at("WordDocument")),
                    0x00FFFFFF);
             return layout.bytes;
         },
         ReadFailure::Malformed, "out of range"},
        {"ChainEndsEarly",
         [] {
             CfbLayout layout = bigDocument();
             // Ending the chain after its first sector leaves it shorter than the stream's
             // recorded size.
             putU32(layout.bytes, layout.fatEntryOffset(layout.startSector.at("WordDocument")),
                    kEndOfChain);
             return layout.bytes;
         },
         ReadFailure::Malformed, "ends before"},
        {"HugeStreamSize",
         [] {
             CfbLayout layout = bigDocument();
             // This size is reported as too large rather than truncated, so the size limit is
             // checked before the file's length.
             putU32(layout.bytes, layout.entryOffset("WordDocument") + 0x78, 0xFFFFFFF0);
             return layout.bytes;
         },
         ReadFailure::TooLarge, "too large"},
        {"StreamLargerThanTheFile",
         [] {
             CfbLayout layout = bigDocument();
             // 100u << 20 bytes (100 MiB) is under the size limit but beyond the file, hence
             // Truncated.
             putU32(layout.bytes, layout.entryOffset("WordDocument") + 0x78, 100u << 20);
             return layout.bytes;
         },
         ReadFailure::Truncated, "larger than the file"},
        {"CyclicMiniChain",
         [] {
             // The table stream is small, so it lives in the mini stream; loop its chain.
             CfbLayout layout = Word97Doc{{text16(std::u16string(200, u'm') + u"\r")}}.build();
             const size_t miniFat = layout.sectorOffset(layout.miniFatSector);
             // Offset 0x74 of the entry is its starting sector, here a mini sector.
             const uint32_t start = getU32(layout.bytes, layout.entryOffset("WordDocument") + 0x74);
             // Mini FAT entries are 4 bytes each; entry start + 1 now points back to start.
             putU32(layout.bytes, miniFat + 4 * (start + 1), start);
             return layout.bytes;
         },
         ReadFailure::Malformed, "chain loops"},
        {"CyclicDirectoryTree",
         [] {
             CfbLayout layout = bigDocument();
             // Offset 0x48 is the entry's right sibling; pointing 1Table's at WordDocument makes
             // the walk return to an entry it has already visited.
             putU32(layout.bytes, layout.entryOffset("1Table") + 0x48,
                    layout.entryIndex.at("WordDocument"));
             return layout.bytes;
         },
         ReadFailure::Malformed, "tree loops"},
        {"DifatChainLoops",
         [] {
             // 109 FAT sectors in the header, then a DIFAT sector that names itself as the next.
             CfbLayout layout = writeCompoundFile({{"Pad", std::string(300 * 512, '\xFF')}});
             // Pad's 300 sectors give room to overwrite; its sector 10 becomes the DIFAT sector.
             const uint32_t difat = layout.startSector.at("Pad") + 10;
             // The last four bytes of a 512-byte sector name the next DIFAT sector; here that is
             // the sector itself.
             putU32(layout.bytes, layout.sectorOffset(difat) + 508, difat);
             // 237 FAT sectors = 109 in the header + 127 in the first DIFAT sector + 1, so a
             // second DIFAT sector is needed and the loop gets followed.
             putU32(layout.bytes, 0x2C, 109 + 127 + 1);
             // 0x44 holds the first DIFAT sector and 0x48 the number of DIFAT sectors.
             putU32(layout.bytes, 0x44, difat);
             putU32(layout.bytes, 0x48, 2);
             return layout.bytes;
         },
         ReadFailure::Malformed, "DIFAT chain loops"},
        {"FatSectorCountBeyondTheFile",
         [] {
             CfbLayout layout = bigDocument();
             // 50000 FAT sectors at 512 bytes each come to 25,600,000 bytes, far past this file.
             putU32(layout.bytes, 0x2C, 50000);
             return layout.bytes;
         },
         ReadFailure::Truncated, "FAT sector count"},
        {"PieceOutsideTheStream",
         [] {
             Word97Doc d{{text16(u"short\r")}};
             d.patch = [](std::string& doc, std::string& table) {
                 // Offset 2 of the first piece descriptor is its 32-bit stream position;
                 // 0x3FFFFF00 lies far past the short stream.
                 putU32(table, pieceDescriptorOffset(doc, table, 0) + 2, 0x3FFFFF00);
             };
             return d.build().bytes;
         },
         ReadFailure::Malformed, "outside the document stream"},
        {"PiecesRepeatTheSameBytes",
         [] {
             // Ten long pieces over the bytes of one: the text would outgrow the stream.
             std::vector<Piece> pieces(10, text8(u"x"));
             pieces[0] = text8(std::u16string(3000, u'r'));
             Word97Doc d{pieces};
             d.patch = [](std::string& doc, std::string& table) {
                 // Pieces 1 to 9 take piece 0's stream position, and the positions become 3000,
                 // 6000 … 30000, so each piece claims 3000 characters from the same 3000 bytes.
                 const uint32_t first = getU32(table, pieceDescriptorOffset(doc, table, 0) + 2);
                 for (uint32_t i = 1; i <= 10; ++i) {
                     putU32(table, piecePositionOffset(doc, i), 3000 * i);
                     if (i < 10) putU32(table, pieceDescriptorOffset(doc, table, i) + 2, first);
                 }
                 putU32(doc, 0x4C, 30000);  // ccpText
             };
             return d.build().bytes;
         },
         ReadFailure::Malformed, "overlap"},
        {"PiecePositionsDescending",
         [] {
             Word97Doc d{{text16(u"one "), text16(u"two\r")}};
             d.patch = [](std::string& doc, std::string& table) {
                 // Piece 1 would start at 50, past piece 2's start at 8, so the positions stop
                 // rising.
                 putU32(table, piecePositionOffset(doc, 1), 50);
             };
             return d.build().bytes;
         },
         ReadFailure::Malformed, "out of order"},
        {"PieceTableLengthPastTheStream",
         [] {
             Word97Doc d{{text16(u"text\r")}};
             d.patch = [](std::string& doc, std::string& table) {
                 // The FIB entry at 0x9A + 33 * 8 gives the piece table's offset; one byte past
                 // that offset sits its 32-bit length, set far past the stream.
                 putU32(table, getU32(doc, 0x9A + 33 * 8) + 1, 0x7FFFFFF0);
             };
             return d.build().bytes;
         },
         ReadFailure::Malformed, "runs past"},
    };
}

class DocFailureTest : public ::testing::TestWithParam<FailureCase> {};

// A failing read gives no Story, the expected kind, and a detail that contains reason.
TEST_P(DocFailureTest, GivesAReason) {
    const FailureCase& c = GetParam();
    ReadResult r = word::readDoc(c.build());
    EXPECT_FALSE(r.story);
    EXPECT_EQ(r.failure, c.failure) << r.detail;
    EXPECT_NE(r.detail.find(c.reason), std::string::npos) << r.detail;
}

INSTANTIATE_TEST_SUITE_P(Doc, DocFailureTest, ::testing::ValuesIn(failureCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
