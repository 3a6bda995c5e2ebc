// Real-world Word binary documents from the shared corpus: each is read without a crash, the
// ones that cannot be read say why, and the paragraphs of the readable ones agree with the text
// an office suite exports for them (compared as CorpusSupport.h says). Skipped when the corpus
// is absent.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CorpusSupport.h"
#include "word/formats/Readers.h"

namespace {

namespace fs = std::filesystem;
using word::ReadFailure;

const fs::path kCorpus = fs::path(WORDSIEVE_SOURCE_DIR) / ".." / "shared" / "corpus";

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool isDocFile(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext == ".doc";
}

std::vector<fs::path> docFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kCorpus / "files")) {
        if (entry.is_regular_file() && isDocFile(entry.path())) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every line of the exported text is found in ours, except in these files, each for a reason
// the exported text shows; the share is just under what the reader reaches today.
const std::map<std::string, double> kMinimumShare = {
    {"nwe__test07.doc", 0.98},        // a paragraph the suite runs into a form field's zeros
    {"poi__Bug50936_2.doc", 0.97},    // symbol-font arrows: the suite shows the symbol, we "("
    {"poi__Bug60942.doc", 0.95},      // a date field the suite recomputes on export
    {"poi__TestShiftJIS.doc", 0.99},  // a "Chapter 3" heading label
};
constexpr double kDefaultShare = 1.0;

// Files the reader must refuse, and why.
const std::map<std::string, ReadFailure> kRefused = {
    {"poi__password_tika_binaryrc4.doc", ReadFailure::Encrypted},
    {"poi__password_password_cryptoapi.doc", ReadFailure::Encrypted},
    {"poi__TestRobert_Flaherty.doc", ReadFailure::NotThisFormat},  // a workbook
    {"tm__winword2_simple.doc", ReadFailure::NotThisFormat},       // Word 2, not a compound file
};

class DocCorpus : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::is_directory(kCorpus / "files")) GTEST_SKIP() << "no corpus at " << kCorpus;
    }
};

TEST_F(DocCorpus, EveryFileIsReadOrRefusedWithAReason) {
    for (const fs::path& file : docFiles()) {
        SCOPED_TRACE(file.filename().string());
        const std::string bytes = slurp(file);
        word::ReadResult r = word::readDoc(bytes);
        auto refused = kRefused.find(file.filename().string());
        if (refused != kRefused.end()) {
            EXPECT_FALSE(r.story);
            EXPECT_EQ(r.failure, refused->second) << r.detail;
        } else if (!r.story) {
            EXPECT_FALSE(r.detail.empty());
        }
    }
}

TEST_F(DocCorpus, ParagraphsAgreeWithTheExportedText) {
    size_t compared = 0;
    for (const fs::path& file : docFiles()) {
        const std::string name = file.filename().string();
        const fs::path exported = kCorpus / "libreoffice-text" / (name + ".txt");
        if (!fs::exists(exported) || kRefused.count(name)) continue;
        SCOPED_TRACE(name);
        word::ReadResult r = word::readDoc(slurp(file));
        ASSERT_TRUE(r.story) << r.detail;
        const testing_support::LineComparison comparison =
            testing_support::compareLines(testing_support::storyLines(*r.story),
                                          testing_support::referenceLines(slurp(exported)));
        auto minimum = kMinimumShare.find(name);
        const double wanted = minimum == kMinimumShare.end() ? kDefaultShare : minimum->second;
        EXPECT_GE(comparison.coverage(), wanted) << comparison.describe(5);
        ++compared;
    }
    EXPECT_GT(compared, 20u);
}

// The manifest counts the cell and row marks (character 7) of each file's main text. Ours end
// cells of nested tables with "\r\a" too, where the file has a paragraph mark, so only marks
// outside nested tables compare.
TEST_F(DocCorpus, TableMarksMatchTheManifest) {
    std::istringstream manifest(slurp(kCorpus / "MANIFEST.tsv"));
    std::string row;
    std::getline(manifest, row);  // header
    size_t checked = 0;
    while (std::getline(manifest, row)) {
        std::vector<std::string> columns;
        std::istringstream fields(row);
        for (std::string field; std::getline(fields, field, '\t');) columns.push_back(field);
        if (columns.size() < 11 || !isDocFile(columns[0]) || columns[10].empty() ||
            columns[10].find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        SCOPED_TRACE(columns[0]);
        word::ReadResult r = word::readDoc(slurp(kCorpus / "files" / columns[0]));
        if (!r.story) {
            // Only fuzzer-made files may be refused here.
            EXPECT_NE(columns.back().find("MALFORMED"), std::string::npos) << r.detail;
            continue;
        }
        size_t marks = 0;
        for (const auto& p : r.story->paragraphs) {
            if (p.tableDepth <= 1 && r.story->paragraphText(p).ends_with(u"\r\a")) ++marks;
        }
        EXPECT_EQ(marks, std::stoul(columns[10]));
        ++checked;
    }
    EXPECT_GT(checked, 10u);
}

TEST_F(DocCorpus, NestedTableKeepsItsDepth) {
    word::ReadResult r = word::readDoc(slurp(kCorpus / "files" / "poi__innertable.doc"));
    ASSERT_TRUE(r.story) << r.detail;
    std::u16string nested;
    for (const auto& p : r.story->paragraphs) {
        if (p.tableDepth == 2) nested += r.story->paragraphText(p);
    }
    EXPECT_EQ(nested, u"1\r\a2\r\a\r\a3\r\a4\r\a\r\a");
}

}  // namespace
