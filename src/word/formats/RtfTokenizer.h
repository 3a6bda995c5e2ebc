#pragma once
// Splits RTF bytes into groups, control words, control symbols, escaped bytes and runs of
// plain text. The tokenizer knows nothing of what the words mean; RtfReader does.
//
// Bad input never stops it: an unfinished escape at the end is dropped, a parameter too long
// for 32 bits saturates, and End comes back once the bytes run out. Views point into the bytes
// given to the constructor, which must outlive the tokenizer.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace word {

struct RtfToken {
    enum class Kind { GroupStart, GroupEnd, ControlWord, ControlSymbol, Byte, Text, End };
    Kind kind = Kind::End;
    std::string_view word;  // ControlWord: its letters; Text: the run
    int32_t param = 0;      // ControlWord: the numeric parameter when hasParam
    bool hasParam = false;
    char symbol = 0;         // ControlSymbol: the character after the backslash
    unsigned char byte = 0;  // Byte: the value of \'hh
};

class RtfTokenizer {
  public:
    explicit RtfTokenizer(std::string_view bytes, size_t offset = 0)
        : m_bytes(bytes), m_pos(offset) {}

    RtfToken next();
    // Passes over the data of \binN. False (and positioned at the end) when fewer bytes remain.
    bool skipBytes(size_t count);
    size_t offset() const { return m_pos; }

  private:
    RtfToken controlWord();
    RtfToken afterBackslash();

    std::string_view m_bytes;
    size_t m_pos;
};

}  // namespace word
