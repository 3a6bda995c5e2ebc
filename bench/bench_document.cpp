// End-to-end timings of what a user waits for: large Russian documents (.docx, .rtf, .txt of the
// same content) are generated in a temporary folder, then read, walked per unit, and run whole
// through RunBuild with the real engine, the result saved to a file. A second .docx with about a
// million distinct words makes the result sort and the writer work.
//
// Usage: bench_document [megabytes of document.xml, default 8] [--keep] [--only NAME]
//        bench_document --corpus FOLDER   (only writes bench/compare's documents there)
//        bench_document --training FOLDER (only writes the profile training's documents there)
// NAME: read, walk, words, sentences, paragraphs or distinct (to profile one measurement).
// Each measurement runs in a child process of its own so its peak resident size is its own.
// Times are processor seconds of that process (the machine may be busy with other work), except
// the first figure of the "read" and "run" lines, which is the wall clock. Nothing is asserted.

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/RunBuild.h"
#include "word/Contract.h"
#include "word/segment/Segmenter.h"
#include "word/formats/Readers.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall-clock seconds on the steady clock, which changes to the system clock do not move; used only
// for the first figure of the "read" and "run" lines and for the time taken to make the documents.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of this process so far: on a machine shared with other work it moves far less
// than the wall clock.
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // tv_usec counts microseconds, so 3 s and 250 000 µs give 3.25; user and system time are
    // summed.
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Peak resident size of the calling process, which in a measurement is its child process; the
// division truncates, so 1 535 kilobytes shows as 1 MB.
long peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;  // kilobytes on Linux
}

// ---------------------------------------------------------------------------------------------
// Text

class Random {
  public:
    // Xorshift generator: the same seed always yields the same sequence, so every run writes the
    // same documents. A seed of 0 would stay 0 and next would always return 0; every seed used
    // here is nonzero.
    explicit Random(uint32_t seed) : m_state(seed) {}
    // `below` must be nonzero; the remainder maps the state onto 0..below-1, e.g. next(4) gives 0
    // to 3.
    uint32_t next(uint32_t below) {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state % below;
    }

  private:
    uint32_t m_state;
};

// Seventy-two words, among them hyphenated forms, a number with a suffix, a Roman numeral and the
// two halves of an abbreviation; each is taken whole as one word of a sentence.
const char* const kCommonWords[] = {
    "и",          "в",           "не",         "на",         "что",        "он",
    "с",          "как",         "это",        "по",         "но",         "они",
    "к",          "у",           "из",         "за",         "от",         "о",
    "так",        "его",         "для",        "все",        "уже",        "когда",
    "документ",   "редактор",    "словарь",    "текст",      "предложение", "абзац",
    "исключение", "проверка",    "работа",     "издательство", "рукопись",  "страница",
    "глава",      "автор",       "читатель",   "книга",      "журнал",     "статья",
    "Москва",     "Россия",      "Петербург",  "правительство", "исследование", "результат",
    "быстро",     "медленно",    "очень",      "хорошо",     "всегда",     "иногда",
    "большой",    "новый",       "последний",  "главный",    "русский",    "научный",
    "кто-то",     "из-за",       "что-нибудь", "северо-западный", "Ростов-на-Дону", "во-первых",
    "по-русски",  "красно-белый", "1990-х",    "XX",         "т.",         "е.",
};

// Thirty syllables of two or three Cyrillic letters each; madeUpWord and makeDistinctWords use
// them as the digits of a base-30 number.
const char* const kSyllables[] = {"ка", "ро", "ви", "ле", "на", "ст", "до", "мо", "пре", "за",
                                  "бе", "ту", "гла", "жи", "ше", "щу", "ёл", "ны", "ря", "хо",
                                  "це", "чи", "фа", "лю", "тра", "вер", "мир", "ско", "дня", "зо"};
// Sixteen endings, the first empty so that some words end on the bare stem; makeDistinctWords uses
// only the first three.
const char* const kEndings[] = {"",   "а",  "у",   "ом",  "ами", "ой", "ые",  "ых",
                                "ая", "ий", "ого", "ему", "ть",  "ет", "ют", "ала"};

// A made-up word: a stem of 1-3 syllables picked from `stems` stems, and an ending.
std::string madeUpWord(Random& random, uint32_t stems) {
    // The stem number decides both how many syllables there are and which ones, so one stem is
    // always spelled the same way and only the ending varies.
    uint32_t stem = random.next(stems);
    std::string word;
    // The loop below runs syllables + 1 times, so a word has two to four syllables. Example: stem
    // 40 gives 40 % 3 = 1 and three passes: digit 10 "бе", then 1 "ро", then 0 "ка", so "берока"
    // plus an ending.
    const int syllables = 1 + static_cast<int>(stem % 3);
    for (int s = 0; s <= syllables; ++s) {
        word += kSyllables[stem % std::size(kSyllables)];
        stem /= static_cast<uint32_t>(std::size(kSyllables));
    }
    // The ending is drawn after the stem, from all sixteen endings.
    return word + kEndings[random.next(std::size(kEndings))];
}

// Only the first letter changes; words starting with ASCII, a digit, "№" or ё (D1 91) come back
// unchanged.
std::string capitalised(std::string word) {
    // Lower-case Cyrillic а-п (D0 B0-BF) and р-я (D1 80-8F) to their capitals.
    if (word.size() >= 2 && static_cast<unsigned char>(word[0]) == 0xD0 &&
        static_cast<unsigned char>(word[1]) >= 0xB0) {
        // а-п: D0 B0..BF minus 0x20 gives D0 90..9F, e.g. а D0 B0 becomes А D0 90.
        word[1] = static_cast<char>(static_cast<unsigned char>(word[1]) - 0x20);
    } else if (word.size() >= 2 && static_cast<unsigned char>(word[0]) == 0xD1 &&
               static_cast<unsigned char>(word[1]) < 0x90) {
        // р-я: D1 80..8F become D0 A0..AF, so the lead byte changes as well, e.g. я D1 8F becomes
        // Я D0 AF.
        word[0] = static_cast<char>(0xD0);
        word[1] = static_cast<char>(static_cast<unsigned char>(word[1]) + 0x20);
    }
    return word;
}

