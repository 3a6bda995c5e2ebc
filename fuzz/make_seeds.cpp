// Writes small seed documents for the fuzz targets into <dir>/{doc,docx,docx_xml,odt,odt_xml,
// txt}, built with the same in-memory builders the reader tests use, and every .doc seed and
// extra .doc file given on the command line in fuzz_doc_streams' form into <dir>/doc_streams.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "CfbFixture.h"
#include "ZipFixture.h"
#include "word/formats/CompoundFile.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Piece;
using testing_support::Word6Doc;
using testing_support::Word97Doc;

// Creates the folder on every call, so each target's folder appears with its first seed; an
// existing file of the same name is overwritten.
void save(const fs::path& dir, const std::string& name, const std::string& bytes) {
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << bytes;
}

// One docx paragraph holding one run. xml:space="preserve" keeps any leading and trailing spaces
// of `text`, and an empty `text` gives an empty paragraph.
std::string paragraph(const std::string& text) {
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

// One table cell around `inner`, which has to hold the cell's paragraphs or its nested table
// already.
std::string cell(const std::string& inner) { return "<w:tc>" + inner + "</w:tc>"; }

// Each seed package, and its main part alone for the targets that skip the zip layer.
void saveDocx(const fs::path& dir, const std::string& name, const std::string& body) {
    // docx_xml is a sibling of `dir`: for root/docx, the main part goes to
    // root/docx_xml/<name>.xml.
    save(dir, name + ".docx", testing_support::makeDocx(body));
    save(dir.parent_path() / "docx_xml", name + ".xml", testing_support::docxDocumentXml(body));
}

// Works like saveDocx for ODF: the package goes into `dir`, and its content part alone goes into
// the sibling folder odt_xml.
void saveOdt(const fs::path& dir, const std::string& name, const std::string& text) {
    save(dir, name + ".odt", testing_support::makeOdt(text));
    save(dir.parent_path() / "odt_xml", name + ".xml", testing_support::odtContentXml(text));
}

void writeDocx(const fs::path& dir) {
    // Sentences in Cyrillic and Latin script, then an empty paragraph at the end of the body.
    saveDocx(dir, "plain", paragraph("Привет, мир. Second sentence!") + paragraph(""));
    // Two rows. The first has a one-paragraph cell and a two-paragraph cell; the second has a cell
    // holding a nested table followed by an empty paragraph.
    saveDocx(
        dir, "table",
        "<w:tbl><w:tr>" + cell(paragraph("a")) + cell(paragraph("b") + paragraph("c")) +
            "</w:tr><w:tr>" +
            cell("<w:tbl><w:tr>" + cell(paragraph("nested")) + "</w:tr></w:tbl>" + paragraph("")) +
            "</w:tr></w:tbl>" + paragraph("after"));
    // One paragraph that touches many run-level elements: tab, break, both hyphens, a symbol, a
    // footnote reference, simple and complex fields, an insertion, a deletion, a hyperlink and a
    // content control.
    saveDocx(dir, "runs",
             "<w:p><w:r><w:t>a</w:t><w:tab/><w:br/><w:noBreakHyphen/><w:softHyphen/>"
             "<w:sym w:char=\"F0A7\"/><w:footnoteReference w:id=\"1\"/></w:r>"
             "<w:fldSimple w:instr=\"PAGE\"><w:r><w:t>1</w:t></w:r></w:fldSimple>"
             "<w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText>DATE</w:instrText>"
             "<w:fldChar w:fldCharType=\"separate\"/><w:t>today</w:t>"
             "<w:fldChar w:fldCharType=\"end\"/></w:r>"
             "<w:ins><w:r><w:t>ins</w:t></w:r></w:ins><w:del><w:r><w:delText>del</w:delText>"
             "</w:r></w:del><w:hyperlink><w:r><w:t>link</w:t></w:r></w:hyperlink>"
             "<w:sdt><w:sdtContent><w:r><w:t>sdt</w:t></w:r></w:sdtContent></w:sdt></w:p>");
}

void writeOdt(const fs::path& dir) {
    saveOdt(dir, "plain", "<text:p>Привет, мир. Два!</text:p><text:h>Head</text:h>");
    // Inline elements inside one paragraph (a space with a count, tab, line break, span, page
    // break, note, link and frame), then a list and a section that each hold a paragraph.
    saveOdt(dir, "spans",
            "<text:p>a<text:s text:c=\"3\"/>b<text:tab/>c<text:line-break/>"
            "<text:span>d<text:soft-page-break/></text:span><text:note><text:note-body>"
            "<text:p>note</text:p></text:note-body></text:note>"
            "<text:a>link</text:a><draw:frame><draw:image/></draw:frame></text:p>"
            "<text:list><text:list-item><text:p>item</text:p></text:list-item></text:list>"
            "<text:section><text:p>sec</text:p></text:section>");
    // A table with a covered cell, a nested table inside a cell and header rows placed after the
    // body row, followed by a paragraph.
    saveOdt(dir, "table",
            "<table:table><table:table-row><table:table-cell><text:p>a</text:p>"
            "</table:table-cell><table:covered-table-cell/><table:table-cell>"
            "<table:table><table:table-row><table:table-cell><text:p>n</text:p>"
            "</table:table-cell></table:table-row></table:table></table:table-cell>"
            "</table:table-row><table:table-header-rows><table:table-row>"
            "<table:table-cell/></table:table-row></table:table-header-rows></table:table>"
            "<text:p>after</text:p>");
}

void writeDoc(const fs::path& dir) {
    // A Word 97 document made of two pieces, built with the test builders; the second piece holds
    // Cyrillic text and ends the paragraph.
    save(dir, "word97.doc",
         Word97Doc{{Piece{u"Say \x93hi\x94 ", true, 0}, Piece{u"мир.\r", false, 0}}}.build().bytes);
    // One piece with three paragraph-ending characters. Each of the three paragraphs gets its own
    // properties below, and the third gets two entries.
    Word97Doc table{
        {Piece{u"a\x07"
               u"b\x07\x07"
               u"after\r",
               false, 0}}};
    table.paragraphs[0] = testing_support::flagSprm(0x2416);
    table.paragraphs[1] = testing_support::flagSprm(0x2416);
    table.paragraphs[2] = testing_support::flagSprm(0x2416) + testing_support::flagSprm(0x2417);
    save(dir, "table97.doc", table.build().bytes);
    // The seed for fields: a PAGE instruction among control characters, a tab and a paragraph end,
    // all in one piece.
    save(dir, "fields97.doc",
         Word97Doc{{Piece{u"Page \x13 PAGE \x14"
                          u"3\x15 a\tb\x0B"
                          u"c\x0C\r",
                          false, 0}}}
             .build()
             .bytes);
    // A Word 6 document whose text has 8-bit, non-ASCII bytes; fontCharset below is passed to the
    // builder along with it.
    Word6Doc word6;
    word6.text = "Old \xcf\xf0\xe8\xe2\xe5\xf2\r";
    word6.fontCharset = 204;
    save(dir, "word6.doc", word6.build().bytes);
}

void writeText(const fs::path& dir) {
    // UTF-8 with a byte order mark and three kinds of line end: CR LF, LF (doubled once to make an
    // empty line) and CR on its own.
    save(dir, "utf8.txt", "\xEF\xBB\xBFПривет, мир.\r\nВторая строка!\n\nТретья?\r");
    // Non-ASCII bytes with no byte order mark, in the encoding the file name gives, ending in CR
    // LF.
    save(dir, "cp1251.txt", "\xcf\xf0\xe8\xe2\xe5\xf2. \xcc\xe8\xf0!\r\n");
    // The length 10 has to be given because the literal holds NUL bytes, which would otherwise end
    // the string early: 2 bytes of byte order mark and 8 bytes for four UTF-16 units.
    save(dir, "utf16.txt",
         std::string("\xFF\xFE"
                     "a\0b\0\r\0\n\0",
                     10));
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The length of WordDocument (4 bytes, little-endian), WordDocument, then the table stream.
void writeStreams(const fs::path& dir, const fs::path& document) {
    // A file that does not open as a compound file, or that has no WordDocument stream, gets no
    // seed.
    const std::string bytes = slurp(document);
    word::CompoundFile file;
    std::string wordDocument;
    if (!file.open(bytes).ok() || !file.readStream("WordDocument", wordDocument).ok()) return;
    std::string table;
    // The table stream is looked for as 1Table first, then as 0Table.
    if (!file.readStream("1Table", table).ok()) file.readStream("0Table", table);
    std::string seed;
    // For a 1000-byte WordDocument the seed starts with E8 03 00 00, followed by the 1000 bytes
    // and then the table stream.
    testing_support::appendU32(seed, static_cast<uint32_t>(wordDocument.size()));
    save(dir, document.filename().string() + ".streams", seed + wordDocument + table);
}

}  // namespace

int main(int argc, char** argv) {
    // Without an output folder nothing is written, and the exit code is 2.
    if (argc < 2) {
        std::cerr << "usage: fuzz_seeds <dir> [document.doc...]\n";
        return 2;
    }
    const fs::path root = argv[1];
    writeDocx(root / "docx");
    writeOdt(root / "odt");
    writeDoc(root / "doc");
    writeText(root / "txt");
    // This runs after writeDoc, so every .doc seed just written, and any other file already in
    // root/doc, is tried for a streams seed named after it with .streams added.
    for (const auto& seed : fs::directory_iterator(root / "doc")) {
        writeStreams(root / "doc_streams", seed.path());
    }
    // Each extra document on the command line goes through the same conversion; one that is not a
    // compound file with a WordDocument stream is skipped without a message.
    for (int i = 2; i < argc; ++i) writeStreams(root / "doc_streams", argv[i]);
    return 0;
}
