#include "word/formats/DocCodePage.h"

#include <unicode/ucnv.h>

#include <memory>

#include "word/formats/DocBytes.h"

namespace word {
namespace {

constexpr uint8_t kCyrillicCharset = 204;

ByteTable identityTable() {
    ByteTable table{};
    for (size_t b = 0; b < table.size(); ++b) table[b] = static_cast<char16_t>(b);
    return table;
}

ByteTable buildTable(const char* codePage) {
    ByteTable table = identityTable();
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> conv(ucnv_open(codePage, &error),
                                                            &ucnv_close);
    if (U_FAILURE(error) || !conv) return table;  // ICU without the code page: Latin-1 at least
    ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    for (size_t b = 0x80; b < table.size(); ++b) {
        const char byte = static_cast<char>(b);
        UChar out[4];
        error = U_ZERO_ERROR;
        ucnv_reset(conv.get());
        int32_t n = ucnv_toUChars(conv.get(), out, 4, &byte, 1, &error);
        if (U_SUCCESS(error) && n == 1 && out[0] != 0xFFFD && out[0] != 0x1A) table[b] = out[0];
    }
    return table;
}

bool hasCyrillicFont(std::string_view ffn) {
    // A 2-byte header, then entries: a length byte, the family byte, a 2-byte weight, then the
    // character set. Word 6/95 and Word 97 agree on this prefix.
    size_t at = 2;
    while (at < ffn.size()) {
        const size_t length = static_cast<uint8_t>(ffn[at]);
        auto charset = readU8(ffn, at + 4);
        if (length < 4 || !charset) break;
        if (*charset == kCyrillicCharset) return true;
        at += length + 1;
    }
    return false;
}

}  // namespace

const ByteTable& cp1252Table() {
    static const ByteTable table = buildTable("windows-1252");
    return table;
}

const ByteTable& cp1251Table() {
    static const ByteTable table = buildTable("windows-1251");
    return table;
}

const ByteTable& word6CodePage(std::string_view sttbfFfn) {
    return hasCyrillicFont(sttbfFfn) ? cp1251Table() : cp1252Table();
}

}  // namespace word