std::string numberText(Random& random) {
    // Four equally likely shapes: a year 1800-2029, a decimal with a comma such as "57,3", "№"
    // with 1-500, or a whole number below 100 000.
    switch (random.next(4)) {
        case 0: return std::to_string(1800 + random.next(230));
        case 1: return std::to_string(random.next(100)) + "," + std::to_string(random.next(10));
        case 2: return "№" + std::to_string(1 + random.next(500));
        default: return std::to_string(random.next(100000));
    }
}

// One sentence: common words, made-up words (about 60 000 stems), numbers, punctuation.
std::string makeSentence(Random& random) {
    std::string sentence;
    // Four to seventeen words.
    const uint32_t words = 4 + random.next(14);
    for (uint32_t w = 0; w < words; ++w) {
        std::string word;
        // Out of 100: 0-44 a common word, 45-92 a made-up word, 93-99 a number.
        const uint32_t pick = random.next(100);
        if (pick < 45) {
            word = kCommonWords[random.next(std::size(kCommonWords))];
        } else if (pick < 93) {
            word = madeUpWord(random, 60000);
        } else {
            word = numberText(random);
        }
        if (w == 0) word = capitalised(word);
        sentence += word;
        // No separator after the last word, so the end mark follows it directly.
        if (w + 1 == words) break;
        // Out of 40: 0 a spaced dash, 1-3 a comma, 4 a quoted made-up word with spaces on both
        // sides, the other 35 a single space.
        const uint32_t mark = random.next(40);
        if (mark == 0) {
            sentence += " — ";
        } else if (mark < 4) {
            sentence += ", ";
        } else if (mark == 4) {
            sentence += " «" + madeUpWord(random, 60000) + "» ";
        } else {
            sentence += " ";
        }
    }
    // Four of the seven entries are a period, so about 4 sentences in 7 end with one; "!", "?" and
    // "..." take one seventh each.
    static const char* const kEnds[] = {".", ".", ".", ".", "!", "?", "..."};
    return sentence + kEnds[random.next(std::size(kEnds))];
}

// ---------------------------------------------------------------------------------------------
// Writers of the three formats, fed the same content

class Sink {
  public:
    // Calls come in document order: beginParagraph, then runs, tabs and soft hyphens, then
    // endParagraph. A table is beginTable, then for each row beginRow, each cell's paragraphs and
    // endCell, then endRow, and finally endTable. Opening a cell is not part of this interface:
    // Generator::cell calls each writer's own cell method.
    virtual ~Sink() = default;
    virtual void beginParagraph() = 0;
    // One run of text; `style` 0 plain, 1 bold, 2 italic.
    virtual void run(std::string_view utf8, int style) = 0;
    virtual void tab() = 0;
    // An author's optional hyphen inside a word.
    virtual void softHyphen() = 0;
    virtual void endParagraph() = 0;
    virtual void beginTable(int columns) = 0;
    virtual void beginRow() = 0;
    virtual void endCell() = 0;  // after the cell's paragraphs
    virtual void endRow() = 0;
    virtual void endTable() = 0;
};

class DocxSink final : public Sink {
  public:
    // The body is left open here and finish closes it. Text goes into w:t unescaped, so callers
    // must pass text with no '<' or '&'; the generated text has neither.
    DocxSink() {
        m_xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
            "<w:body>";
    }
    void beginParagraph() override {
        m_xml += "<w:p><w:pPr><w:pStyle w:val=\"Normal\"/><w:spacing w:after=\"120\"/></w:pPr>";
    }
    void run(std::string_view utf8, int style) override {
        m_xml += "<w:r><w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\"/>";
        if (style == 1) m_xml += "<w:b/>";
        if (style == 2) m_xml += "<w:i/>";
        // xml:space="preserve" keeps the spaces at the ends of runs, which writeRuns leaves there
        // when it cuts just after a space.
        m_xml += "<w:lang w:val=\"ru-RU\"/></w:rPr><w:t xml:space=\"preserve\">";
        m_xml += utf8;
        m_xml += "</w:t></w:r>";
    }
    void tab() override { m_xml += "<w:r><w:tab/></w:r>"; }
    void softHyphen() override { m_xml += "<w:r><w:softHyphen/></w:r>"; }
    void endParagraph() override { m_xml += "</w:p>"; }
    // Auto table width, and one grid column of 2000 twentieths of a point per column, matching the
    // cell width set in beginCell.
    void beginTable(int columns) override {
        m_xml += "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>";
        for (int c = 0; c < columns; ++c) m_xml += "<w:gridCol w:w=\"2000\"/>";
        m_xml += "</w:tblGrid>";
    }
    void beginRow() override { m_xml += "<w:tr>"; }
    void endCell() override { m_xml += "</w:tc>"; }
    void endRow() override { m_xml += "</w:tr>"; }
    void endTable() override { m_xml += "</w:tbl>"; }
    // Cells open before their first paragraph.
    void beginCell() { m_xml += "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>"; }

    // Bytes of XML so far; makeDocuments stops generating once this reaches its target.
    size_t size() const { return m_xml.size(); }
    // Moves the XML out, so call it once, after the last element.
    std::string finish() {
        m_xml += "<w:sectPr/></w:body></w:document>";
        return std::move(m_xml);
    }

  private:
    std::string m_xml;
};

