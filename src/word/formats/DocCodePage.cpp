/*
 * Builds byte-to-UTF-16 tables for single-byte code pages from ICU converters and picks the code
 * page of Word 6/95 text. Each table starts as the identity and takes ICU's mapping for bytes 0x80
 * and up. CP1252 and CP1251 live in function statics. Other code pages are built on first request
 * and cached under a mutex, and a failed build falls back to CP1252's table.
 */
#include "word/formats/DocCodePage.h"

#include <unicode/ucnv.h>

#include <map>
#include <memory>
#include <mutex>

#include "word/formats/CodePage.h"

namespace word {
namespace {

constexpr uint8_t kMacCharset = 77;

ByteTable identityTable() {
    ByteTable table{};
    for (size_t b = 0; b < table.size(); ++b) table[b] = static_cast<char16_t>(b);
    return table;
}

// The deleter closes the converter when the pointer dies; a failed open leaves the pointer null.
std::unique_ptr<UConverter, decltype(&ucnv_close)> openConverter(const char* name) {
    UErrorCode error = U_ZERO_ERROR;
    return {ucnv_open(name, &error), &ucnv_close};
}

std::optional<ByteTable> buildTable(const char* codePage) {
    auto conv = openConverter(codePage);
    // Multi-byte converters are refused, so the caller falls back to another table.
    if (!conv || ucnv_getMaxCharSize(conv.get()) != 1) return std::nullopt;
    ByteTable table = identityTable();
    UErrorCode error = U_ZERO_ERROR;
    // The stop callback turns an unmappable byte into an error instead of a substituted character.
    ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    // Bytes below 0x80 keep their identity entries and are never asked of ICU.
    for (size_t b = 0x80; b < table.size(); ++b) {
        const char byte = static_cast<char>(b);
        UChar out[4];
        error = U_ZERO_ERROR;
        // Resetting per byte keeps converter state from one byte out of the next.
        ucnv_reset(conv.get());
        int32_t n = ucnv_toUChars(conv.get(), out, 4, &byte, 1, &error);
        // A byte that fails, yields more than one unit, or yields a substitute keeps its identity
        // value.
        if (U_SUCCESS(error) && n == 1 && out[0] != 0xFFFD && out[0] != 0x1A) table[b] = out[0];
    }
    return table;
}

// These code pages have ICU names that do not follow the "windows-N" pattern.
const char* converterName(int codePage) {
    switch (codePage) {
        case 10000:
            return "macintosh";
        case 10007:
            return "x-mac-cyrillic";
        case 10029:
            return "x-mac-centraleurroman";
        case 874:
            return "windows-874";
        default:
            return nullptr;
    }
}

std::optional<ByteTable> buildTable(int codePage) {
    if (const char* name = converterName(codePage)) return buildTable(name);
    const std::string name = "windows-" + std::to_string(codePage);
    return buildTable(name.c_str());
}

}  // namespace

const ByteTable& cp1252Table() {
    // The identity table stands in if ICU lacks the converter; function-static initialisation runs
    // once, even with several threads.
    static const ByteTable table = buildTable("windows-1252").value_or(identityTable());
    return table;
}

const ByteTable& cp1251Table() {
    static const ByteTable table = buildTable("windows-1251").value_or(identityTable());
    return table;
}

const ByteTable& byteTable(int codePage) {
    if (codePage == 1252) return cp1252Table();
    if (codePage == 1251) return cp1251Table();
    static std::mutex mutex;
    static std::map<int, std::optional<ByteTable>> tables;  // nodes never move or go away
    std::lock_guard lock(mutex);
    auto it = tables.find(codePage);
    // Failed builds are cached as empty, so a code page ICU lacks is tried only once.
    if (it == tables.end()) it = tables.emplace(codePage, buildTable(codePage)).first;
    return it->second ? *it->second : cp1252Table();
}

int word6CodePage(std::optional<uint8_t> fontCharset, uint16_t language, bool mac,
                  int fileCodePage) {
    // The Macintosh character set names no code page itself, so it goes straight to the language
    // fallback.
    int codePage = fontCharset && *fontCharset != kMacCharset ? codePageOfCharset(*fontCharset) : 0;
    if (codePage == 0) codePage = codePageOfLanguage(language);
    if (codePage == 0) codePage = fileCodePage;
    if (mac || fontCharset == kMacCharset) return macCodePageFor(codePage);
    return codePage;
}

int word6FileCodePage(const std::vector<uint8_t>& fontCharsets) {
    for (uint8_t charset : fontCharsets) {
        const int codePage = codePageOfCharset(charset);
        // Comparing addresses skips code pages whose table fell back to CP1252's, since their text
        // would read as CP1252 anyway.
        if (codePage != 0 && codePage != 1252 && &byteTable(codePage) != &cp1252Table())
            return codePage;
    }
    return 1252;
}

}  // namespace word
