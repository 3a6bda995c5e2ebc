/*
 * Reads RTF one token per call to next(), from a byte view and a position that only moves forward.
 * Braces become group tokens, a backslash hands over to afterBackslash, which reads a control
 * word, a control symbol or an \'hh byte, and any other byte starts a text run. A default RtfToken
 * has kind End, so every path that returns it unchanged reports End. skipBytes lets a caller jump
 * over binary data between calls to next().
 */
#include "word/formats/RtfTokenizer.h"

#include <limits>

namespace word {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

RtfToken RtfTokenizer::next() {
    RtfToken token;
    // At or past the end the default token comes back, so each further call reports End again.
    if (m_pos >= m_bytes.size()) return token;
    const char c = m_bytes[m_pos];
    if (c == '{') {
        ++m_pos;
        token.kind = RtfToken::Kind::GroupStart;
        return token;
    }
    if (c == '}') {
        ++m_pos;
        token.kind = RtfToken::Kind::GroupEnd;
        return token;
    }
    if (c == '\\') {
        ++m_pos;
        return afterBackslash();
    }
    const size_t begin = m_pos;
    while (m_pos < m_bytes.size()) {
        const char d = m_bytes[m_pos];
        // The run stops before a brace or backslash without consuming it, so the next call starts
        // there: "ab{c" gives Text "ab", then GroupStart, then Text "c".
        if (d == '{' || d == '}' || d == '\\') break;
        ++m_pos;
    }
    token.kind = RtfToken::Kind::Text;
    token.word = m_bytes.substr(begin, m_pos - begin);
    return token;
}

RtfToken RtfTokenizer::afterBackslash() {
    RtfToken token;
    if (m_pos >= m_bytes.size()) return token;  // a lone backslash at the end
    const char c = m_bytes[m_pos];
    if (isLetter(c)) return controlWord();
    ++m_pos;
    if (c == '\'') {
        // Both hex digits must be present; "\'4" as the last bytes falls through to the cut-off
        // case below.
        if (m_pos + 2 <= m_bytes.size()) {
            const int high = hexValue(m_bytes[m_pos]);
            const int low = hexValue(m_bytes[m_pos + 1]);
            if (high >= 0 && low >= 0) {
                m_pos += 2;
                token.kind = RtfToken::Kind::Byte;
                token.byte = static_cast<unsigned char>(high * 16 + low);
                return token;
            }
        }
        // Reached with fewer than two bytes left only; with two bytes present that are not both
        // hex digits, the case below applies instead.
        if (m_pos + 2 > m_bytes.size()) {
            m_pos = m_bytes.size();  // cut off at the end
            return token;
        }
        // A broken escape: ignore it and read on from the next byte.
        token.kind = RtfToken::Kind::ControlSymbol;
        // m_pos is just past the quote, so the two bad bytes are read again by the next call,
        // usually as text.
        token.symbol = 0;
        return token;
    }
    token.kind = RtfToken::Kind::ControlSymbol;
    token.symbol = c;
    return token;
}

RtfToken RtfTokenizer::controlWord() {
    RtfToken token;
    token.kind = RtfToken::Kind::ControlWord;
    const size_t begin = m_pos;
    while (m_pos < m_bytes.size() && isLetter(m_bytes[m_pos])) ++m_pos;
    token.word = m_bytes.substr(begin, m_pos - begin);

    bool negative = false;
    // A minus counts only when a digit follows it, so in "\li-x" the '-' is left for the next
    // token as text.
    if (m_pos + 1 < m_bytes.size() && m_bytes[m_pos] == '-' && isDigit(m_bytes[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    if (m_pos < m_bytes.size() && isDigit(m_bytes[m_pos])) {
        // kLimit is 2^31 = 2147483648. Clamping while reading keeps value small however many
        // digits follow, and lets "-2147483648" become exactly INT32_MIN, while "99999999999" ends
        // as INT32_MAX after the clamp below.
        constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
        int64_t value = 0;
        while (m_pos < m_bytes.size() && isDigit(m_bytes[m_pos])) {
            value = value * 10 + (m_bytes[m_pos] - '0');
            if (value > kLimit) value = kLimit;
            ++m_pos;
        }
        if (negative) value = -value;
        if (value > std::numeric_limits<int32_t>::max())
            value = std::numeric_limits<int32_t>::max();
        token.param = static_cast<int32_t>(value);
        token.hasParam = true;
    }
    // A single space delimits the word and belongs to it.
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == ' ') ++m_pos;
    return token;
}

bool RtfTokenizer::skipBytes(size_t count) {
    // Compares count with the bytes remaining instead of adding count to m_pos, so a huge count
    // cannot wrap the sum.
    if (count > m_bytes.size() - m_pos) {
        m_pos = m_bytes.size();
        return false;
    }
    m_pos += count;
    return true;
}

}  // namespace word
