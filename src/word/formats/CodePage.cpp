/*
 * Turns bytes in a numbered legacy code page into UTF-16 through ICU converters, and maps font
 * character sets and Windows language identifiers to code page numbers. A CodePageDecoder opens
 * its converter once in the constructor, falling back to 1252, and reuses it for every decode
 * call. decodeCodePage is the one-shot form. The three mapping functions only look up numbers and
 * open no converter.
 */
#include "word/formats/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <array>
#include <cstdio>
#include <utility>

namespace word {

namespace {

// Font character set number to Windows code page, searched in order. A set that is not listed,
// such as 2, gives 0.
constexpr std::pair<int, int> kCharsetCodePages[] = {
    {0, 1252},   {77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},
    {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251},
    {222, 874},  {238, 1250}, {254, 437},  {255, 850}};

// Primary language (the identifier's low 10 bits) -> code page, where it is one per language.
constexpr std::pair<int, int> kLanguageCodePages[] = {
    {0x01, 1256}, {0x02, 1251}, {0x05, 1250}, {0x08, 1253}, {0x0D, 1255}, {0x0E, 1250},
    {0x11, 932},  {0x12, 949},  {0x15, 1250}, {0x18, 1250}, {0x19, 1251}, {0x1B, 1250},
    {0x1C, 1250}, {0x1E, 874},  {0x1F, 1254}, {0x20, 1256}, {0x22, 1251}, {0x23, 1251},
    {0x24, 1250}, {0x25, 1257}, {0x26, 1257}, {0x27, 1257}, {0x29, 1256}, {0x2A, 1258},
    {0x2F, 1251}, {0x3F, 1251}, {0x40, 1251}, {0x44, 1251}, {0x50, 1251}};

// These two primary languages are kept out of the table because their sublanguage chooses between
// two code pages.
constexpr int kPrimaryChinese = 0x04;
constexpr int kPrimarySerbianCroatian = 0x1A;

// Returns an open converter that the caller must close, or null when no spelling of the number
// opens one. Numbers outside 1..65535 are refused before any lookup.
UConverter* openConverter(int codePage) {
    if (codePage <= 0 || codePage > 65535) return nullptr;
    // The library knows most legacy code pages under one of these spellings.
    std::array<char, 32> name{};
    for (const char* pattern : {"windows-%d", "cp%d", "ibm-%d"}) {
        std::snprintf(name.data(), name.size(), pattern, codePage);
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(name.data(), &status);
        // ICU reports U_USING_DEFAULT_WARNING when it did not find the name as given, so that
        // result counts as not found and the next spelling is tried.
        if (U_SUCCESS(status) && status != U_USING_DEFAULT_WARNING) return converter;
        if (converter) ucnv_close(converter);
    }
    // These three Macintosh code pages are opened by name when no numeric spelling worked.
    for (auto [number, name] : {std::pair{10000, "macintosh"}, std::pair{10007, "x-mac-cyrillic"},
                                std::pair{10029, "x-mac-centraleurroman"}}) {
        if (codePage != number) continue;
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(name, &status);
        if (U_SUCCESS(status)) return converter;
        if (converter) ucnv_close(converter);
    }
    return nullptr;
}

}  // namespace

void CodePageDecoder::Closer::operator()(UConverter* c) const { ucnv_close(c); }

// When the requested code page cannot be opened, 1252 is tried and m_codePage keeps its default of
// 1252. If that fails too, m_converter stays null and decode emits U+FFFD for every byte.
CodePageDecoder::CodePageDecoder(int codePage) {
    UConverter* converter = openConverter(codePage);
    if (converter) {
        m_codePage = codePage;
    } else {
        converter = openConverter(1252);
    }
    m_converter.reset(converter);
    if (m_converter) {
        UErrorCode status = U_ZERO_ERROR;
        // Unmapped bytes become U+FFFD rather than the converter's own substitute (often 0x1A,
        // which would look like a control mark in the text).
        ucnv_setToUCallBack(m_converter.get(), UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr,
                            nullptr, &status);
        // A maximum character size above one byte marks a multi-byte code page such as 932.
        m_multiByte = ucnv_getMaxCharSize(m_converter.get()) > 1;
    }
}

CodePageDecoder::~CodePageDecoder() = default;
CodePageDecoder::CodePageDecoder(CodePageDecoder&&) noexcept = default;
CodePageDecoder& CodePageDecoder::operator=(CodePageDecoder&&) noexcept = default;

void CodePageDecoder::decode(std::string_view bytes, std::u16string& out) {
    if (bytes.empty()) return;
    if (!m_converter) {
        out.append(bytes.size(), u'\uFFFD');
        return;
    }
    // Any partial character left from the previous call is dropped, so each call decodes
    // independently.
    ucnv_resetToUnicode(m_converter.get());
    const size_t start = out.size();
    // A byte never yields more than two UTF-16 units in the code pages we meet.
    out.resize(start + 2 * bytes.size() + 2);
    UChar* target = reinterpret_cast<UChar*>(out.data() + start);
    UChar* targetLimit = reinterpret_cast<UChar*>(out.data() + out.size());
    const char* source = bytes.data();
    UErrorCode status = U_ZERO_ERROR;
    // The flush argument is true, so a truncated trailing sequence is resolved in this call rather
    // than held back for the next one.
    ucnv_toUnicode(m_converter.get(), &target, targetLimit, &source, bytes.data() + bytes.size(),
                   nullptr, true, &status);
    out.resize(static_cast<size_t>(reinterpret_cast<char16_t*>(target) - out.data()));
    // On failure, whatever was decoded before the error is kept and one U+FFFD marks the point
    // where it stopped.
    if (U_FAILURE(status)) out.push_back(u'\uFFFD');
}

std::u16string decodeCodePage(std::string_view bytes, int codePage) {
    std::u16string out;
    CodePageDecoder(codePage).decode(bytes, out);
    return out;
}

// Linear search of the charset table. For example, 204 gives 1251 and 238 gives 1250.
int codePageOfCharset(int charset) {
    for (const auto& [set, codePage] : kCharsetCodePages) {
        if (set == charset) return codePage;
    }
    return 0;
}

// The low 10 bits are the primary language and the rest is the sublanguage. For example, 0x0419
// gives primary 0x19 and returns 1251.
int codePageOfLanguage(int languageId) {
    const int primary = languageId & 0x3FF;
    const int sub = languageId >> 10;
    // Sublanguages 1, 3 and 5 give 950. For example, 0x0404 has sub 1 and gives 950, while 0x0804
    // has sub 2 and gives 936.
    if (primary == kPrimaryChinese) return sub == 1 || sub == 3 || sub == 5 ? 950 : 936;
    // Serbian and Bosnian in Cyrillic share the primary number with Croatian.
    if (primary == kPrimarySerbianCroatian) return sub == 3 || sub == 7 || sub == 8 ? 1251 : 1250;
    for (const auto& [language, codePage] : kLanguageCodePages) {
        if (language == primary) return codePage;
    }
    // Primary 0, the neutral language, gives 0. Any other unlisted language gives 1252.
    return primary == 0 ? 0 : 1252;
}

// The result is a number that openConverter resolves by name through its Macintosh list.
int macCodePageFor(int windowsCodePage) {
    switch (windowsCodePage) {
        case 1251:
            return 10007;
        case 1250:
            return 10029;
        default:
            return 10000;
    }
}

}  // namespace word
