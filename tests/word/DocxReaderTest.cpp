// The .docx reader: what each piece of WordprocessingML becomes in the Story, the package
// lookup, and the answers to damaged or hostile input.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "StoryPrinting.h"
#include "ZipFixture.h"
#include "word/formats/Readers.h"

namespace {

using testing_support::makeDocx;
using testing_support::visible;
using word::ReadFailure;

std::string run(std::string_view text) {
    return "<w:r><w:t xml:space=\"preserve\">" + std::string(text) + "</w:t></w:r>";
}
std::string para(std::string_view content) { return "<w:p>" + std::string(content) + "</w:p>"; }
std::string textPara(std::string_view text) { return para(run(text)); }

std::string storyText(std::string_view docx) {
    word::ReadResult result = word::readDocx(docx);
    if (!result.story) return "<failed: " + result.detail + ">";
    return visible(result.story->text);
}

struct TextCase {
    const char* name;
    std::string body;     // content of w:body
    std::u16string text;  // the whole Story text
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class DocxText : public testing::TestWithParam<TextCase> {};

TEST_P(DocxText, MapsMarkupOntoStoryText) {
    EXPECT_EQ(storyText(makeDocx(GetParam().body)), visible(GetParam().text));
}

const std::string kFieldBegin = R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r>)";
const std::string kFieldSeparate = R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r>)";
const std::string kFieldEnd = R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)";
std::string instruction(std::string_view code) {
    return "<w:r><w:instrText xml:space=\"preserve\">" + std::string(code) + "</w:instrText></w:r>";
}

