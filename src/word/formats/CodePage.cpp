#include "word/formats/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <array>
#include <cstdio>

namespace word {

namespace {

UConverter* openConverter(int codePage) {
    if (codePage <= 0 || codePage > 65535) return nullptr;
    // The library knows most legacy code pages under one of these spellings.
    std::array<char, 32> name{};
    for (const char* pattern : {"windows-%d", "cp%d", "ibm-%d"}) {
        std::snprintf(name.data(), name.size(), pattern, codePage);
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(name.data(), &status);
        if (U_SUCCESS(status) && status != U_USING_DEFAULT_WARNING) return converter;
        if (converter) ucnv_close(converter);
    }
    if (codePage == 10000) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open("macintosh", &status);
        if (U_SUCCESS(status)) return converter;
        if (converter) ucnv_close(converter);
    }
    return nullptr;
}

}  // namespace

void CodePageDecoder::Closer::operator()(UConverter* c) const { ucnv_close(c); }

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
    ucnv_resetToUnicode(m_converter.get());
    const size_t start = out.size();
    // A byte never yields more than two UTF-16 units in the code pages we meet.
    out.resize(start + 2 * bytes.size() + 2);
    UChar* target = reinterpret_cast<UChar*>(out.data() + start);
    UChar* targetLimit = reinterpret_cast<UChar*>(out.data() + out.size());
    const char* source = bytes.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(m_converter.get(), &target, targetLimit, &source, bytes.data() + bytes.size(),
                   nullptr, true, &status);
    out.resize(static_cast<size_t>(reinterpret_cast<char16_t*>(target) - out.data()));
    if (U_FAILURE(status)) out.push_back(u'\uFFFD');
}

std::u16string decodeCodePage(std::string_view bytes, int codePage) {
    std::u16string out;
    CodePageDecoder(codePage).decode(bytes, out);
    return out;
}

}  // namespace word