// Code page 1251 byte of a code point, 0 when it has none.
unsigned char cp1251Byte(char32_t c) {
    // Example: Д is U+0414, and 0x414 - 0x410 + 0xC0 = 0xC4. ASCII maps to itself; Ё, ё, the
    // guillemets, both dashes, "№" and the no-break space have bytes of their own.
    if (c < 0x80) return static_cast<unsigned char>(c);
    if (c >= 0x410 && c <= 0x44F) return static_cast<unsigned char>(c - 0x410 + 0xC0);
    switch (c) {
        case 0x401: return 0xA8;
        case 0x451: return 0xB8;
        case 0xAB: return 0xAB;
        case 0xBB: return 0xBB;
        case 0x2014: return 0x97;
        case 0x2013: return 0x96;
        case 0x2116: return 0xB9;
        case 0xA0: return 0xA0;
        // 0 also stands for "no byte"; the text has no NUL, so the two meanings never meet.
        default: return 0;
    }
}

// Calls `each` with every code point of a UTF-8 text made by this program (always valid).
template <typename Each>
void forEachCodePoint(std::string_view utf8, Each each) {
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
        // else four. The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07.
        const size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? b : b & (0xFF >> (length + 1));
        // Example: я is D1 8F; 0xD1 & 0x1F = 0x11, and (0x11 << 6) | 0x0F = 0x44F. The bound stops
        // at the end of a cut-off sequence instead of reading past the text.
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        each(c);
        i += length;
    }
}

class RtfSink final : public Sink {
  public:
    // Code page 1251 and the Cyrillic font charset 204 in the header, so the \'hh escapes written
    // by run read back as Cyrillic letters.
    RtfSink() {
        m_rtf =
            "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\froman\\fcharset204 "
            "Times New Roman;}}\n{\\info{\\title bench}}\n";
    }
    // Inside a table every paragraph carries \intbl; \plain resets character formatting.
    void beginParagraph() override { m_rtf += m_inTable ? "\\pard\\intbl\\plain " : "\\pard\\plain "; }
    void run(std::string_view utf8, int style) override {
        // Each run is a group of its own, so \b or \i ends at its closing brace.
        m_rtf += style == 1 ? "{\\b " : style == 2 ? "{\\i " : "{";
        forEachCodePoint(utf8, [this](char32_t c) {
            const unsigned char byte = cp1251Byte(c);
            // Example: Д becomes \'c4. Bytes below 0x80 go out as themselves, with RTF's three
            // special characters escaped.
            if (byte >= 0x80) {
                static const char kHex[] = "0123456789abcdef";
                m_rtf += "\\'";
                m_rtf += kHex[byte >> 4];
                m_rtf += kHex[byte & 15];
            } else if (byte == '\\' || byte == '{' || byte == '}') {
                m_rtf += '\\';
                m_rtf += static_cast<char>(byte);
            } else if (byte != 0) {
                m_rtf += static_cast<char>(byte);
            } else {
                m_rtf += "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
            }
        });
        m_rtf += "}";
    }
    void tab() override { m_rtf += "\\tab "; }
    void softHyphen() override { m_rtf += "\\-"; }
    // The last paragraph of a cell writes nothing here, since the \cell from endCell ends it.
    void endParagraph() override { m_rtf += m_cellOpen ? "" : "\\par\n"; }
    // The row definition is built once per table, with right cell edges at 2000, 4000, ... twips;
    // e.g. three columns give \cellx2000\cellx4000\cellx6000.
    void beginTable(int columns) override {
        m_inTable = true;
        m_row = "\\trowd\\trgaph108";
        for (int c = 1; c <= columns; ++c) m_row += "\\cellx" + std::to_string(c * 2000);
        m_row += "\n";
    }
    // RTF needs the definition before each row, so it is repeated for every row.
    void beginRow() override { m_rtf += m_row; }
    void endCell() override { m_rtf += "\\cell "; }
    void endRow() override { m_rtf += "\\row\n"; }
    // \pard clears \intbl, so the paragraphs after the table fall outside it.
    void endTable() override {
        m_inTable = false;
        m_rtf += "\\pard\n";
    }
    // The last paragraph of a cell ends with \cell instead of \par.
    void setLastInCell(bool last) { m_cellOpen = last; }

    // Moves the text out; call it once.
    std::string finish() {
        m_rtf += "}\n";
        return std::move(m_rtf);
    }

  private:
    std::string m_rtf;
    std::string m_row;
    // Chooses the \intbl form in beginParagraph while a table is open.
    bool m_inTable = false;
    // Set by setLastInCell and read by endParagraph.
    bool m_cellOpen = false;
};

// Plain UTF-8 with CR LF: styles and soft hyphens are dropped, and a table row becomes one line
// with its cells separated by tabs.
class TxtSink final : public Sink {
  public:
    void beginParagraph() override {}
    void run(std::string_view utf8, int) override { m_text += utf8; }
    void tab() override { m_text += '\t'; }
    void softHyphen() override {}
    // Paragraphs inside a table end no line; only endRow does.
    void endParagraph() override {
        if (!m_inTable) m_text += "\r\n";
    }
    void beginTable(int) override { m_inTable = true; }
    // beginRow, endCell and cellSeparator together put a tab before every cell but the first of a
    // row, e.g. three cells give "a\tb\tc\r\n".
    void beginRow() override { m_firstCell = true; }
    void endCell() override { m_firstCell = false; }
    void endRow() override { m_text += "\r\n"; }
    void endTable() override { m_inTable = false; }
    void cellSeparator() {
        if (!m_firstCell) m_text += '\t';
    }
    std::string finish() { return std::move(m_text); }

  private:
    std::string m_text;
    bool m_inTable = false;
    bool m_firstCell = true;
};

// Words as the word segmenter counts them: runs of letters and digits (any non-ASCII byte is
// taken for a letter; the generated text has no other).
size_t countWords(std::string_view utf8) {
    // Example: "кто-то, 1990-х" counts 4 (кто, то, 1990 and х), since hyphens and commas split
    // runs.
    size_t words = 0;
    bool inWord = false;
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        const bool letter = byte >= 0x80 || std::isalnum(byte);
        if (letter && !inWord) ++words;
        inWord = letter;
    }
    return words;
}