const TextCase kTextCases[] = {
    {"Paragraphs",
     textPara("Один") + "<w:p/>" + para(run("два ") + run("три")) +
         R"(<w:sectPr><w:pgSz w:w="11906"/></w:sectPr>)",
     u"Один\r\rдва три\r"},
    {"TabsAndBreaks",
     para(run("a") + "<w:r><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:br w:type=\"page\"/>"
                     "<w:t>d</w:t><w:br w:type=\"column\"/><w:t>e</w:t><w:cr/><w:t>f</w:t>"
                     "<w:br w:type=\"textWrapping\" w:clear=\"all\"/></w:r>"),
     u"a\tb\vc\fd\x0E"
     u"e\vf\v\r"},
    {"SpecialCharacters",
     para("<w:r><w:t>a</w:t><w:noBreakHyphen/><w:t>b</w:t><w:softHyphen/><w:t>c\u00A0d</w:t>"
          "<w:sym w:font=\"Wingdings\" w:char=\"F04A\"/><w:sym w:char=\"zz\"/><w:sym "
          "w:char=\"000D\"/></w:r>"),
     u"a\x1E"
     u"b\x1F"
     u"c\u00A0d\r"},
    {"SymbolFontsShowTheirSignsAndNoPictures",
     para("<w:r><w:t>15 </w:t><w:sym w:font=\"Symbol\" w:char=\"F06D\"/><w:t>g</w:t>"
          "<w:sym w:font=\"Wingdings\" w:char=\"F0E0\"/></w:r>"
          "<w:r><w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr>"
          "<w:t>\xEF\x82\xB9 a</w:t></w:r>"
          "<w:r><w:rPr><w:rFonts w:ascii=\"Wingdings\"/></w:rPr><w:t>\xEF\x83\xA0J</w:t></w:r>"
          "<w:r><w:t>!</w:t></w:r>"),
     u"15 μg≠ α!\r"},
    {"ControlCharactersInsideText", para("<w:r><w:t>a&#13;b&#10;c&#1;d\te</w:t></w:r>"),
     u"a b cd\te\r"},
    {"ControlCharactersAnywhereInALongText",
     para("<w:r><w:t>\xD0\xB0\xD0\xB1\xD0\xB2\xD0\xB3\tabcdefg&#1;hijklmnopqrstu&#10;v"
          "&#11;\xD1\x89 0123456&#13;</w:t></w:r>"),
     u"абвг\tabcdefghijklmnopqrstu vщ 0123456 \r"},
    {"PropertiesAndTabStopsGiveNothing",
     para(
         R"(<w:pPr><w:tabs><w:tab w:val="left" w:pos="720"/></w:tabs><w:rPr><w:b/></w:rPr></w:pPr>)"
         R"(<w:bookmarkStart w:id="0" w:name="x"/><w:proofErr w:type="spellStart"/>)"
         R"(<w:r><w:rPr><w:b/></w:rPr><w:lastRenderedPageBreak/><w:t>x</w:t></w:r><w:bookmarkEnd w:id="0"/>)"),
     u"x\r"},
    {"HyperlinkContentControlsAndWrappers",
     para(R"(<w:hyperlink r:id="rId5">)" + run("link") + "</w:hyperlink>" +
          "<w:sdt><w:sdtPr><w:placeholder><w:docPart w:val=\"x\"/></w:placeholder></w:sdtPr>"
          "<w:sdtContent>" +
          run(" sdt") + "</w:sdtContent></w:sdt>" + "<w:smartTag w:element=\"place\">" +
          run(" tag") + "</w:smartTag>" + "<w:customXml w:element=\"c\">" + run(" xml") +
          "</w:customXml>") +
         "<w:sdt><w:sdtContent>" + textPara("block sdt") + "</w:sdtContent></w:sdt>" +
         "<w:customXml w:element=\"c\">" + textPara("block xml") + "</w:customXml>",
     u"link sdt tag xml\rblock sdt\rblock xml\r"},
    {"SimpleFieldGivesItsResult",
     para(run("page ") + R"(<w:fldSimple w:instr=" PAGE \* MERGEFORMAT ">)" + run("7") +
          "</w:fldSimple>"),
     u"page 7\r"},
    {"ComplexFieldGivesItsResult",
     para(run("see ") + kFieldBegin + instruction(" REF _Ref1 \\h ") + kFieldSeparate +
          run("chapter 2") + kFieldEnd + run(".")),
     u"see chapter 2.\r"},
    {"NestedFieldsGiveOnlyTheOuterResult",
     para(kFieldBegin + instruction(" IF ") + kFieldBegin + instruction(" PAGE ") + kFieldSeparate +
          run("3") + kFieldEnd + instruction(" > 1 \"many\" \"one\" ") + kFieldSeparate +
          run("many") + kFieldEnd),
     u"many\r"},
    {"FieldWithoutResultGivesNothing",
     para(run("[") + kFieldBegin + instruction(" FORMCHECKBOX ") + kFieldEnd + run("]")), u"[]\r"},
    {"FieldResultMaySpanParagraphs",
     para(kFieldBegin + instruction(" TOC \\o \"1-3\" ") + kFieldSeparate + run("Intro\t1")) +
         para(run("Body\t2") + kFieldEnd) + textPara("after"),
     u"Intro\t1\rBody\t2\rafter\r"},
    {"TrackedChanges",
     para(run("keep") + "<w:ins w:id=\"1\" w:author=\"a\">" + run(" added") + "</w:ins>" +
          "<w:del w:id=\"2\" w:author=\"a\"><w:r><w:delText>gone</w:delText></w:r></w:del>" +
          "<w:moveFrom w:id=\"3\">" + run(" moved away") + "</w:moveFrom>" +
          "<w:moveTo w:id=\"4\">" + run(" moved here") + "</w:moveTo>"),
     u"keep added moved here\r"},
    {"DeletedParagraphMarkJoinsParagraphs",
     para("<w:pPr><w:rPr><w:del w:id=\"5\" w:author=\"a\"/></w:rPr></w:pPr>" + run("first ") +
          "<w:del w:id=\"6\"><w:r><w:delText>gone</w:delText></w:r></w:del>") +
         textPara("second") +
         para("<w:pPr><w:rPr><w:del w:id=\"7\"/></w:rPr></w:pPr><w:del w:id=\"8\"><w:r>"
              "<w:delText>whole paragraph</w:delText></w:r></w:del>") +
         textPara("third") +
         para("<w:pPr><w:rPr><w:del w:id=\"9\"/></w:rPr></w:pPr>" + run("before table")) +
         "<w:tbl><w:tr><w:tc>" + textPara("cell") + "</w:tc></w:tr></w:tbl>",
     u"first second\rthird\rbefore table\rcell\r\a\r\a\r"},
    {"AlternateContentIsReadOnce",
     para("<mc:AlternateContent><mc:Choice Requires=\"wps\">" + run("new") +
          "</mc:Choice><mc:Fallback>" + run("old") + "</mc:Fallback></mc:AlternateContent>") +
         "<mc:AlternateContent><mc:Choice Requires=\"w14\">" + textPara("block") +
         "</mc:Choice><mc:Fallback>" + textPara("block") + "</mc:Fallback></mc:AlternateContent>",
     u"new\rblock\r"},
    {"EmojiSymbolInsideAlternateContent",
     para("<w:r><mc:AlternateContent><mc:Choice Requires=\"w16se\">"
          "<w16se:symEx w16se:font=\"Segoe UI Emoji\" w16se:char=\"1F60A\"/></mc:Choice>"
          "<mc:Fallback><w:t>\xF0\x9F\x98\x8A</w:t></mc:Fallback></mc:AlternateContent></w:r>"),
     u"\U0001F60A\r"},
    {"NoteAndCommentReferences",
     para(R"(<w:commentRangeStart w:id="0"/>)" + run("a") +
          R"(<w:r><w:footnoteReference w:id="1"/></w:r><w:r><w:endnoteReference w:id="2"/></w:r>)"
          R"(<w:commentRangeEnd w:id="0"/><w:r><w:commentReference w:id="0"/></w:r>)"),
     u"a\x02\x02\x05\r"},
    {"InlinePicturesTakeOneCharacter",
     para(
         run("a") +
         "<w:r><w:drawing><wp:inline><wp:extent cx=\"1\" cy=\"1\"/></wp:inline></w:drawing></w:r>" +
         run("b") +
         "<w:r><w:pict><v:shapetype id=\"t\"/><v:shape style=\"width:10pt;height:10pt\">"
         "<v:imagedata r:id=\"rId7\"/></v:shape></w:pict></w:r>" +
         run("c") +
         "<w:r><w:object><v:shape style=\"width:10pt\"/><o:OLEObject "
         "ProgID=\"Equation.3\"/></w:object></w:r>"),
     u"a\x01"
     u"b\x01"
     u"c\x01\r"},
    {"FloatingShapesAndTextBoxesGiveNothing",
     para(run("a") +
          "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor>"
          "<wps:wsp><wps:txbx><w:txbxContent>" +
          textPara("in box") +
          "</w:txbxContent></wps:txbx></wps:wsp>"
          "</wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict>"
          "<v:shape style=\"position:absolute;margin-left:0\"><v:textbox><w:txbxContent>" +
          textPara("in box") +
          "</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></"
          "w:r>" +
          run("b")),
     u"ab\r"},
    {"SectionBreakEndsItsParagraph",
     para("<w:pPr><w:sectPr><w:type w:val=\"nextPage\"/></w:sectPr></w:pPr>" + run("one")) +
         textPara("two"),
     u"one\f\rtwo\r"},
    {"MathKeepsItsText",
     para(run("x = ") +
          "<m:oMath><m:f><m:fPr><m:type "
          "m:val=\"bar\"/></m:fPr><m:num><m:r><m:t>a</m:t></m:r></m:num>"
          "<m:den><m:r><w:rPr><w:i/></w:rPr><m:t>b</m:t></m:r></m:den></m:f></m:oMath>"),
     u"x = ab\r"},
    {"RubyKeepsItsBaseText",
     para("<w:r><w:ruby><w:rubyPr/><w:rt>" + run("かん") + "</w:rt><w:rubyBase>" + run("漢") +
          "</w:rubyBase></w:ruby></w:r>"),
     u"漢\r"},
    {"EmptyBody", "", u"\r"},
};

