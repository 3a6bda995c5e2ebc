#pragma once
// The result document in the formats other than the word-processing one, chosen by the file
// name's extension:
// - .txt: UTF-8, one item a line (LF); with counts the item, its total and one count per source,
//   separated by tabs. The same lines the command line prints.
// - .csv: UTF-8 with a byte-order mark, fields separated by ";" (what spreadsheet programs on
//   Russian systems expect), CR LF line ends, quoted where needed; with counts a header row first.
//   A field that a spreadsheet would take for a formula (it begins with = + - or @) gets a
//   leading apostrophe, so a document cannot smuggle a formula in.
// - .xlsx: a workbook with the summary on the sheet "Сводка" and the items on the sheet
//   "Словарь" (with counts: a header row and the counts as numbers).
// Items are one line each: the engine's line and page marks become spaces, the non-breaking
// hyphen a hyphen, other control marks are left out.

#include <optional>
#include <string>
#include <string_view>

#include "word/Contract.h"
#include "word/result/ResultModel.h"

namespace word {

enum class ResultFormat { Docx, Txt, Csv, Xlsx };

// By the extension of the path's last component, ignoring letter case; Docx for any other.
ResultFormat resultFormatOf(std::string_view path);

// One item as a single line (see above).
std::u16string plainLine(std::u16string_view paragraph);
// The same, appended to `line`.
void appendPlainLine(std::u16string& line, std::u16string_view paragraph);

// The same, handed to `append` a piece at a time (the text between marks, and what a mark
// becomes), for a caller that writes it elsewhere.
template <class Append>
void forEachPlainPiece(std::u16string_view paragraph, Append append) {
    // Marks are rare: the text between them goes in whole.
    size_t from = 0;
    for (size_t i = 0; i < paragraph.size(); ++i) {
        const char16_t c = paragraph[i];
        if (c >= 32 || c == u'\t') continue;
        if (i > from) append(paragraph.substr(from, i - from));
        from = i + 1;
        if (c == u'\v' || c == u'\f' || c == 14) {
            append(std::u16string_view(u" "));
        } else if (c == 30) {
            append(std::u16string_view(u"-"));
        }
    }
    if (paragraph.size() > from) append(paragraph.substr(from));
}

std::string txtBytes(const ResultModel& model);
std::string csvBytes(const ResultModel& model);
// Null, with `reason` set, when the workbook cannot be made (too many items for a sheet, no
// room for its temporary file). A text longer than a cell holds is cut to the cell's limit.
std::optional<std::string> xlsxBytes(const ResultModel& model, std::string* reason);

// Excel's limits.
inline constexpr size_t kMaxSheetRows = 1048576;
inline constexpr size_t kMaxCellCharacters = 32767;

}  // namespace word
