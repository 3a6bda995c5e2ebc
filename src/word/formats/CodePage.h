#pragma once
// Decoding of bytes in a Windows (or other legacy) code page, given by its number, to UTF-16.
//
// A code page the converter library does not know falls back to 1252. Bytes the code page
// leaves unmapped become U+FFFD. The decoder owns its converter; it is not thread-safe, so each
// reader keeps its own.

#include <memory>
#include <string>
#include <string_view>

struct UConverter;

namespace word {

class CodePageDecoder {
  public:
    explicit CodePageDecoder(int codePage);
    ~CodePageDecoder();
    CodePageDecoder(CodePageDecoder&&) noexcept;
    CodePageDecoder& operator=(CodePageDecoder&&) noexcept;

    // The code page actually in use (1252 when the requested one is unknown).
    int codePage() const { return m_codePage; }
    // True for code pages where one character can take more than one byte (932, 936, ...).
    bool multiByte() const { return m_multiByte; }
    // Appends the decoding of `bytes` to `out`. Each call starts afresh: a multi-byte
    // character split across two calls decodes as two replacement characters.
    void decode(std::string_view bytes, std::u16string& out);

  private:
    struct Closer {
        void operator()(UConverter* c) const;
    };
    std::unique_ptr<UConverter, Closer> m_converter;
    int m_codePage = 1252;
    bool m_multiByte = false;
};

std::u16string decodeCodePage(std::string_view bytes, int codePage);

// The Windows code page of a font character set as font tables give it (0 ANSI, 204 Russian,
// 238 Eastern European, 77 Macintosh, ...); 0 for the default and symbol sets and for sets
// without a code page of their own.
int codePageOfCharset(int charset);

// The Windows code page of the script a language (a Windows language identifier) is written
// in: 1252 for languages in Latin script without one of their own, 0 for the neutral language.
int codePageOfLanguage(int languageId);

// The Macintosh code page for the same script as a Windows code page: Mac Cyrillic for 1251,
// Mac Central European for 1250, Mac Roman otherwise.
int macCodePageFor(int windowsCodePage);

}  // namespace word