// Feeds the three writers the same paragraphs and tables (or the .docx writer alone).
class Generator {
  public:
    // With docxOnly the .rtf and .txt writers stay at their headers, so a large .docx costs no
    // memory for the other two formats.
    explicit Generator(uint32_t seed, bool docxOnly = false)
        : m_random(seed), m_docxOnly(docxOnly) {}

    // A space is appended to every sentence but the last, so sentences are separated by one space
    // and the paragraph has no trailing one.
    void paragraph(size_t sentences) {
        forEach([](Sink& s) { s.beginParagraph(); });
        for (size_t s = 0; s < sentences; ++s) {
            std::string sentence = nextSentence();
            if (s + 1 < sentences) sentence += ' ';
            writeRuns(sentence);
        }
        forEach([](Sink& s) { s.endParagraph(); });
    }

    void table() {
        // Two to four columns and two to six rows.
        const int columns = 2 + static_cast<int>(m_random.next(3));
        const int rows = 2 + static_cast<int>(m_random.next(5));
        forEach([columns](Sink& s) { s.beginTable(columns); });
        for (int r = 0; r < rows; ++r) {
            forEach([](Sink& s) { s.beginRow(); });
            for (int c = 0; c < columns; ++c) cell(c);
            forEach([](Sink& s) { s.endRow(); });
        }
        forEach([](Sink& s) { s.endTable(); });
    }

    size_t docxSize() const { return m_docx.size(); }
    size_t words() const { return m_words; }
    DocxSink& docx() { return m_docx; }
    RtfSink& rtf() { return m_rtf; }
    TxtSink& txt() { return m_txt; }

  private:
    // Every writer gets the same call in the same order, .docx first; this is what keeps the
    // content of the three formats equal.
    void forEach(const std::function<void(Sink&)>& call) {
        call(m_docx);
        if (m_docxOnly) return;
        call(m_rtf);
        call(m_txt);
    }

    // A fifth of the sentences repeat one of the last few thousand.
    std::string nextSentence() {
        // The repeat path draws random numbers too, so the sequence depends on every earlier
        // choice. m_recent fills to 3000 sentences, after which each new sentence replaces a
        // random one.
        if (!m_recent.empty() && m_random.next(5) == 0) {
            return m_recent[m_random.next(static_cast<uint32_t>(m_recent.size()))];
        }
        std::string sentence = makeSentence(m_random);
        if (m_recent.size() < 3000) {
            m_recent.push_back(sentence);
        } else {
            m_recent[m_random.next(3000)] = sentence;
        }
        return sentence;
    }

    // Splits the text into runs of differing style at spaces; now and then an optional hyphen
    // goes inside a long word, or a tab between two words.
    void writeRuns(std::string_view text) {
        // Words are counted on the whole text before it is split, so the splitting and any
        // inserted hyphens or tabs do not change the count.
        m_words += countWords(text);
        while (!text.empty()) {
            // Two times in three the rest of the text becomes one run. Otherwise the cut falls
            // just after the first space at or past the middle: 40 bytes with a space at byte 23
            // give a run of 24 bytes. With no such space the rest stays whole.
            size_t cut = text.size();
            if (m_random.next(3) == 0) {
                const size_t space = text.find(' ', text.size() / 2);
                if (space != std::string_view::npos) cut = space + 1;
            }
            // One run in six is styled, bold or italic with equal odds.
            const int style = m_random.next(6) == 0 ? 1 + static_cast<int>(m_random.next(2)) : 0;
            std::string_view piece = text.substr(0, cut);
            text.remove_prefix(cut);
            // Bytes 6 and 8 being D0 or D1 means that bytes 6-7 and 8-9 are both two-byte Cyrillic
            // letters and that byte 8 starts a character; the piece must exceed 12 bytes. Example:
            // "рукопись" splits into "руко" and "пись".
            if (m_random.next(25) == 0 && piece.size() > 12 &&
                static_cast<unsigned char>(piece[6]) >= 0xD0 &&
                static_cast<unsigned char>(piece[6]) <= 0xD1 &&
                static_cast<unsigned char>(piece[8]) >= 0xD0 &&
                static_cast<unsigned char>(piece[8]) <= 0xD1 && piece[7] != ' ') {
                // Between two Cyrillic letters inside one word.
                const std::string_view head = piece.substr(0, 8);
                const std::string_view tail = piece.substr(8);
                forEach([&](Sink& s) {
                    s.run(head, style);
                    s.softHyphen();
                    s.run(tail, style);
                });
            } else {
                forEach([&](Sink& s) { s.run(piece, style); });
            }
            // A tab only goes between two runs, never at the start or end of the text; after a cut
            // it follows the run's trailing space.
            if (!text.empty() && m_random.next(80) == 0) forEach([](Sink& s) { s.tab(); });
        }
    }

    // Each writer opens a cell its own way before the shared paragraph calls: the .docx writer
    // with w:tc, the .txt writer with a tab unless this is the first cell of the row.
    void cell(int column) {
        m_docx.beginCell();
        if (!m_docxOnly) m_txt.cellSeparator();
        // One paragraph, or two in a quarter of the cells.
        const int paragraphs = m_random.next(4) == 0 ? 2 : 1;
        for (int p = 0; p < paragraphs; ++p) {
            // Tells the .rtf writer whether this paragraph is the cell's last, so that its
            // endParagraph leaves the ending to \cell.
            m_rtf.setLastInCell(p + 1 == paragraphs);
            forEach([](Sink& s) { s.beginParagraph(); });
            // The first column holds a number; the others hold a capitalised made-up word and zero
            // to four common words.
            if (column == 0) {
                writeRuns(numberText(m_random));
            } else {
                std::string words = capitalised(madeUpWord(m_random, 60000));
                for (uint32_t w = m_random.next(5); w > 0; --w) {
                    words += " " + std::string(kCommonWords[m_random.next(std::size(kCommonWords))]);
                }
                writeRuns(words);
            }
            forEach([](Sink& s) { s.endParagraph(); });
            // The .txt writer ends no paragraph inside a table, so a space keeps the two
            // paragraphs of a cell apart.
            if (p + 1 < paragraphs && !m_docxOnly) m_txt.run(" ", 0);
        }
        // Reset so that paragraphs after the table end with \par again.
        m_rtf.setLastInCell(false);
        forEach([](Sink& s) { s.endCell(); });
    }

