#include "word/segment/CertainWordBreaks.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <array>
#include <optional>

namespace word {
namespace {

// What the word rules make of a character, as far as deciding a boundary without ICU goes.
enum class WordClass : uint8_t {
    Unsure,     // only ICU can tell
    Letter,     // ALetter
    Digit,      // Numeric
    Space,      // WSegSpace
    MidLetter,  // joins letters: "·"
    MidNum,     // joins digits: "," ";"
    MidNumLet,  // joins either: "." "’" "'"
    Other,      // joins nothing
    Newline,    // LF, vertical tab, form feed, line and paragraph separators
    Cr,
};

// Beyond this the scripts are mostly ones with rules of their own; their text goes to ICU.
constexpr UChar32 kCovered = 0x3000;

bool hasRulesOfItsOwn(UChar32 c) {
    // ICU's word rules count "@" as a letter, unlike the Word_Break property.
    if (c == u'@' || u_hasBinaryProperty(c, UCHAR_IDEOGRAPHIC) ||
        u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC) ||
        u_getIntPropertyValue(c, UCHAR_LINE_BREAK) == U_LB_COMPLEX_CONTEXT) {
        return true;
    }
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    return U_FAILURE(status) || script == USCRIPT_HAN || script == USCRIPT_HIRAGANA ||
           script == USCRIPT_KATAKANA || script == USCRIPT_HANGUL;
}

WordClass classify(UChar32 c) {
    if (hasRulesOfItsOwn(c)) return WordClass::Unsure;
    // ICU's root word rules take the colon out of MidLetter: "a:b" is three segments.
    if (c == u':') return WordClass::Other;
    switch (u_getIntPropertyValue(c, UCHAR_WORD_BREAK)) {
        case U_WB_ALETTER: return WordClass::Letter;
        case U_WB_NUMERIC: return WordClass::Digit;
        case U_WB_WSEGSPACE: return WordClass::Space;
        case U_WB_MIDLETTER: return WordClass::MidLetter;
        case U_WB_MIDNUM: return WordClass::MidNum;
        case U_WB_MIDNUMLET:
        case U_WB_SINGLE_QUOTE: return WordClass::MidNumLet;
        case U_WB_OTHER:
        case U_WB_DOUBLE_QUOTE: return WordClass::Other;  // the quote joins only Hebrew
        case U_WB_LF:
        case U_WB_NEWLINE: return WordClass::Newline;
        case U_WB_CR: return WordClass::Cr;
        default: return WordClass::Unsure;
    }
}

using ClassTable = std::array<WordClass, kCovered>;

ClassTable makeClassTable() {
    ClassTable table{};
    for (UChar32 c = 0; c < kCovered; ++c) table[c] = classify(c);
    return table;
}

const ClassTable& classTable() {
    static const ClassTable table = makeClassTable();
    return table;
}

bool isLetterOrDigit(WordClass c) { return c == WordClass::Letter || c == WordClass::Digit; }

// For a letter or digit: whether it is one of Latin or Russian (ASCII, or А to я).
bool isPlainLetterOrDigit(char16_t letterOrDigit) {
    return (letterOrDigit < 0x80) | (static_cast<char16_t>(letterOrDigit - u'А') < 0x40);
}

// A character that nothing before it can join: neither a combining or format character nor
// one ICU alone decides.
bool standsApart(WordClass c) { return c != WordClass::Unsure; }

enum class RunGoes { Ends, Joins, Unsure };

// The text from a boundary to the end of what ICU is given, read by class.
class ClassReader {
  public:
    ClassReader(const char16_t* text, uint32_t end)
        : m_text(text), m_end(end), m_table(classTable()) {}

    // False when only ICU can tell; `found` is then left alone.
    bool segmentAt(uint32_t begin, CertainSegment& found) const;

  private:
    WordClass at(uint32_t pos) const {
        const char16_t unit = m_text[pos];
        return unit < kCovered ? m_table[unit] : WordClass::Unsure;
    }
    RunGoes afterMark(uint32_t after, WordClass last) const;
    RunGoes runAt(uint32_t pos, WordClass last) const;
    bool letterDigitRun(uint32_t pos, CertainSegment& found) const;
    bool spaceRun(uint32_t pos, CertainSegment& found) const;
    bool loneMark(uint32_t pos, CertainSegment& found) const;

