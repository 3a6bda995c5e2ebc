// The .docx writer: text escaping, control characters as elements, and a package that holds
// every part a word processor needs.

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>

#include "ResultTestSupport.h"
#include "word/Utf.h"
#include "word/result/OoxmlWriter.h"
#include "word/result/ResultDoc.h"

namespace word {
namespace {

using namespace std::string_literals;

// Checks the .docx writer at two levels. documentXml turns a ResultModel into the main part's XML.
// A result document from createResultDocument, given text, a leading table and a summary, saves a
// whole package through saveAs. The XML tests parse the output with pugixml and compare a
// paragraph's run against a short signature. The package tests read entries back with libzip to
// check the part list, compression, the CRC, byte equality with documentXml for small and large
// bodies, and some styling.
struct RunCase {
    const char* name;
    std::u16string text;
    const char* elements;  // the run's children: t(text), tab, br, br(page), ...
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// The run's children in a short form, e.g. "t(a) tab t(b)".
std::string runSignature(pugi::xml_node paragraph) {
    std::string signature;
    // Only the paragraph's first run is read; with no run the loop has nothing to visit and the
    // signature stays empty.
    for (pugi::xml_node item : paragraph.child("w:r").children()) {
        if (!signature.empty()) signature += ' ';
        // substr(2) drops the w: prefix; text elements add their text and others their w:type when
        // set, so a page break reads br(page).
        signature += std::string(item.name()).substr(2);
        if (std::string(item.name()) == "w:t") {
            signature += "(" + std::string(item.text().get()) + ")";
        } else if (const char* type = item.attribute("w:type").value(); *type) {
            signature += "(" + std::string(type) + ")";
        }
    }
    return signature;
}

class WriterText : public ::testing::TestWithParam<RunCase> {};

TEST_P(WriterText, CarriesEveryCharacterXmlAllows) {
    ResultModel model;
    model.paragraphs = {GetParam().text};
    const std::string xml = documentXml(model);

    // No byte below 0x20 except newline may appear, so even a tab must be written as an element,
    // never as a raw character.
    for (unsigned char c : xml) {
        ASSERT_TRUE(c >= 0x20 || c == '\n') << "raw control " << int(c) << " in " << xml;
    }
    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_string(xml.c_str())) << xml;
    const pugi::xml_node paragraph = parsed.child("w:document").child("w:body").child("w:p");
    EXPECT_EQ(runSignature(paragraph), GetParam().elements);
    // Spaces are kept wherever they stand; a text without any needs no attribute for that.
    const bool spaced = GetParam().text.find(u' ') != std::u16string::npos;
    for (pugi::xml_node t : paragraph.child("w:r").children("w:t")) {
        EXPECT_STREQ(t.attribute("xml:space").value(), spaced ? "preserve" : "");
    }
}

// \t becomes tab, \v a line br, \f br(page), 0x0E br(column), and 0x1E and 0x1F the two hyphen
// elements. Marks, anchor characters, NUL, escape, noncharacters and lone surrogates are dropped,
// while a surrogate pair becomes four UTF-8 bytes. The s suffix keeps the embedded NUL inside the
// string.
INSTANTIATE_TEST_SUITE_P(
    Texts, WriterText,
    ::testing::Values(RunCase{"XmlSpecials", u"a<b>&\"c' ]]>", "t(a<b>&\"c' ]]>)"},
                      RunCase{"SpacesKept", u"  два  слова ", "t(  два  слова )"},
                      RunCase{"Tab", u"a\tb", "t(a) tab t(b)"},
                      RunCase{"Breaks", u"a\x0b\x0c\x0e", "t(a) br br(page) br(column)"},
                      RunCase{"Hyphens", u"из\x1eза\x1f", "t(из) noBreakHyphen t(за) softHyphen"},
                      RunCase{"MarksAndAnchorsLeftOut",
                              u"a\r\x07\x01\x02\x05\x00\x1b"
                              u"b"s,
                              "t(ab)"},
                      RunCase{"NoncharactersLeftOut", u"a\uFFFEb\uFFFF", "t(ab)"},
                      RunCase{"LoneSurrogatesLeftOut",
                              u"a\xD800"
                              u"b\xDC00",
                              "t(ab)"},
                      RunCase{"SurrogatePairKept", u"\xD83D\xDE00!", "t(\xF0\x9F\x98\x80!)"},
                      RunCase{"NothingWritable", u"\x01", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriterPackage, LargeBodyIsWrittenWholeAndInOrder) {
    // A body this large is written in two halves at once and zipped from both pieces.
    constexpr int kCount = 70'000;
    std::u16string body = u"\r\n";
    std::vector<std::string> expected;
    for (int i = 0; i < kCount; ++i) {
        const std::string item = "слово" + std::to_string(i);
        body += toUtf16(item) + u"\r\n";
        expected.push_back(item);
    }
    expected.push_back("");  // the closing paragraph a body ending in a line end leaves
    testing_support::ScratchFolder folder;
    const std::string path = folder.file("большой.docx");
    auto doc = createResultDocument({});
    ASSERT_TRUE(doc->setText(body));
    ASSERT_TRUE(doc->addTableAtStart());
    ASSERT_TRUE(doc->insertSummary(u"Итог"));
    const Status saved = doc->saveAs(path);
    ASSERT_TRUE(saved.ok) << saved.error;

    const testing_support::BodyView view = testing_support::viewBody(
        testing_support::zipEntry(path, "word/document.xml").value_or(""));
    ASSERT_TRUE(view.parsed);
    // The summary lands in the table cell, and the body paragraphs follow in their original order.
    EXPECT_EQ(view.cell, std::vector<std::string>{"Итог"});
    EXPECT_EQ(view.paragraphs, expected);
}

// The CRC-32 the zip file at `path` gives for its entry `name`.
std::optional<uint32_t> zipEntryCrc(const std::string& path, const char* name) {
    // Opens read-only; a missing file, a missing entry or a stat without a valid CRC gives
    // nullopt, and zip_discard closes without writing anything back.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    if (!archive) return std::nullopt;
    std::optional<uint32_t> crc;
    zip_stat_t info;
    if (zip_stat(archive, name, 0, &info) == 0 && (info.valid & ZIP_STAT_CRC)) crc = info.crc;
    zip_discard(archive);
    return crc;
}

TEST(WriterPackage, MainPartHoldsTheDocumentXmlExactly) {
    // The main part is deflated apart from the others, as it is written; a large body in two
    // streams at once, joined into the one entry.
    for (const int count : {3, 70'000}) {
        std::u16string body = u"\r\n";
        for (int i = 0; i < count; ++i) body += u"слово&" + toUtf16(std::to_string(i)) + u"\r\n";
        auto doc = createResultDocument({});
        ASSERT_TRUE(doc->setText(body));
        ASSERT_TRUE(doc->addTableAtStart());
        ASSERT_TRUE(doc->insertSummary(u"Итог"));
        testing_support::ScratchFolder folder;
        const std::string path = folder.file("result.docx");
        ASSERT_TRUE(doc->saveAs(path).ok);

        // The same model is rebuilt in memory the way the document builds it, so documentXml gives
        // the bytes the saved entry must equal exactly.
        ResultModel model;
        model.paragraphs = ParagraphList::split(body);
        ASSERT_TRUE(addTableAtStart(model));
        model.cellParagraphs.insertBeforeFirst(u"Итог");
        const std::string xml = documentXml(model);
        const std::optional<std::string> saved =
            testing_support::zipEntry(path, "word/document.xml");
        ASSERT_TRUE(saved) << count << " paragraphs";
        EXPECT_TRUE(*saved == xml) << count << " paragraphs";
        // Readers check the entry against its CRC.
        EXPECT_EQ(zipEntryCrc(path, "word/document.xml"),
                  crc32_z(0, reinterpret_cast<const Bytef*>(xml.data()), xml.size()))
            << count << " paragraphs";
    }
}

TEST(WriterPackage, SavedFileIsACompleteDocxUnderTheGivenName) {
    testing_support::ScratchFolder folder;
    // The .doc name is kept although the content is a .docx package, and entries() shows that no
    // other file is left in the folder.
    const std::string path = folder.file("Словарь.doc");  // the name is kept as it is
    auto doc = createResultDocument({});
    ASSERT_TRUE(doc->setText(u"\r\nслово\r\n"));
    ASSERT_TRUE(doc->addTableAtStart());
    ASSERT_TRUE(doc->insertSummary(u"Итог"));
    const Status saved = doc->saveAs(path);
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"Словарь.doc"});

    // Each of these parts must exist and parse as XML.
    for (const char* part :
         {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/_rels/document.xml.rels",
          "word/styles.xml", "docProps/core.xml"}) {
        const auto bytes = testing_support::zipEntry(path, part);
        ASSERT_TRUE(bytes) << part;
        pugi::xml_document xml;
        EXPECT_TRUE(xml.load_string(bytes->c_str())) << part;
    }
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    ASSERT_NE(archive, nullptr);
    zip_stat_t info;
    ASSERT_EQ(zip_stat(archive, "word/document.xml", 0, &info), 0);
    // The main part must be deflated rather than stored.
    EXPECT_EQ(info.comp_method, ZIP_CM_DEFLATE);
    zip_discard(archive);

    pugi::xml_document styles;
    styles.load_string(testing_support::zipEntry(path, "word/styles.xml")->c_str());
    // The default run font must be Times New Roman, the table must have a percentage width and a
    // single top border, and the body must close with its section properties.
    EXPECT_STREQ(styles.select_node("//w:rPrDefault//w:rFonts").node().attribute("w:ascii").value(),
                 "Times New Roman");
    pugi::xml_document document;
    document.load_string(testing_support::zipEntry(path, "word/document.xml")->c_str());
    const pugi::xml_node table = document.select_node("//w:tbl").node();
    EXPECT_STREQ(table.select_node("w:tblPr/w:tblW").node().attribute("w:type").value(), "pct");
    EXPECT_STREQ(table.select_node("w:tblPr/w:tblBorders/w:top").node().attribute("w:val").value(),
                 "single");
    EXPECT_TRUE(document.select_node("/w:document/w:body/w:sectPr"));
}

}  // namespace
}  // namespace word
