// The result saved under each extension and read back: the plain text, the CSV table and the
// workbook (unzipped with the engine's zip reader, its sheets parsed with pugixml), with and
// without counts, and the word-processing document's table of counts.

#include <gtest/gtest.h>

#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "ResultTestSupport.h"
#include "word/formats/ZipArchive.h"
#include "word/result/ResultDoc.h"
#include "word/result/ResultExports.h"
#include "word/Utf.h"

namespace word {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// A result as a run leaves it: the summary in the table, then the items or the table of counts.
std::unique_ptr<ResultDocument> resultDocument(bool withCounts) {
    auto doc = createResultDocument({});
    if (withCounts) {
        // With counts the body is only the leading line end: its single empty paragraph is what
        // addTableAtStart takes for the summary's table, and the items come from the count table
        // set next.
        doc->setText(u"\r\n");
        CountTable table;
        table.headers = {u"Слово", u"Всего", u"a.docx", u"b;c.docx"};
        // Each row is a word, its total, then one count per file in header order, so 4 = 3 + 1 for
        // "кот"; the header with ';', the leading '=' and the quotes are there to test the CSV's
        // quoting and formula guard.
        table.rows = {{u"кот", {4, 3, 1}}, {u"=1+1", {1, 0, 1}}, {u"\"да\"", {2, 2, 0}}};
        doc->setCountTable(table);
    } else {
        // The \v inside "один\vдва" is expected to come out as a space in every export, as the
        // cases below show with "один два".
        doc->setText(u"\r\nкот\r\nодин\vдва\r\n=1+1\r\n");
    }
    // The table goes in before the summary so that the summary's two lines fill its cell, which
    // the workbook shows as the two rows of its first sheet.
    doc->addTableAtStart();
    doc->insertSummary(u"Источники:\r\nВсего слов: 3 (0 c)");
    return doc;
}

// The cells of one sheet, row by row, whether its strings are inline or shared.
Rows sheetRows(const ZipArchive& zip, const std::string& sheet) {
    // Shared strings are read first because cells of type "s" hold only an index into them; if the
    // part is missing the list stays empty, and any "s" cell then throws from at() and fails the
    // test.
    std::vector<std::string> shared;
    const Outcome<std::string> sharedPart = zip.read("xl/sharedStrings.xml");
    pugi::xml_document strings;
    if (sharedPart.ok() && strings.load_buffer(sharedPart.value.data(), sharedPart.value.size())) {
        for (pugi::xml_node si : strings.child("sst").children("si")) {
            shared.push_back(si.child("t").text().get());
        }
    }
    const Outcome<std::string> part = zip.read(sheet);
    pugi::xml_document xml;
    Rows rows;
    // A missing or unparsable sheet gives no rows, so the comparison fails on an empty table.
    if (!part.ok() || !xml.load_buffer(part.value.data(), part.value.size())) return rows;
    for (pugi::xml_node row : xml.child("worksheet").child("sheetData").children("row")) {
        std::vector<std::string> cells;
        for (pugi::xml_node cell : row.children("c")) {
            const std::string type = cell.attribute("t").value();
            if (type == "inlineStr") {
                cells.push_back(cell.child("is").child("t").text().get());
            } else if (type == "s") {
                cells.push_back(shared.at(cell.child("v").text().as_uint()));
            } else {
                // Numeric cells get a "#" prefix so that a number and a string with the same
                // digits compare unequal: a count of 4 reads back as "#4".
                cells.push_back(std::string("#") + cell.child("v").text().get());
            }
        }
        rows.push_back(cells);
    }
    return rows;
}

// The names come back in the workbook's order, which the test expects to match sheet1 and sheet2.
std::vector<std::string> sheetNames(const ZipArchive& zip) {
    const Outcome<std::string> part = zip.read("xl/workbook.xml");
    pugi::xml_document xml;
    std::vector<std::string> names;
    if (!part.ok() || !xml.load_buffer(part.value.data(), part.value.size())) return names;
    for (pugi::xml_node sheet : xml.child("workbook").child("sheets").children("sheet")) {
        names.push_back(sheet.attribute("name").value());
    }
    return names;
}

struct ExportCase {
    const char* name;
    const char* file;
    bool withCounts;
    std::string text;  // the whole file, for .txt and .csv
};

std::ostream& operator<<(std::ostream& out, const ExportCase& c) { return out << c.name; }

class ResultExport : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ResultExport, WrittenTextReadsBack) {
    testing_support::ScratchFolder folder;
    const std::string path = folder.file(GetParam().file);
    // The format follows the extension with case ignored: "R.TXT" and "r.Csv" below still give
    // text and CSV.
    const Status saved = resultDocument(GetParam().withCounts)->saveAs(path);
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(testing_support::readWholeFile(path), GetParam().text);
}

