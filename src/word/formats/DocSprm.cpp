/*
 * Walks a grpprl from its first byte. It reads each code (a little-endian 2-byte code for Word 97
 * and later, 1 byte for Word 6/95), finds its operand size, and passes the code and operand to the
 * visitor. The next code starts right after that operand. Word 97 sizes come from the code's top
 * three bits, with table definitions and tab changes measured from their own length fields. Word
 * 6/95 sizes come from a per-code table.
 */
#include "word/formats/DocSprm.h"

#include <iterator>
#include <optional>

#include "word/formats/DocBytes.h"

namespace word {
namespace {

// The table definition and tab change codes need their own size rules.
constexpr uint16_t kTDefTable = 0xD608;
constexpr uint16_t kPChgTabs = 0xC615;
constexpr uint8_t kWord6PChgTabs = 23;

// Operand sizes of the Word 6/95 codes: -1 a length byte follows, -2 the table definition's
// 2-byte length follows, 0 unknown.
constexpr int8_t kV = -1;
constexpr int8_t kWord6OperandSize[] = {
    0,  0,  2,  kV, 1,  1,  1,  1,  1,  1,  1,  1,  kV, 1,  1,  kV, 2,  2,  2,  2,   // 0-19
    4,  2,  2,  kV, 1,  1,  2,  2,  2,  1,  2,  2,  2,  2,  2,  2,  2,  1,  2,  2,   // 20-39
    2,  2,  2,  2,  1,  2,  2,  2,  2,  2,  1,  1,  0,  0,  0,  0,  0,  0,  0,  0,   // 40-59
    0,  0,  0,  0,  kV, 1,  1,  1,  kV, 2,  4,  1,  2,  3,  kV, 1,  0,  kV, 0,  kV,  // 60-79
    2,  kV, kV, 0,  0,  1,  1,  1,  1,  1,  1,  1,  1,  2,  1,  3,  2,  2,  1,  2,   // 80-99
    1,  2,  1,  kV, 1,  kV, kV, 2,  kV, 2,  2,  2,  2,  kV, 0,  kV, kV, 1,  1,  1,   // 100-119
    kV, 2,  2,  2,  2,  0,  0,  0,  0,  0,  0,  1,  1,  kV, 0,  0,  3,  3,  1,  1,   // 120-139
    2,  2,  1,  1,  2,  2,  1,  1,  2,  2,  1,  1,  1,  1,  2,  2,  2,  2,  1,  1,   // 140-159
    2,  2,  1,  0,  2,  2,  2,  2,  2,  2,  2,  2,  0,  0,  0,  0,  0,  0,  0,  kV,  // 160-179
    0,  kV, 2,  2,  2,  1,  1,  12, kV, 2,  -2, kV, 4,  5,  4,  2,  4,  2,  2,  5,   // 180-199
    4,  0,  0,  0,  0,  0,  0,  kV,                                                  // 200-207
};

// Size of a tab-change operand whose length byte is 255: deleted and added tab lists.
std::optional<size_t> changeTabsSize(std::string_view g, size_t operand) {
    // Layout: the 255 length byte, a deleted count d, 4·d bytes, an added count a, then 3·a bytes.
    // With d = 2 and a = 1, addAt is operand + 10 and the size is 10 + 1 + 3 = 14.
    auto deleted = readU8(g, operand + 1);
    if (!deleted) return std::nullopt;
    size_t addAt = operand + 2 + 4 * size_t{*deleted};
    auto added = readU8(g, addAt);
    if (!added) return std::nullopt;
    return addAt + 1 + 3 * size_t{*added} - operand;
}

std::optional<size_t> variableSize(std::string_view g, size_t operand, bool tabs) {
    auto length = readU8(g, operand);
    if (!length) return std::nullopt;
    if (tabs && *length == 255) return changeTabsSize(g, operand);
    // The size includes the length byte itself, so a length of 5 gives 6.
    return 1 + size_t{*length};
}

// A table definition counts its 2-byte length field as one byte.
std::optional<size_t> tableDefinitionSize(std::string_view g, size_t operand) {
    auto cb = readU16(g, operand);
    // A zero length is treated as unknown and stops the walk; cb 10 gives 11 bytes from the
    // operand start.
    if (!cb || *cb == 0) return std::nullopt;
    return size_t{*cb} + 1;
}

std::optional<size_t> word97OperandSize(uint16_t sprm, std::string_view g, size_t operand) {
    // For example, a code whose top bits are 3 takes 4 bytes. Value 6 has no fixed size and falls
    // through to the length-byte rules.
    switch (sprm >> 13) {
        case 0:
        case 1:
            return 1;
        case 2:
        case 4:
        case 5:
            return 2;
        case 3:
            return 4;
        case 7:
            return 3;
        default:
            break;
    }
    if (sprm == kTDefTable) return tableDefinitionSize(g, operand);
    return variableSize(g, operand, sprm == kPChgTabs);
}

std::optional<size_t> word6OperandSize(uint8_t sprm, std::string_view g, size_t operand) {
    // Codes beyond the table, or marked 0 in it, have no known size.
    if (sprm >= std::size(kWord6OperandSize) || kWord6OperandSize[sprm] == 0) return std::nullopt;
    const int8_t size = kWord6OperandSize[sprm];
    if (size > 0) return static_cast<size_t>(size);
    if (size == -2) return tableDefinitionSize(g, operand);
    return variableSize(g, operand, sprm == kWord6PChgTabs);
}

}  // namespace

void forEachSprm(std::string_view g, bool word6, const SprmVisitor& visit) {
    size_t at = 0;
    const size_t codeSize = word6 ? 1 : 2;
    // Stops once fewer bytes remain than a code needs, so a trailing odd byte is ignored.
    while (at + codeSize <= g.size()) {
        const size_t operand = at + codeSize;
        const uint16_t sprm = word6 ? static_cast<uint8_t>(g[at]) : u16At(g, at);
        auto size = word6 ? word6OperandSize(static_cast<uint8_t>(sprm), g, operand)
                          : word97OperandSize(sprm, g, operand);
        // The next code's position depends on this size, so an unknown or overrunning operand ends
        // the walk.
        if (!size || !fits(g, operand, *size)) return;
        visit(sprm, g.substr(operand, *size));
        at = operand + *size;
    }
}

}  // namespace word