INSTANTIATE_TEST_SUITE_P(Markup, DocxText, testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DocxTables, CellAndRowMarksWithNestedTable) {
    std::string body =
        "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"1\"/></w:tblGrid><w:tr>"
        "<w:tc><w:tcPr/>" +
        textPara("A1") + textPara("A2") +
        "</w:tc>"
        "<w:tc>" +
        textPara("B") + "<w:tbl><w:tr><w:tc>" + textPara("N") +
        "</w:tc></w:tr></w:tbl><w:p/></w:tc>"
        "</w:tr><w:tr><w:sdt><w:sdtContent><w:tc>" +
        textPara("C") +
        "</w:tc></w:sdtContent></w:sdt>"
        "<w:tc/></w:tr></w:tbl>" +
        textPara("after");
    word::ReadResult result = word::readDocx(makeDocx(body));
    ASSERT_TRUE(result.story) << result.detail;
    const word::Story& story = *result.story;

    EXPECT_EQ(visible(story.text), visible(u"A1\rA2\r\aB\rN\r\a\r\a\r\a\r\aC\r\a\r\a\r\aafter\r"));
    struct Expected {
        std::u16string text;
        uint16_t depth;
    };
    const Expected expected[] = {{u"A1\r", 1}, {u"A2\r\a", 1}, {u"B\r", 1},    {u"N\r\a", 2},
                                 {u"\r\a", 2}, {u"\r\a", 1},   {u"\r\a", 1},   {u"C\r\a", 1},
                                 {u"\r\a", 1}, {u"\r\a", 1},   {u"after\r", 0}};
    ASSERT_EQ(story.paragraphs.size(), std::size(expected));
    for (size_t i = 0; i < story.paragraphs.size(); ++i) {
        EXPECT_EQ(visible(story.paragraphText(story.paragraphs[i])), visible(expected[i].text))
            << i;
        EXPECT_EQ(story.paragraphs[i].tableDepth, expected[i].depth) << i;
    }
    std::vector<uint32_t> bells;
    for (uint32_t i = 0; i < story.text.size(); ++i) {
        if (story.text[i] == u'\a') bells.push_back(i);
    }
    EXPECT_EQ(story.cellMarkOffsets, bells);
    EXPECT_EQ(story.end(), static_cast<int32_t>(story.text.size() - bells.size()));
}