    Random m_random;
    bool m_docxOnly;
    size_t m_words = 0;
    DocxSink m_docx;
    RtfSink m_rtf;
    TxtSink m_txt;
    // Up to 3000 recent sentences that nextSentence may repeat.
    std::vector<std::string> m_recent;
};

// ---------------------------------------------------------------------------------------------
// Files

bool writeFile(const std::string& path, std::string_view bytes) {
    // Binary mode keeps CR LF and code page bytes exactly as given. The stream state after the
    // write is returned, so a failure to open or to write gives false.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool writeDocx(const std::string& path, const std::string& documentXml) {
    // The package holds three parts: the content types, a relationship naming word/document.xml as
    // the main document, and the document itself.
    static const std::string kContentTypes =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    static const std::string kRelationships =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    int error = 0;
    // ZIP_TRUNCATE empties any existing file of that name.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    const std::pair<const char*, const std::string*> parts[] = {
        {"[Content_Types].xml", &kContentTypes},
        {"_rels/.rels", &kRelationships},
        {"word/document.xml", &documentXml},
    };
    for (const auto& [name, bytes] : parts) {
        // With freep 0 libzip neither copies nor frees these buffers, and zip_close reads them, so
        // they must outlive it; the two static strings and the caller's documentXml do.
        zip_source_t* source = zip_source_buffer(archive, bytes->data(), bytes->size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8) : -1;
        // On failure the archive is dropped without being written, and false is returned.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        // zlib's usual level, as word processors write; libzip's default is the slow level 9.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
    }
    // A failed zip_close leaves the archive open, so it is discarded here.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

// Example: "№" gives 0xB9; code points without a 1251 byte become '?'.
std::string cp1251(std::string_view utf8) {
    std::string bytes;
    forEachCodePoint(utf8, [&bytes](char32_t c) {
        const unsigned char byte = cp1251Byte(c);
        bytes += static_cast<char>(byte != 0 ? byte : '?');
    });
    return bytes;
}

// An exceptions file of the usual shape: a few hundred common words, some sentences, some
// paragraphs, in code page 1251 with CR LF.
std::string exceptionsFile() {
    // The section headers and entries are built in UTF-8 and converted at the end. Seed 99 keeps
    // these made-up words apart from the random sequence of the documents.
    std::string text = "[слова]\r\n";
    for (const char* word : kCommonWords) text += std::string(word) + "\r\n";
    Random random(99);
    for (int i = 0; i < 300; ++i) text += madeUpWord(random, 60000) + "\r\n";
    text += "[предложения]\r\n";
    for (int i = 0; i < 200; ++i) text += makeSentence(random) + "\r\n";
    text += "[абзацы]\r\n";
    for (int i = 0; i < 50; ++i) text += makeSentence(random) + " " + makeSentence(random) + "\r\n";
    return cp1251(text);
}

// Paths of one set of generated files; timeRun also writes result.docx into the folder.
struct Corpus {
    std::string folder;
    std::string docx, rtf, txt, distinctDocx, exceptions;
};

void makeDocuments(const Corpus& corpus, double megabytes) {
    const auto start = Clock::now();
    // Seed 2026 drives the text and seed 7 the layout. The two generators are separate, so layout
    // draws do not shift the text's random sequence.
    Generator generator(2026);
    // Decimal megabytes of document.xml: 8 gives 8 000 000 bytes. Generation stops after the
    // element that reaches the target, so the XML ends up a little larger.
    const size_t target = static_cast<size_t>(megabytes * 1e6);
    Random shape(7);
    while (generator.docxSize() < target) {
        // One element in 40 is a table; the others are paragraphs of one to six sentences.
        if (shape.next(40) == 0) {
            generator.table();
        } else {
            generator.paragraph(1 + shape.next(6));
        }
    }
    // The .docx XML is finished first; all three writers hold their whole text in memory until
    // this point.
    const std::string xml = generator.docx().finish();
    writeDocx(corpus.docx, xml);
    writeFile(corpus.rtf, generator.rtf().finish());
    writeFile(corpus.txt, generator.txt().finish());
    std::printf("documents: document.xml %.1f MB; .docx %.1f MB, .rtf %.1f MB, .txt %.1f MB "
                "(made in %.1f s)\n",
                xml.size() / 1e6, std::filesystem::file_size(corpus.docx) / 1e6,
                std::filesystem::file_size(corpus.rtf) / 1e6,
                std::filesystem::file_size(corpus.txt) / 1e6, secondsSince(start));
    // The exceptions file is written after the printed line, outside the time that line reports.
    writeFile(corpus.exceptions, exceptionsFile());
}

// About `words` distinct words: word i spells i in base 30 with syllables, a few come twice,
// a few with a capital; twelve words to a paragraph. `paragraph` gets each paragraph's text.
void makeDistinctWords(size_t words, const std::function<void(const std::string&)>& paragraph) {
    // Seed 5 fixes which words get a capital or a second copy.
    Random random(5);
    std::string line;
    for (size_t i = 0; i < words; ++i) {
        // 7919 is prime, so when `words` is not a multiple of it, i → i * 7919 mod words is a
        // permutation and each n from 0 to words-1 comes once. Example with 10 words: i = 1 gives
        // 7919 mod 10 = 9.
        size_t n = i * 7919 % words;  // not in sorted order
        std::string word;
        // The digits of n in base 30, least significant first; the do-while gives n = 0 one
        // syllable, "ка".
        do {
            word += kSyllables[n % std::size(kSyllables)];
            n /= std::size(kSyllables);
        } while (n > 0);
        word += kEndings[i % 3];  // still distinct: the ending repeats with a period of 3
        // One word in ten is capitalised and one in twenty appears twice in a row, so the text
        // holds somewhat more words than there are distinct forms.
        if (random.next(10) == 0) word = capitalised(word);
        line += word;
        if (random.next(20) == 0) line += " " + word;
        // A paragraph closes after every twelfth word and after the last, which may leave a
        // shorter final paragraph; a period ends each one.
        if (i % 12 == 11 || i + 1 == words) {
            paragraph(line + ".");
            line.clear();
        } else {
            line += ' ';
        }
    }
}

