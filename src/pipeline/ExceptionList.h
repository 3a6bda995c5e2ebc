#pragma once
// The exceptions of one run: the body of the run's section of the exceptions file, a text in
// which every entry stands between CR LF and CR LF.
//
// The file is CP1251 with CR LF line ends; a file with a UTF-8 byte-order mark, or valid UTF-8
// holding non-ASCII bytes, is read as UTF-8, one with a UTF-16 byte-order mark (either byte
// order) as UTF-16, and a lone LF or a lone CR ends a line like CR LF.

#include <optional>
#include <string>
#include <string_view>
#include <cstdint>
#include <vector>

#include "pipeline/RunOptions.h"
#include "pipeline/RunHost.h"

namespace pipeline {

class ExceptionList {
  public:
    ExceptionList() = default;
    explicit ExceptionList(std::u16string text);

    const std::u16string& text() const { return m_text; }
    bool empty() const { return m_text.empty(); }
    // True when the text holds CR LF, `item`, CR LF one after the other. A binary search over
    // the lines of the text, so a long list costs little per item; the index takes 8 bytes a
    // line beside the text itself.
    bool contains(std::u16string_view item) const;

  private:
    // A piece of the text that has CR LF right before and right after it, by position, so
    // that the index stays valid when the list is moved.
    struct Line {
        uint32_t offset;
        uint32_t length;
    };
    std::u16string_view lineText(Line line) const {
        return std::u16string_view(m_text).substr(line.offset, line.length);
    }

    std::u16string m_text;
    // Every line, ordered by its text. Left empty for a text too long to index by 32-bit
    // positions; contains() then searches the text itself.
    std::vector<Line> m_lines;
};

// The file's bytes as text: encoding recognised as above, every lone LF made CR LF.
std::u16string decodeExceptionsFile(std::string_view bytes);

// The section of `mode` cut out of the decoded file text, or why there is none.
enum class SectionProblem { None, MissingHeader, MissingEnd };
struct SectionCut {
    SectionProblem problem = SectionProblem::None;
    std::u16string body;
};
SectionCut cutSection(std::u16string_view text, BuildMode mode);

// Reads the exceptions file at `path` for `mode`. On a problem asks the user (warning icon,
// Yes/No) whether to go on without exceptions: nullopt when the answer was No (the run stops),
// otherwise the list, empty after a Yes. An empty path, a missing file and a file that cannot
// be read are asked about too; a file over kMaxExceptionsFileBytes is asked about as too large.
std::optional<ExceptionList> LoadExceptionList(RunHost& host, const std::string& path,
                                               BuildMode mode);

// Larger exceptions files are not read (the question says the file is too large).
inline constexpr size_t kMaxExceptionsFileBytes = size_t{256} << 20;

}  // namespace pipeline