    const char16_t* m_text;
    uint32_t m_end;
    const ClassTable& m_table;
};

// What a mark after a run ending in `last` (a letter or a digit) does, given what follows it at
// `after`: it joins the run when the run's kind resumes there.
RunGoes ClassReader::afterMark(uint32_t after, WordClass last) const {
    if (after == m_end) return RunGoes::Ends;
    const WordClass next = at(after);
    if (next == last) return RunGoes::Joins;
    return standsApart(next) ? RunGoes::Ends : RunGoes::Unsure;
}

// What the character at `pos` does to the run of letters and digits before it, ending in `last`.
RunGoes ClassReader::runAt(uint32_t pos, WordClass last) const {
    if (pos == m_end) return RunGoes::Ends;
    switch (at(pos)) {
        case WordClass::Space:
        case WordClass::Other:
        case WordClass::Newline:
        case WordClass::Cr: return RunGoes::Ends;
        case WordClass::MidLetter:
            return last == WordClass::Digit ? RunGoes::Ends : afterMark(pos + 1, last);
        case WordClass::MidNum:
            return last == WordClass::Letter ? RunGoes::Ends : afterMark(pos + 1, last);
        case WordClass::MidNumLet: return afterMark(pos + 1, last);
        default: return RunGoes::Unsure;
    }
}

// Letters and digits, and the marks between two letters or two digits ("т.е", "3,14", "don't").
bool ClassReader::letterDigitRun(uint32_t pos, CertainSegment& found) const {
    WordClass last = at(pos);
    bool plain = isPlainLetterOrDigit(m_text[pos]);
    for (++pos;; pos += 2) {  // past a joining mark and the character after it
        for (; pos < m_end; ++pos) {
            const WordClass c = at(pos);
            if (!isLetterOrDigit(c)) break;
            plain &= isPlainLetterOrDigit(m_text[pos]);
            last = c;
        }
        switch (runAt(pos, last)) {
            case RunGoes::Ends:
                found = CertainSegment{pos, plain ? kPlainWord : kWord};
                return true;
            case RunGoes::Unsure: return false;
            case RunGoes::Joins: plain = false; break;
        }
    }
}

bool ClassReader::spaceRun(uint32_t pos, CertainSegment& found) const {
    do ++pos;
    while (pos < m_end && at(pos) == WordClass::Space);
    if (pos < m_end && !standsApart(at(pos))) return false;
    found = CertainSegment{pos, kNotWord};
    return true;
}

// A mark alone: after a boundary nothing joins it to what follows, except the combining and
// format characters that belong to it.
bool ClassReader::loneMark(uint32_t pos, CertainSegment& found) const {
    ++pos;
    if (pos < m_end && !standsApart(at(pos))) return false;
    found = CertainSegment{pos, kNotWord};
    return true;
}

bool ClassReader::segmentAt(uint32_t begin, CertainSegment& found) const {
    switch (at(begin)) {
        case WordClass::Letter:
        case WordClass::Digit: return letterDigitRun(begin, found);
        case WordClass::Space: return spaceRun(begin, found);
        case WordClass::MidLetter:
        case WordClass::MidNum:
        case WordClass::MidNumLet:
        case WordClass::Other: return loneMark(begin, found);
        case WordClass::Newline:
            found = CertainSegment{begin + 1, kNotWord};
            return true;
        case WordClass::Cr: {
            const bool crLf = begin + 1 < m_end && m_text[begin + 1] == u'\n';
            found = CertainSegment{begin + (crLf ? 2u : 1u), kNotWord};
            return true;
        }
        case WordClass::Unsure: break;
    }
    return false;
}

}  // namespace

bool spacesEndAt(const char16_t* text, uint32_t pos, uint32_t end) {
    if (pos >= end) return false;
    const char16_t unit = text[pos];
    const WordClass c = unit < kCovered ? classTable()[unit] : WordClass::Unsure;
    return c != WordClass::Space && standsApart(c);
}

bool certainWordSegment(const char16_t* text, uint32_t begin, uint32_t end,
                        CertainSegment& segment) {
    if (begin >= end) return false;
    return ClassReader(text, end).segmentAt(begin, segment);
}

}  // namespace word