// Plain text ends lines with LF and has no header row; CSV starts with a BOM, ends lines with CR
// LF, separates with ';', quotes a field holding ';' or a quote, doubles inner quotes and puts an
// apostrophe before a leading '='.
const ExportCase kExportCases[] = {
    {"TxtItemsOneALine", "r.txt", false, "кот\nодин два\n=1+1\n"},
    {"TxtWithCountsTabSeparated", "R.TXT", true, "кот\t4\t3\t1\n=1+1\t1\t0\t1\n\"да\"\t2\t2\t0\n"},
    {"CsvItemsWithBom", "r.csv", false, "\xEF\xBB\xBFкот\r\nодин два\r\n'=1+1\r\n"},
    {"CsvWithCountsHeaderQuotesAndFormulaGuard", "r.Csv", true,
     "\xEF\xBB\xBFСлово;Всего;a.docx;\"b;c.docx\"\r\nкот;4;3;1\r\n'=1+1;1;0;1\r\n"
     "\"\"\"да\"\"\";2;2;0\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ResultExport, ::testing::ValuesIn(kExportCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WorkbookCase {
    const char* name;
    bool withCounts;
    Rows items;
};

std::ostream& operator<<(std::ostream& out, const WorkbookCase& c) { return out << c.name; }

class ResultWorkbook : public ::testing::TestWithParam<WorkbookCase> {};

TEST_P(ResultWorkbook, SummaryAndItemsOnTheirSheets) {
    testing_support::ScratchFolder folder;
    const std::string path = folder.file("r.xlsx");
    const Status saved = resultDocument(GetParam().withCounts)->saveAs(path);
    ASSERT_TRUE(saved.ok) << saved.error;
    const std::optional<std::string> bytes = testing_support::readWholeFile(path);
    ASSERT_TRUE(bytes);
    // The saved bytes must open as a zip; an empty value means the reader rejected them, with the
    // reason in detail.
    ZipArchive::Opened opened = ZipArchive::open(*bytes);
    ASSERT_TRUE(opened.ok() && opened.value) << opened.detail;
    const ZipArchive& zip = *opened.value;
    EXPECT_EQ(sheetNames(zip), (std::vector<std::string>{"Сводка", "Словарь"}));
    EXPECT_EQ(sheetRows(zip, "xl/worksheets/sheet1.xml"),
              (Rows{{"Источники:"}, {"Всего слов: 3 (0 c)"}}));
    EXPECT_EQ(sheetRows(zip, "xl/worksheets/sheet2.xml"), GetParam().items);
    // Nothing of the workbook's making is left behind beside it.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"r.xlsx"});
}

// Unlike the CSV, "=1+1" is expected without an apostrophe, and counts carry "#" because they are
// stored as numbers.
const WorkbookCase kWorkbookCases[] = {
    {"ItemsAlone", false, {{"кот"}, {"один два"}, {"=1+1"}}},
    {"CountsAsNumbers",
     true,
     {{"Слово", "Всего", "a.docx", "b;c.docx"},
      {"кот", "#4", "#3", "#1"},
      {"=1+1", "#1", "#0", "#1"},
      {"\"да\"", "#2", "#2", "#0"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ResultWorkbook, ::testing::ValuesIn(kWorkbookCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only tables directly in the body are collected: the summary's table comes first and the count
// table second; each cell is read from its first paragraph.
TEST(ResultCounts, DocumentHasTheTableOfCountsAfterTheSummary) {
    testing_support::ScratchFolder folder;
    const std::string path = folder.file("r.docx");
    ASSERT_TRUE(resultDocument(true)->saveAs(path).ok);
    const std::optional<std::string> xml = testing_support::zipEntry(path, "word/document.xml");
    ASSERT_TRUE(xml);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(xml->data(), xml->size()));
    std::vector<pugi::xml_node> tables;
    for (pugi::xml_node node : doc.child("w:document").child("w:body").children("w:tbl")) {
        tables.push_back(node);
    }
    ASSERT_EQ(tables.size(), 2u);
    Rows rows;
    for (pugi::xml_node row : tables[1].children("w:tr")) {
        std::vector<std::string> cells;
        for (pugi::xml_node cell : row.children("w:tc")) {
            cells.push_back(testing_support::paragraphText(cell.child("w:p")));
        }
        rows.push_back(cells);
    }
    EXPECT_EQ(rows, (Rows{{"Слово", "Всего", "a.docx", "b;c.docx"},
                          {"кот", "4", "3", "1"},
                          {"=1+1", "1", "0", "1"},
                          {"\"да\"", "2", "2", "0"}}));
}

// A line of the plain listing: line and page breaks become spaces, the non-breaking hyphen
// a hyphen, the tab stays, other marks go.
TEST(ResultPlainLine, MarksBecomeWhatTheTextShows) {
    // Form feed and 0x0E become spaces, 0x1E a hyphen; 0x1F, 0x01, CR and BEL are dropped, so
    // "\tа\x1fб\x01\r\x07" leaves only the tab and the two letters.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"слово", u"слово"},
        {u"", u""},
        {u"один\vдва\fтри\x0eчетыре", u"один два три четыре"},
        {u"кто\x1eто", u"кто-то"},
        {u"\tа\x1fб\x01\r\x07", u"\tаб"},
        {u"\x07\x07", u""},
        {u"\vначало и конец\v", u" начало и конец "},
    };
    for (const auto& [paragraph, line] : cases) {
        EXPECT_EQ(plainLine(paragraph), line) << toUtf8(paragraph);
        // appendPlainLine must add after the text already there, leaving "до|" in front.
        std::u16string appended = u"до|";
        appendPlainLine(appended, paragraph);
        EXPECT_EQ(appended, u"до|" + line);
    }
}

TEST(ResultFormat, ChosenByTheExtensionAlone) {
    // Only the extension of the last path part counts: "/a.csv/b" has none, "/a/.csv" counts as a
    // name without one, and ".doc" or any other extension falls back to Docx.
    const std::map<std::string, ResultFormat> cases = {
        {"/a/b.csv", ResultFormat::Csv},     {"/a/b.XLSX", ResultFormat::Xlsx},
        {"b.txt", ResultFormat::Txt},        {"/a.csv/b", ResultFormat::Docx},
        {"/a/b.doc", ResultFormat::Docx},    {"/a/.csv", ResultFormat::Docx},
        {"/a/b.csv.doc", ResultFormat::Docx}};
    for (const auto& [path, format] : cases) EXPECT_EQ(resultFormatOf(path), format) << path;
}

}  // namespace
}  // namespace word