TEST(DocxTables, TableAtTheEndGetsAFinalParagraph) {
    word::ReadResult result =
        word::readDocx(makeDocx("<w:tbl><w:tr><w:tc>" + textPara("x") + "</w:tc></w:tr></w:tbl>"));
    ASSERT_TRUE(result.story) << result.detail;
    EXPECT_EQ(visible(result.story->text), visible(u"x\r\a\r\a\r"));
    EXPECT_EQ(result.story->paragraphs.back().tableDepth, 0);
}

// Where the main part lives and how it is named: the package relationships decide.
struct PackageCase {
    const char* name;
    std::string bytes;
    std::u16string text;
};
void PrintTo(const PackageCase& c, std::ostream* os) { *os << c.name; }

class DocxPackage : public testing::TestWithParam<PackageCase> {};

TEST_P(DocxPackage, FindsTheMainPart) {
    EXPECT_EQ(storyText(GetParam().bytes), visible(GetParam().text));
}

using testing_support::docxDocumentXml;
using testing_support::docxRelationships;
using testing_support::makeZip;

const std::string kStrictDocument =
    R"(<w:document xmlns:w="http://purl.oclc.org/ooxml/wordprocessingml/main"><w:body>)" +
    textPara("strict") + "</w:body></w:document>";
const std::string kDefaultNamespaceDocument =
    R"(<document xmlns="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><body>)"
    R"(<p><r><t>plain</t></r></p><x:p xmlns:x="urn:other"><x:r><x:t>alien</x:t></x:r></x:p>)"
    R"(</body></document>)";

const PackageCase kPackageCases[] = {
    {"MainPartUnderAnotherName",
     makeZip({{"[Content_Types].xml", std::string(testing_support::kDocxContentTypes)},
              {"_rels/.rels", docxRelationships("docs/main%20part.xml")},
              {"word/document.xml", docxDocumentXml(textPara("decoy"))},
              {"docs/main part.xml", docxDocumentXml(textPara("real"))}}),
     u"real\r"},
    {"RelativeTargetWithDots",
     makeZip({{"_rels/.rels", docxRelationships("./x/../word/document.xml")},
              {"word/document.xml", docxDocumentXml(textPara("dots"))}}),
     u"dots\r"},
    {"ContentTypesWhenRelationshipsAreMissing",
     makeZip({{"[Content_Types].xml", std::string(testing_support::kDocxContentTypes)},
              {"word/document.xml", docxDocumentXml(textPara("typed"))}}),
     u"typed\r"},
    {"StrictNamespaces",
     makeZip(
         {{"_rels/.rels",
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
           R"(<Relationship Id="r" Type="http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument" Target="word/document.xml"/>)"
           R"(</Relationships>)"},
          {"word/document.xml", kStrictDocument}}),
     u"strict\r"},
    {"DefaultNamespaceAndForeignElements",
     testing_support::makeDocxPackage(kDefaultNamespaceDocument), u"plain\r"},
};

