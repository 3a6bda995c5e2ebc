#include "word/segment/CertainWordBreaks.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <array>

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

WordClass classAt(const char16_t* text, uint32_t pos) {
    static const ClassTable table = makeClassTable();
    const char16_t unit = text[pos];
    return unit < kCovered ? table[unit] : WordClass::Unsure;
}

bool isLetterOrDigit(WordClass c) { return c == WordClass::Letter || c == WordClass::Digit; }

// A character that nothing before it can join: neither a combining or format character nor
// one ICU alone decides.
bool standsApart(WordClass c) { return c != WordClass::Unsure; }

enum class RunGoes { Ends, Joins, Unsure };

// What a mark after a run ending in `last` (a letter or a digit) does, given what follows it at
// `after`: it joins the run when the run's kind resumes there.
RunGoes afterMark(const char16_t* text, uint32_t after, uint32_t end, WordClass last) {
    if (after == end) return RunGoes::Ends;
    const WordClass next = classAt(text, after);
    if (next == last) return RunGoes::Joins;
    return standsApart(next) ? RunGoes::Ends : RunGoes::Unsure;
}

// What the character at `pos` does to the run of letters and digits before it, ending in `last`.
RunGoes runAt(const char16_t* text, uint32_t pos, uint32_t end, WordClass last) {
    if (pos == end) return RunGoes::Ends;
    switch (classAt(text, pos)) {
        case WordClass::Space:
        case WordClass::Other:
        case WordClass::Newline:
        case WordClass::Cr: return RunGoes::Ends;
        case WordClass::MidLetter:
            return last == WordClass::Digit ? RunGoes::Ends : afterMark(text, pos + 1, end, last);
        case WordClass::MidNum:
            return last == WordClass::Letter ? RunGoes::Ends : afterMark(text, pos + 1, end, last);
        case WordClass::MidNumLet: return afterMark(text, pos + 1, end, last);
        default: return RunGoes::Unsure;
    }
}

// Letters and digits, and the marks between two letters or two digits ("т.е", "3,14", "don't").
std::optional<CertainSegment> letterDigitRun(const char16_t* text, uint32_t pos, uint32_t end) {
    WordClass last = classAt(text, pos);
    for (++pos;; pos += 2) {  // past a joining mark and the character after it
        for (; pos < end; ++pos) {
            const WordClass c = classAt(text, pos);
            if (!isLetterOrDigit(c)) break;
            last = c;
        }
        switch (runAt(text, pos, end, last)) {
            case RunGoes::Ends: return CertainSegment{pos, true};
            case RunGoes::Unsure: return std::nullopt;
            case RunGoes::Joins: break;
        }
    }
}

std::optional<CertainSegment> spaceRun(const char16_t* text, uint32_t pos, uint32_t end) {
    do ++pos;
    while (pos < end && classAt(text, pos) == WordClass::Space);
    if (pos < end && !standsApart(classAt(text, pos))) return std::nullopt;
    return CertainSegment{pos, false};
}

// A mark alone: after a boundary nothing joins it to what follows, except the combining and
// format characters that belong to it.
std::optional<CertainSegment> loneMark(const char16_t* text, uint32_t pos, uint32_t end) {
    ++pos;
    if (pos < end && !standsApart(classAt(text, pos))) return std::nullopt;
    return CertainSegment{pos, false};
}

}  // namespace

std::optional<CertainSegment> certainWordSegment(const char16_t* text, uint32_t begin,
                                                 uint32_t end) {
    if (begin >= end) return std::nullopt;
    switch (classAt(text, begin)) {
        case WordClass::Letter:
        case WordClass::Digit: return letterDigitRun(text, begin, end);
        case WordClass::Space: return spaceRun(text, begin, end);
        case WordClass::MidLetter:
        case WordClass::MidNum:
        case WordClass::MidNumLet:
        case WordClass::Other: return loneMark(text, begin, end);
        case WordClass::Newline: return CertainSegment{begin + 1, false};
        case WordClass::Cr:
            return CertainSegment{begin + 1 < end && text[begin + 1] == u'\n' ? begin + 2 : begin + 1,
                                  false};
        case WordClass::Unsure: break;
    }
    return std::nullopt;
}

}  // namespace word
