/*
 * Turns a ResultModel into the bytes of a plain-text, CSV or .xlsx file, and picks the format from
 * a file name's extension. Each format walks the same rows through forEachRow. When the model
 * carries a count table, its rows (an item plus its counts) are written; otherwise the plain lines
 * of the non-empty paragraphs are written, with no counts. Text and CSV are built as UTF-16 and
 * converted to UTF-8 once at the end. The workbook is written by libxlsxwriter into a private
 * temporary folder, read back into memory, and the folder is removed.
 */
#include "word/result/ResultExports.h"

#include <stdlib.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "word/Utf.h"

namespace word {
namespace {

// std::to_string gives only ASCII digits and a minus sign, so widening each char keeps the text,
// e.g. -42 becomes u"-42".
std::u16string decimal(int64_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// The body's items: the non-empty paragraphs after the table.
std::vector<std::u16string> bodyItems(const ResultModel& model) {
    // A paragraph whose plain line comes out empty makes no row, so blank paragraphs never reach
    // an export.
    std::vector<std::u16string> items;
    for (std::u16string_view paragraph : model.paragraphs) {
        std::u16string line = plainLine(paragraph);
        if (!line.empty()) items.push_back(std::move(line));
    }
    return items;
}

// Each item as one line, with its counts when the result has them (none otherwise).
template <typename Visit>
void forEachRow(const ResultModel& model, Visit visit) {
    // With counts, the count table's rows replace the paragraphs entirely and the body is not
    // read.
    if (!model.counts) {
        for (const std::u16string& item : bodyItems(model)) visit(item, std::span<const int64_t>());
        return;
    }
    for (const CountTable::Row& row : model.counts->rows) visit(plainLine(row.item), std::span(row.counts));
}

std::vector<std::u16string> textCells(const std::u16string& item, std::span<const int64_t> counts) {
    // The item, then one decimal cell per count: "cat" with {3, 12} gives {"cat", "3", "12"}.
    std::vector<std::u16string> cells{item};
    for (int64_t count : counts) cells.push_back(decimal(count));
    return cells;
}

bool needsQuotes(std::u16string_view field) {
    // The separator is ';'. A quote, CR or LF would break the row, and leading or trailing spaces
    // may be trimmed by a reader, so all of these force quoting.
    return field.find_first_of(u";\"\r\n") != std::u16string_view::npos ||
           (!field.empty() && (field.front() == u' ' || field.back() == u' '));
}

bool looksLikeFormula(std::u16string_view field) {
    return !field.empty() && std::u16string_view(u"=+-@").find(field.front()) != std::u16string_view::npos;
}

std::u16string csvField(std::u16string_view text) {
    // A field starting with =, +, - or @ gets a leading apostrophe so that a spreadsheet shows it
    // as text: "-5" becomes "'-5". The apostrophe is added before quoting, so it lands inside the
    // quotes.
    std::u16string field = looksLikeFormula(text) ? u"'" + std::u16string(text) : std::u16string(text);
    if (!needsQuotes(field)) return field;
    std::u16string quoted = u"\"";
    for (char16_t c : field) {
        // Inner quotes are doubled: a"b is written as "a""b".
        if (c == u'"') quoted += u'"';
        quoted += c;
    }
    return quoted + u"\"";
}

void appendCsvRow(std::u16string& out, const std::vector<std::u16string>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += u';';
        out += csvField(cells[i]);
    }
    // Rows end in CR LF, both between rows and after the last one.
    out += u"\r\n";
}

std::u16string asciiLowerFileName(std::u16string_view path) {
    // Only the part after the last '/' is kept. Only ASCII letters are lowered, so ".TXT" matches
    // while other characters stay as they are.
    const size_t slash = path.find_last_of(u'/');
    std::u16string name(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
    for (char16_t& c : name) {
        if (c < 0x80) c = static_cast<char16_t>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

bool hasExtension(std::u16string_view name, std::u16string_view extension) {
    // Strictly longer: a name that is nothing but the extension, such as ".txt", does not match
    // and falls to Docx.
    return name.size() > extension.size() && name.substr(name.size() - extension.size()) == extension;
}

// The text a cell can take: at most as many characters as a cell holds, cut between them.
std::string cellText(std::u16string_view text) {
    std::u16string line = plainLine(text);
    size_t characters = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        // A low surrogate that follows another unit is not counted, so a surrogate pair counts as
        // one character. The cut therefore falls at the first unit of the character past the
        // limit, never between the halves of a pair.
        const bool lowHalf = line[i] >= 0xDC00 && line[i] <= 0xDFFF && i > 0;
        if (lowHalf) continue;
        if (++characters > kMaxCellCharacters) {
            line.resize(i);
            break;
        }
    }
    return toUtf8(line);
}

// A folder of its own for the workbook's file and libxlsxwriter's temporary files; removed with
// everything in it when it goes.
class PrivateFolder {
  public:
    PrivateFolder() {
        const char* base = getenv("TMPDIR");
        // TMPDIR is used only when it is set and not empty.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/wordsieve-xlsx-XXXXXX";
        // mkdtemp rewrites the XXXXXX in place. If it fails, m_path stays empty and ok() is false.
        if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~PrivateFolder() {
        if (m_path.empty()) return;
        std::error_code ignored;
        // The error_code overload does not throw, so a failed removal cannot escape the
        // destructor.
        std::filesystem::remove_all(m_path, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool ok() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }
    std::string file() const { return m_path + "/result.xlsx"; }

  private:
    std::string m_path;
};

bool fillSummarySheet(lxw_workbook* workbook, const ResultModel& model) {
    // One column, 90 wide, with one row per cell paragraph from row 0. The first failed write ends
    // the sheet.
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Сводка");
    if (!sheet) return false;
    worksheet_set_column(sheet, 0, 0, 90, nullptr);
    lxw_row_t row = 0;
    for (std::u16string_view line : model.cellParagraphs) {
        if (worksheet_write_string(sheet, row++, 0, cellText(line).c_str(), nullptr) != LXW_NO_ERROR) {
            return false;
        }
    }
    return true;
}

bool fillItemsSheet(lxw_workbook* workbook, const ResultModel& model) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Словарь");
    // With counts, row 0 holds the bold headers, capped at LXW_COL_MAX columns, and is frozen;
    // items then start at row 1.
    lxw_format* bold = workbook_add_format(workbook);
    if (!sheet || !bold) return false;
    format_set_bold(bold);
    worksheet_set_column(sheet, 0, 0, 40, nullptr);
    lxw_row_t row = 0;
    if (model.counts) {
        const std::vector<std::u16string>& headers = model.counts->headers;
        for (size_t col = 0; col < headers.size() && col < LXW_COL_MAX; ++col) {
            worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(col), cellText(headers[col]).c_str(),
                                   bold);
        }
        worksheet_freeze_panes(sheet, 1, 0);
        row = 1;
    }
    bool ok = true;
    forEachRow(model, [&](const std::u16string& item, std::span<const int64_t> counts) {
        if (!ok) return;
        ok = worksheet_write_string(sheet, row, 0, cellText(item).c_str(), nullptr) == LXW_NO_ERROR;
        // Counts fill columns 1 onward as numbers. After the first failed write, later rows are
        // skipped, though the callback still runs for them.
        for (size_t col = 1; ok && col <= counts.size() && col < LXW_COL_MAX; ++col) {
            ok = worksheet_write_number(sheet, row, static_cast<lxw_col_t>(col),
                                        static_cast<double>(counts[col - 1]), nullptr) == LXW_NO_ERROR;
        }
        ++row;
    });
    return ok;
}

// One header row is added for the count table. Without counts, every paragraph is counted,
// including blank ones that make no row, so this is an upper bound used for the row limit.
size_t itemRowCount(const ResultModel& model) {
    if (model.counts) return model.counts->rows.size() + 1;
    return model.paragraphs.size();
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching end of file sets eof and fail, which is expected; only bad() marks a read error.
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

ResultFormat resultFormatOf(std::string_view path) {
    const std::u16string name = asciiLowerFileName(toUtf16(path));
    if (hasExtension(name, u".txt")) return ResultFormat::Txt;
    if (hasExtension(name, u".csv")) return ResultFormat::Csv;
    if (hasExtension(name, u".xlsx")) return ResultFormat::Xlsx;
    return ResultFormat::Docx;
}

std::u16string plainLine(std::u16string_view paragraph) {
    std::u16string line;
    appendPlainLine(line, paragraph);
    return line;
}

void appendPlainLine(std::u16string& line, std::u16string_view paragraph) {
    forEachPlainPiece(paragraph, [&line](std::u16string_view piece) { line.append(piece); });
}

// Counts follow the item, each after a tab, and every row ends in LF.
std::string txtBytes(const ResultModel& model) {
    std::u16string text;
    forEachRow(model, [&text](const std::u16string& item, std::span<const int64_t> counts) {
        text += item;
        for (int64_t count : counts) text += u'\t' + decimal(count);
        text += u'\n';
    });
    return toUtf8(text);
}

std::string csvBytes(const ResultModel& model) {
    std::u16string text;
    if (model.counts) appendCsvRow(text, model.counts->headers);
    forEachRow(model, [&text](const std::u16string& item, std::span<const int64_t> counts) {
        appendCsvRow(text, textCells(item, counts));
    });
    // The UTF-8 byte order mark is prefixed to the bytes.
    return "\xEF\xBB\xBF" + toUtf8(text);
}

std::optional<std::string> xlsxBytes(const ResultModel& model, std::string* reason) {
    const auto fail = [reason](const char* why) -> std::optional<std::string> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    // The row limit is checked before any file is made.
    if (itemRowCount(model) > kMaxSheetRows) return fail("Слишком много элементов для листа книги");
    PrivateFolder folder;
    if (!folder.ok()) return fail("Не удалось создать временный файл книги");
    {
        lxw_workbook_options options{};
        // constant_memory has libxlsxwriter stream rows out to temporary files in tmpdir, so rows
        // are written in increasing order, as both fill functions do.
        options.constant_memory = 1;
        options.tmpdir = const_cast<char*>(folder.path().c_str());
        const std::string file = folder.file();
        lxw_workbook* workbook = workbook_new_opt(file.c_str(), &options);
        if (!workbook) return fail("Не удалось создать книгу");
        const bool filled = fillSummarySheet(workbook, model) && fillItemsSheet(workbook, model);
        // workbook_close writes the file and frees the workbook whether or not filling succeeded,
        // and it happens inside this block, before the file is read back.
        const lxw_error closed = workbook_close(workbook);
        if (!filled || closed != LXW_NO_ERROR) return fail("Не удалось записать книгу");
    }
    // The folder is still alive here; it and the workbook file are removed when `folder` goes out
    // of scope, after the bytes have been read.
    std::optional<std::string> bytes = readFile(folder.file());
    if (!bytes) return fail("Не удалось прочитать записанную книгу");
    return bytes;
}

}  // namespace word