INSTANTIATE_TEST_SUITE_P(Packages, DocxPackage, testing::ValuesIn(kPackageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Damaged and hostile input: a reason, never a crash or an expansion.
struct BadCase {
    const char* name;
    std::string bytes;
    ReadFailure failure;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class DocxBadInput : public testing::TestWithParam<BadCase> {};

TEST_P(DocxBadInput, FailsWithAReason) {
    word::ReadResult result = word::readDocx(GetParam().bytes);
    EXPECT_FALSE(result.story) << visible(result.story ? result.story->text : u"");
    EXPECT_EQ(result.failure, GetParam().failure) << result.detail;
    EXPECT_FALSE(result.detail.empty());
}

std::string goodDocx() { return makeDocx(textPara("Привет, мир") + textPara("второй")); }

std::string deepNesting(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<w:sdt><w:sdtContent>";
        close += "</w:sdtContent></w:sdt>";
    }
    return open + textPara("deep") + close;
}

const std::string kBillionLaughs =
    R"(<?xml version="1.0"?><!DOCTYPE w:document [<!ENTITY lol "lol">)"
    R"(<!ENTITY lol1 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">)"
    R"(<!ENTITY lol2 "&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;">)"
    R"(<!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">]>)"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:body><w:p><w:r><w:t>&lol3;</w:t></w:r></w:p></w:body></w:document>)";

// `zip` with the "encrypted" flag of entry `name` set in its local header and the directory;
// the data stays as it was, which is all a reader may look at before it refuses.
std::string withEncryptedEntry(std::string zip, const std::string& name) {
    auto mark = [&](std::string_view signature, size_t flagOffset, size_t nameOffset) {
        for (size_t at = zip.find(signature); at != std::string::npos;
             at = zip.find(signature, at + 1)) {
            if (zip.compare(at + nameOffset, name.size(), name) == 0) zip[at + flagOffset] |= 1;
        }
    };
    mark(std::string_view("PK\x03\x04", 4), 6, 30);
    mark(std::string_view("PK\x01\x02", 4), 8, 46);
    return zip;
}

const BadCase kBadCases[] = {
    {"Empty", "", ReadFailure::NotThisFormat},
    {"PlainText", "Just some text, not a package.", ReadFailure::NotThisFormat},
    {"CompoundFile", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'),
     ReadFailure::NotThisFormat},
    {"TruncatedZip", goodDocx().substr(0, goodDocx().size() / 2), ReadFailure::Truncated},
    {"ZipOfSomethingElse", makeZip({{"notes.txt", "hello"}}), ReadFailure::NotThisFormat},
    {"PackageWithoutMainPart",
     makeZip({{"[Content_Types].xml", std::string(testing_support::kDocxContentTypes)},
              {"_rels/.rels", docxRelationships("word/document.xml")}}),
     ReadFailure::Malformed},
    {"MainPartIsNotAWordDocument",
     testing_support::makeDocxPackage(R"(<workbook xmlns="urn:x"><sheets/></workbook>)"),
     ReadFailure::NotThisFormat},
    {"MalformedXml",
     testing_support::makeDocxPackage(docxDocumentXml("<w:p><w:r><w:t>x</w:r></w:p>")),
     ReadFailure::Malformed},
    {"BillionLaughs", testing_support::makeDocxPackage(kBillionLaughs), ReadFailure::Malformed},
    {"EncryptedMainPart", withEncryptedEntry(goodDocx(), "word/document.xml"),
     ReadFailure::Encrypted},
    {"AbsurdNesting", makeDocx(deepNesting(100000)), ReadFailure::Malformed},
    {"FieldsNestedTooDeeply", makeDocx([] {
         std::string p;
         for (int i = 0; i < 1000; ++i) p += kFieldBegin;
         return para(p);
     }()),
     ReadFailure::Malformed},
};

INSTANTIATE_TEST_SUITE_P(Input, DocxBadInput, testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DocxBadInput, ModestNestingIsRead) {
    EXPECT_EQ(storyText(makeDocx(deepNesting(40))), "deep\\x0D");
}

TEST(DocxBadInput, EveryPrefixGivesAReasonOrAStory) {
    const std::string docx = goodDocx();
    const size_t stride = std::max<size_t>(1, docx.size() / 400);
    for (size_t size = 0; size < docx.size(); size += stride) {
        word::ReadResult result = word::readDocx(std::string_view(docx).substr(0, size));
        if (!result.story) {
            EXPECT_NE(result.failure, ReadFailure::None) << size;
        }
    }
    // Cutting inside the last bytes (the directory's end record) is the likeliest to confuse.
    for (size_t cut = 1; cut <= 30; ++cut) {
        word::ReadResult result =
            word::readDocx(std::string_view(docx).substr(0, docx.size() - cut));
        EXPECT_FALSE(result.story) << cut;
    }
}

}  // namespace
