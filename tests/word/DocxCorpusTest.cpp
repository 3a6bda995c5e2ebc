// The .docx reader over real-world documents: nothing crashes, broken files give the right
// reason, and our paragraphs agree with the text LibreOffice exports for the same files.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "CorpusSupport.h"
#include "word/formats/Readers.h"

namespace {

using word::ReadFailure;

// Files that must not give a story, and why.
const std::map<std::string, ReadFailure> kBrokenFiles = {
    {"poi__ExternalEntityInText.docx", ReadFailure::Malformed},
    {"poi__bug53475-password-is-pass.docx", ReadFailure::NotThisFormat},  // compound file
    {"poi__truncated62886.docx", ReadFailure::Truncated},
    {"poi__clusterfuzz-testcase-minimized-POIXWPFFuzzer-4791943399604224.docx",
     ReadFailure::Malformed},
};

// The share of LibreOffice's lines our paragraphs must contain, where it is below the default.
// The office suite shows tracked deletions, which are not part of the text we read.
const std::map<std::string, double> kCoverage = {
    {"nwe__bad-xml.docx", 0.75},
    {"poi__delins.docx", 0.9},
};
constexpr double kDefaultCoverage = 0.95;

// Files whose exported text cannot be compared, and why; each has a test of its own below.
const std::map<std::string, const char*> kNotCompared = {
    {"poi__FldSimple.docx",
     "its only text is a FILENAME field, which the office suite fills in with the name of the "
     "file it was given instead of the stored result"},
};

TEST(DocxCorpus, ReadsLikeLibreOffice) {
    if (!testing_support::corpusPresent())
        GTEST_SKIP() << "no corpus at " << testing_support::corpusRoot();
    auto files = testing_support::corpusFiles({".docx", ".docm"});
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        SCOPED_TRACE(name);
        word::ReadResult result = word::readDocx(testing_support::readBytes(path));
        if (auto broken = kBrokenFiles.find(name); broken != kBrokenFiles.end()) {
            EXPECT_FALSE(result.story);
            EXPECT_EQ(result.failure, broken->second) << result.detail;
            continue;
        }
        auto reference = testing_support::libreOfficeText(path);
        ASSERT_TRUE(result.story) << result.detail;
        if (!reference || kNotCompared.count(name)) continue;
        auto comparison =
            testing_support::compareLines(testing_support::storyLines(*result.story),
                                          testing_support::referenceLines(*reference));
        auto wanted = kCoverage.find(name);
        double threshold = wanted == kCoverage.end() ? kDefaultCoverage : wanted->second;
        EXPECT_GE(comparison.coverage(), threshold) << comparison.describe();
    }
}

TEST(DocxCorpus, FilenameFieldGivesItsStoredResult) {
    if (!testing_support::corpusPresent())
        GTEST_SKIP() << "no corpus at " << testing_support::corpusRoot();
    word::ReadResult result = word::readDocx(testing_support::readBytes(
        testing_support::corpusRoot() / "files" / "poi__FldSimple.docx"));
    ASSERT_TRUE(result.story) << result.detail;
    EXPECT_EQ(testing_support::utf8FromUtf16(result.story->text), "FldSimple.docx\r");
}

}  // namespace
