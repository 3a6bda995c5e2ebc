// End to end: a saved result document as an office suite reads it. Converts the document to
// plain text with LibreOffice (skipped when it is not installed) and checks that the summary
// comes first, then the items in dictionary order.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ResultTestSupport.h"
#include "word/result/ResultDoc.h"

namespace word {
namespace {

bool haveOffice() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

// The lines of a UTF-8 text file without its BOM and without trailing empty lines.
std::vector<std::string> textLines(const std::string& text) {
    std::string rest = text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = rest.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = rest.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (start < rest.size()) lines.push_back(rest.substr(start));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

TEST(ResultInOffice, SummaryFirstThenSortedItems) {
    if (!haveOffice()) GTEST_SKIP() << "soffice is not installed";
    testing_support::ScratchFolder folder;
    // The user picked a ".doc" name; the document is Office Open XML all the same.
    const std::string path = folder.file("Словарь.doc");
    auto doc = createResultDocument({});
    ASSERT_TRUE(
        doc->setText(u"\r\nель\r\nДом\r\napple\r\nёж\r\nдом\r\nx<y> & z\r\n10\r\nа\tб\r\n"));
    ASSERT_TRUE(doc->sortParagraphs());
    ASSERT_TRUE(doc->addTableAtStart());
    ASSERT_TRUE(
        doc->insertSummary(u"Источники:\r\n/тексты/a.doc  (0,01Mb, 5 знаков)\r\n"
                           u"Всего слов: 8 (0 c)"));
    const Status saved = doc->saveAs(path);
    ASSERT_TRUE(saved.ok) << saved.error;

    // A profile of its own, so that parallel runs and a user's open office do not interfere.
    const std::string command = "timeout 180 soffice -env:UserInstallation=file://" +
                                folder.file("profile") +
                                " --headless --convert-to 'txt:Text (encoded):UTF8' --outdir '" +
                                folder.file("out") + "' '" + path + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto text = testing_support::readWholeFile(folder.file("out/Словарь.txt"));
    ASSERT_TRUE(text) << "no text written";

    EXPECT_EQ(textLines(*text), (std::vector<std::string>{
                                    "Источники:",
                                    "/тексты/a.doc  (0,01Mb, 5 знаков)",
                                    "Всего слов: 8 (0 c)",
                                    "10",
                                    "apple",
                                    "x<y> & z",
                                    "а\tб",
                                    "дом",
                                    "Дом",
                                    "ёж",
                                    "ель",
                                }));
}

}  // namespace
}  // namespace word