// Each paragraph is one plain run, with no tables, tabs or hyphens.
void makeDistinctWordsDocument(const Corpus& corpus, size_t words) {
    DocxSink docx;
    makeDistinctWords(words, [&docx](const std::string& text) {
        docx.beginParagraph();
        docx.run(text, 0);
        docx.endParagraph();
    });
    const std::string xml = docx.finish();
    writeDocx(corpus.distinctDocx, xml);
    std::printf("distinct words document: about %zu distinct words, document.xml %.1f MB\n", words,
                xml.size() / 1e6);
}

// The comparison's documents, in `folder`: sets L (five documents of 200 000 words) and XL
// (five of a million), one .docx of a million distinct words, and a .txt of 3.6 million.
// Each document of a set has a seed of its own. words.tsv lists every file with its words.
bool makeComparisonCorpus(const std::string& folder) {
    // Creates the folder if it is missing; the manifest is opened before any document is written.
    std::filesystem::create_directories(folder);
    std::ofstream manifest(folder + "/words.tsv");
    // Each file gets a line with its file name, a tab and its word count. The console line is
    // flushed at once so progress shows during the long generation.
    const auto note = [&manifest](const std::string& path, size_t words) {
        manifest << std::filesystem::path(path).filename().string() << '\t' << words << '\n';
        std::printf("  %s: %zu words\n", path.c_str(), words);
        std::fflush(stdout);
    };
    const std::pair<const char*, size_t> sets[] = {{"L", 200'000}, {"XL", 1'000'000}};
    for (const auto& [set, words] : sets) {
        for (uint32_t d = 1; d <= 5; ++d) {
            // The document number d picks seeds 2027-2031 for the text and 8-12 for the layout in
            // both sets, so L d and XL d start identically and L d's body is the beginning of XL
            // d's.
            Generator generator(2026 + d, true);
            Random shape(7 + d);
            // Generation stops once the count reaches the target, so the noted count is the target
            // plus the rest of the last paragraph or table.
            while (generator.words() < words) {
                if (shape.next(40) == 0) {
                    generator.table();
                } else {
                    generator.paragraph(1 + shape.next(6));
                }
            }
            const std::string path = folder + "/" + set + std::to_string(d) + ".docx";
            // A failed write ends the whole build, leaving the earlier files and manifest lines in
            // place.
            if (!writeDocx(path, generator.docx().finish())) return false;
            note(path, generator.words());
        }
    }
    DocxSink docx;
    size_t distinctWords = 0;
    // The same words as makeDistinctWordsDocument makes; the noted count includes the doubled
    // words.
    makeDistinctWords(1'000'000, [&](const std::string& text) {
        distinctWords += countWords(text);
        docx.beginParagraph();
        docx.run(text, 0);
        docx.endParagraph();
    });
    const std::string distinctPath = folder + "/distinct.docx";
    if (!writeDocx(distinctPath, docx.finish())) return false;
    note(distinctPath, distinctWords);

    std::string text;
    size_t textWords = 0;
    // 3.6 million words, one paragraph per line with LF only, in UTF-8.
    makeDistinctWords(3'600'000, [&](const std::string& paragraph) {
        textWords += countWords(paragraph);
        text += paragraph;
        text += '\n';
    });
    const std::string textPath = folder + "/distinct.txt";
    if (!writeFile(textPath, text)) return false;
    note(textPath, textWords);
    // False when the manifest could not be written out.
    return static_cast<bool>(manifest.flush());
}

// The documents the optimised build is trained on (scripts/train-profile), in `folder`: one
// text as .docx (tables among its paragraphs), .rtf and .txt, an exceptions file, and a .docx of
// 100 000 distinct words. Smaller than the comparison's documents and made from other seeds.
bool makeTrainingCorpus(const std::string& folder) {
    std::filesystem::create_directories(folder);
    // Aggregate order: folder, then docx, rtf, txt, distinctDocx and exceptions.
    const Corpus corpus{folder, folder + "/train.docx", folder + "/train.rtf",
                        folder + "/train.txt", folder + "/distinct.docx",
                        folder + "/exceptions.txt"};
    // 3 MB of document.xml.
    makeDocuments(corpus, 3.0);
    makeDistinctWordsDocument(corpus, 100'000);
    // makeDocuments reports no failure, so success is judged by whether the files exist; the
    // exceptions file is not checked.
    for (const std::string& path : {corpus.docx, corpus.rtf, corpus.txt, corpus.distinctDocx}) {
        if (!std::filesystem::exists(path)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Measurements

// Runs `measure` in a child process, so that its peak resident size is its own.
void isolated(const std::function<void()>& measure) {
    // Flushed first, since the child gets a copy of the output buffer and would print any pending
    // text a second time.
    std::fflush(stdout);
    const pid_t child = fork();
    // If fork fails the measurement runs here, and its peak then includes this process's own.
    if (child < 0) {
        measure();
        return;
    }
    if (child == 0) {
        measure();
        std::fflush(stdout);
        // _exit skips exit handlers and static destructors in the child and does not flush stdio,
        // hence the flush before it. A measurement that returns early still exits with 0.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A signal or a nonzero exit is reported; whatever the child printed is already out.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("  (measurement failed)\n");
}

void timeRead(const char* label, const std::string& path) {
    isolated([&] {
        const auto start = Clock::now();
        const double processorStart = processorSeconds();
        const word::ReadResult read = word::readDocumentFile(path);
        // Wall time is read just before processor time, so both cover nearly the same span.
        const double seconds = secondsSince(start);
        const double processorEnd = processorSeconds();
        const double processor = processorEnd - processorStart;
        if (!read.story) {
            std::printf("read %-5s failed: %s\n", label, read.detail.c_str());
            return;
        }
        // The MB/s figure divides the file's size by processor time, not by wall time.
        std::printf("read %-5s %7.2f s (cpu %5.2f s)  %9zu paragraphs  %6.1f M characters  "
                    "%6.1f MB/s of file  peak %5ld MB\n",
                    label, seconds, processor, read.story->paragraphs.size(),
                    read.story->text.size() / 1e6,
                    std::filesystem::file_size(path) / 1e6 / processor, peakResidentMegabytes());
    });
}

void timeSegmentation(const std::string& path) {
    isolated([&] {
        // The read itself is not timed here; timeRead measures it.
        const word::ReadResult read = word::readDocumentFile(path);
        if (!read.story) return;
        const std::pair<word::Unit, const char*> units[] = {{word::Unit::Words, "words"},
                                                            {word::Unit::Sentences, "sentences"},
                                                            {word::Unit::Paragraphs, "paragraphs"}};
        for (const auto& [unit, label] : units) {
            const double start = processorSeconds();
            // A null cursor counts as zero items.
            std::unique_ptr<word::ItemCursor> cursor = word::makeItemCursor(*read.story, unit);
            uint64_t items = 0;
            while (cursor && cursor->next()) ++items;
            const double seconds = processorSeconds() - start;
            // The rate divides by processor seconds, so a very quick walk can show a huge or
            // infinite rate.
            std::printf("walk %-10s %7.2f s  %10llu items  %11.0f items/s\n", label, seconds,
                        static_cast<unsigned long long>(items), items / seconds);
        }
        const double start = processorSeconds();
        const int64_t characters = word::countCharacters(*read.story);
        // The peak covers the read and all three walks.
        std::printf("statistics      %7.2f s  %10lld characters; peak %ld MB\n",
                    processorSeconds() - start,
                    static_cast<long long>(characters), peakResidentMegabytes());
    });
}

// A front end that answers every question Yes, saves to a fixed file, and notes when the run
// reaches each step and how often it touches the display.
class BenchHost final : public pipeline::RunHost {
  public:
    BenchHost(std::string source, std::string exceptions, pipeline::RunOptions options,
              std::string result)
        : m_source(std::move(source)),
          m_exceptions(std::move(exceptions)),
          m_options(options),
          m_result(std::move(result)) {}

    std::vector<std::string> sourceBoxes() const override { return {m_source}; }
    std::string exceptionsPath() const override { return m_exceptions; }
    pipeline::RunOptions options() const override { return m_options; }
    void setControlsEnabled(bool) override {}
    bool stopRequested() const override { return false; }
    void setStopRequested(bool) override {}
    void setRunning(bool) override {}
    void setStepText(std::string_view text) override {
        // Each step text is stamped with processor time, so stepSeconds can measure from one step
        // to the next.
        m_steps.push_back({std::string(text), processorSeconds()});
    }
    void setTypeText(std::string_view) override {}
    void setCountersText(std::string_view text) override {
        ++m_counterUpdates;
        // Only the last counters text is kept; timeRun parses it after the run.
        m_counters = text;
    }
    void setElapsedText(std::string_view) override { ++m_elapsedUpdates; }
    void setFilesText(std::string_view) override {}
    void showProgress(int32_t end, int32_t position) override {
        ++m_progressCalls;
        // The window's bar is 447 pixels wide; it is drawn (and events processed) only when it
        // widens.
        if (position < 0 || end <= 0) {
            m_barWidth = 0;
            return;
        }
        // Example: end 1000 and position 500 give 223 pixels (223.5 truncated). A draw is counted
        // only when this exceeds the widest so far; a reset puts that back to 0.
        const int width = static_cast<int>(447.0 * position / end);
        if (width > m_barWidth) {
            m_barWidth = width;
            ++m_barDraws;
        }
    }
    pipeline::Answer ask(std::string_view text, pipeline::MessageIcon, pipeline::MessageButtons) override {
        std::printf("  message: %.*s\n", static_cast<int>(text.size()), text.data());
        // Every question is printed and answered Yes, so a run never waits on a message.
        return pipeline::Answer::Yes;
    }
    // Always the same result path, so every run overwrites the same file.
    std::optional<std::string> pickResultFile() override { return m_result; }
    void processEvents() override {}
    std::chrono::system_clock::time_point now() const override {
        return std::chrono::system_clock::now();
    }
    pipeline::LocaleFormat localeFormat() const override { return {}; }

    struct Step {
        std::string text;
        double at;  // processor seconds
    };
    const std::vector<Step>& steps() const { return m_steps; }
    const std::string& counters() const { return m_counters; }
    long counterUpdates() const { return m_counterUpdates; }
    long elapsedUpdates() const { return m_elapsedUpdates; }
    long progressCalls() const { return m_progressCalls; }
    long barDraws() const { return m_barDraws; }

  private:
    std::string m_source, m_exceptions;
    pipeline::RunOptions m_options;
    std::string m_result;
    std::vector<Step> m_steps;
    std::string m_counters;
    long m_counterUpdates = 0, m_elapsedUpdates = 0, m_progressCalls = 0, m_barDraws = 0;
    int m_barWidth = 0;
};

// Processor seconds from the first step whose text starts with `from` to the next step.
double stepSeconds(const std::vector<BenchHost::Step>& steps, std::string_view from, double end) {
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!steps[i].text.starts_with(from)) continue;
        // Example: steps stamped 1.0 and 3.5 give 2.5 for the first, and the last step runs until
        // `end`. Only the first matching step counts; 0 means that no step started with `from`.
        return (i + 1 < steps.size() ? steps[i + 1].at : end) - steps[i].at;
    }
    return 0;
}

void timeRun(const char* label, const Corpus& corpus, const std::string& source,
             pipeline::BuildMode mode) {
    isolated([&] {
        pipeline::RunOptions options;
        options.mode = mode;
        options.chkNoResult = true;  // saved, as with -o
        // Every mode writes to the same result.docx in the corpus folder; its size is read right
        // after the run.
        const std::string result = corpus.folder + "/result.docx";
        BenchHost host(source, corpus.exceptions, options, result);
        const auto start = Clock::now();
        const double processorStart = processorSeconds();
        // RunBuild gets a function that starts the engine through word::startApplication, with a
        // callback that returns true for any string it is given.
        const pipeline::RunOutcome outcome = pipeline::RunBuild(host, [] {
            return word::startApplication([](const std::string&) { return true; });
        });
        const auto end = Clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        const double processorEnd = processorSeconds();
        const double processor = processorEnd - processorStart;
        // The last counters text reads "<items read> (<items kept>)", digits grouped by spaces.
        std::string digits;
        for (char c : host.counters()) {
            if (c != ' ') digits += c;
        }
        const long long read = std::atoll(digits.c_str());
        const size_t open = digits.find('(');
        const long long kept = open == std::string::npos ? 0 : std::atoll(digits.c_str() + open + 1);
        // The step prefixes pick out the open, walk, write, sort and save phases; a phase whose
        // step never appeared shows 0.
        const auto& steps = host.steps();
        // Items per second divides by processor time; a run that did not end Done is flagged on
        // the same line.
        std::printf(
            "run %-18s %7.2f s (cpu %5.2f s)  %9lld items  %9.0f items/s  %8lld kept  peak %5ld "
            "MB%s\n"
            "    cpu: open %.2f s, walk %.2f s, write %.2f s, sort %.2f s, save %.2f s; "
            "result %.1f MB; counters set %ld times, elapsed %ld, progress calls %ld, bar drawn "
            "%ld\n",
            label, seconds, processor, read, read / processor, kept, peakResidentMegabytes(),
            outcome == pipeline::RunOutcome::Done ? "" : "  (not done)",
            stepSeconds(steps, "Открытие", processorEnd), stepSeconds(steps, "Файл: ", processorEnd),
            stepSeconds(steps, "Запись", processorEnd), stepSeconds(steps, "Сортировка", processorEnd),
            stepSeconds(steps, "Сохранение", processorEnd),
            std::filesystem::exists(result) ? std::filesystem::file_size(result) / 1e6 : 0.0,
            host.counterUpdates(), host.elapsedUpdates(), host.progressCalls(), host.barDraws());
    });
}

}  // namespace

int main(int argc, char** argv) {
    // The runner may pass every benchmark the same arguments: ignore what is not ours.
    double megabytes = 8.0;
    bool keep = false;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        // --corpus and --training write their documents and return at once, before the temporary
        // folder exists, and ignore the other arguments. Without a following folder they fall
        // through and are skipped.
        if (std::string_view(argv[i]) == "--corpus" && i + 1 < argc) {
            return makeComparisonCorpus(argv[i + 1]) ? 0 : 1;
        }
        if (std::string_view(argv[i]) == "--training" && i + 1 < argc) {
            return makeTrainingCorpus(argv[i + 1]) ? 0 : 1;
        }
        if (std::string_view(argv[i]) == "--keep") {
            keep = true;
            continue;
        }
        if (std::string_view(argv[i]) == "--only" && i + 1 < argc) {
            only = argv[++i];
            continue;
        }
        char* end = nullptr;
        const double asked = std::strtod(argv[i], &end);
        // The whole argument must parse as a number in (0, 400]; "12MB" or "500" leave the
        // default.
        if (end != argv[i] && *end == '\0' && asked > 0 && asked <= 400) megabytes = asked;
    }

    // mkdtemp replaces the trailing XXXXXX in place with a unique name and creates the folder, so
    // the template's buffer becomes the folder's path.
    std::string folderTemplate = (std::filesystem::temp_directory_path() / "wordsieve-bench-XXXXXX");
    if (!mkdtemp(folderTemplate.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    Corpus corpus;
    corpus.folder = folderTemplate;
    corpus.docx = corpus.folder + "/большой.docx";
    corpus.rtf = corpus.folder + "/большой.rtf";
    corpus.txt = corpus.folder + "/большой.txt";
    corpus.distinctDocx = corpus.folder + "/слова.docx";
    corpus.exceptions = corpus.folder + "/исключения.txt";

    makeDocuments(corpus, megabytes);
    // A million distinct words for the default size and up; fewer for quick runs.
    const size_t distinct = static_cast<size_t>(std::min(1.0, megabytes / 8.0) * 1'000'000);
    makeDistinctWordsDocument(corpus, distinct);

    // With no --only every measurement runs; an unknown NAME runs none, though the documents are
    // still made.
    const auto wanted = [&only](std::string_view name) { return only.empty() || only == name; };
    if (wanted("read")) {
        timeRead(".docx", corpus.docx);
        timeRead(".rtf", corpus.rtf);
        timeRead(".txt", corpus.txt);
    }
    if (wanted("walk")) timeSegmentation(corpus.docx);
    if (wanted("words")) timeRun("words", corpus, corpus.docx, pipeline::BuildMode::Words);
    if (wanted("sentences")) {
        timeRun("sentences", corpus, corpus.docx, pipeline::BuildMode::Sentences);
    }
    if (wanted("paragraphs")) {
        timeRun("paragraphs", corpus, corpus.docx, pipeline::BuildMode::Paragraphs);
    }
    if (wanted("distinct")) {
        timeRun("distinct words", corpus, corpus.distinctDocx, pipeline::BuildMode::Words);
    }

    // Without --keep the folder and everything in it, result.docx included, are removed.
    if (keep) {
        std::printf("files kept in %s\n", corpus.folder.c_str());
    } else {
        std::filesystem::remove_all(corpus.folder);
    }
    return 0;
}
