// Real-world Word binary documents from the shared corpus: each is read without a crash, the
// ones that cannot be read say why, and the paragraphs of the readable ones agree with the text
// an office suite exports for them. Skipped when the corpus is absent.

#include <gtest/gtest.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

// Stands for a note reference in our text, which the office suite shows as its number.
constexpr UChar kNoteNumber = 0xFFFC;

bool trimmable(UChar32 c) {
    return c != kNoteNumber &&
           (u_isUWhiteSpace(c) || u_iscntrl(c) || u_charType(c) == U_FORMAT_CHAR);
}

icu::UnicodeString trimmed(const icu::UnicodeString& s) {
    int32_t begin = 0;
    int32_t end = s.length();
    while (begin < end && trimmable(s.char32At(begin))) begin = s.moveIndex32(begin, 1);
    while (end > begin && trimmable(s.char32At(s.moveIndex32(end, -1))))
        end = s.moveIndex32(end, -1);
    return s.tempSubStringBetween(begin, end);
}

void addLine(const icu::UnicodeString& raw, std::set<icu::UnicodeString>& lines) {
    icu::UnicodeString line = trimmed(raw);
    if (line.countChar32() >= 4) lines.insert(line);
}

// Our paragraphs as lines: marks cut, split at line, page and column breaks, the marks the
// office suite shows differently mapped to what it shows (optional and non-breaking hyphens) or
// dropped (comment anchors, pictures).
std::set<icu::UnicodeString> storyLines(const word::Story& story) {
    std::set<icu::UnicodeString> lines;
    for (const auto& p : story.paragraphs) {
        icu::UnicodeString line;
        for (char16_t c : story.paragraphText(p)) {
            switch (c) {
                case 13:
                case 7:
                    break;
                case 11:
                case 12:
                case 14:
                    addLine(line, lines);
                    line.remove();
                    break;
                case 31:
                    line.append(UChar(0x00AD));
                    break;
                case 30:
                    line.append(UChar(0x2011));
                    break;
                case 2:
                    line.append(kNoteNumber);
                    break;
                case 1:
                case 5:
                    break;
                default:
                    line.append(static_cast<UChar>(c));
            }
        }
        addLine(line, lines);
    }
    return lines;
}

std::set<icu::UnicodeString> exportedLines(const std::string& utf8) {
    std::set<icu::UnicodeString> lines;
    std::istringstream in(utf8);
    std::string raw;
    while (std::getline(in, raw)) addLine(icu::UnicodeString::fromUTF8(raw), lines);
    return lines;
}

// The office suite prefixes list paragraphs with their label ("1.", "a)", "3.1.2", a bullet).
std::optional<icu::UnicodeString> withoutListLabel(const icu::UnicodeString& line) {
    int32_t space = 0;
    while (space < line.length() && !u_isUWhiteSpace(line.charAt(space))) ++space;
    if (space == 0 || space > 8 || space == line.length()) return std::nullopt;
    icu::UnicodeString token = line.tempSubString(0, space);
    const UChar last = token.charAt(token.length() - 1);
    bool numbering = true;
    bool digit = false;
    for (int32_t i = 0; i < token.length(); ++i) {
        numbering = numbering && (u_isdigit(token.charAt(i)) || token.charAt(i) == u'.');
        digit = digit || u_isdigit(token.charAt(i));
    }
    const bool bullet = token.countChar32() == 1 && !u_isalnum(token.char32At(0));
    if (last != u'.' && last != u')' && !bullet && !(numbering && digit)) return std::nullopt;
    return trimmed(line.tempSubString(space));
}

// A line of ours with note references matches the exported line with their numbers in place.
bool matchesWithNoteNumbers(const icu::UnicodeString& ours, const icu::UnicodeString& theirs) {
    icu::UnicodeString pattern;
    int32_t from = 0;
    for (int32_t at = ours.indexOf(kNoteNumber); at >= 0; at = ours.indexOf(kNoteNumber, from)) {
        pattern += "\\Q" + ours.tempSubStringBetween(from, at) + "\\E[\\p{L}\\p{N}*]{1,4}";
        from = at + 1;
    }
    pattern += "\\Q" + ours.tempSubString(from) + "\\E";
    UErrorCode status = U_ZERO_ERROR;
    icu::RegexMatcher matcher(pattern, theirs, 0, status);
    return U_SUCCESS(status) && matcher.matches(status);
}

double agreement(const std::set<icu::UnicodeString>& ours,
                 const std::set<icu::UnicodeString>& theirs, std::vector<std::string>& missing) {
    std::vector<icu::UnicodeString> withNotes;
    for (const auto& line : ours) {
        if (line.indexOf(kNoteNumber) >= 0) withNotes.push_back(line);
    }
    auto found = [&](const icu::UnicodeString& line) {
        if (ours.count(line)) return true;
        return std::any_of(withNotes.begin(), withNotes.end(),
                           [&](const auto& o) { return matchesWithNoteNumbers(o, line); });
    };
    size_t matched = 0;
    for (const auto& line : theirs) {
        auto unlabelled = withoutListLabel(line);
        if (found(line) || (unlabelled && (unlabelled->countChar32() < 4 || found(*unlabelled)))) {
            ++matched;
        } else {
            std::string text;
            line.toUTF8String(text);
            missing.push_back(text);
        }
    }
    return theirs.empty() ? 1.0 : static_cast<double>(matched) / static_cast<double>(theirs.size());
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
        std::vector<std::string> missing;
        const double share =
            agreement(storyLines(*r.story), exportedLines(slurp(exported)), missing);
        auto minimum = kMinimumShare.find(name);
        const double wanted = minimum == kMinimumShare.end() ? kDefaultShare : minimum->second;
        std::string sample;
        for (size_t i = 0; i < std::min<size_t>(missing.size(), 5); ++i)
            sample += "\n  " + missing[i];
        EXPECT_GE(share, wanted) << "not found:" << sample;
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
