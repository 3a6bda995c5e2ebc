#include "word/formats/DocFib.h"

namespace word {
namespace {

constexpr uint16_t kIdentWord97 = 0xA5EC;
constexpr uint16_t kIdentWord6 = 0xA5DC;
constexpr uint16_t kFirstIdentFarEast = 0xA697;
constexpr uint16_t kLastIdentFarEast = 0xA699;
constexpr uint16_t kFirstWord97Fib = 0xC1;

// Positions in the table of (fc, lcb) pairs, the same in both layouts.
constexpr uint32_t kPairStsh = 1;
constexpr uint32_t kPairPlcfHdd = 11;
constexpr uint32_t kPairPlcfBteChpx = 12;
constexpr uint32_t kPairPlcfBtePapx = 13;
constexpr uint32_t kPairSttbfFfn = 15;
constexpr uint32_t kPairPlcfFldMom = 16;
constexpr uint32_t kPairClx = 33;

// The text's character set in Word 6/95 files: 256 when written on a Macintosh.
constexpr uint32_t kWord6Chse = 0x14;
constexpr uint16_t kChseMac = 256;
constexpr uint8_t kFMacBit = 0x01;  // in the byte at 0x13, both layouts

// Word 6/95 keeps the pairs at a fixed place.
constexpr uint32_t kWord6CcpText = 0x34;
constexpr uint32_t kWord6Pairs = 0x58;

// The other stories' lengths follow ccpText; a FIB too short for them only means the main text
// is all there is to read.
void readStoryLengths(std::string_view s, uint64_t at, DocFib& fib) {
    for (size_t i = 0; i < fib.ccpStories.size(); ++i) {
        fib.ccpStories[i] = readU32(s, at + 4 * uint64_t{i}).value_or(0);
    }
}

ReadStatus tooShort() {
    return ReadStatus::fail(ReadFailure::Truncated, "file information block cut short");
}

ReadStatus readPair(std::string_view s, uint64_t pairsAt, uint32_t pairCount, uint32_t index,
                    FcLcb& out) {
    if (index >= pairCount) return {};  // an older writer's shorter table: structure absent
    auto fc = readU32(s, pairsAt + 8 * uint64_t{index});
    auto lcb = readU32(s, pairsAt + 8 * uint64_t{index} + 4);
    if (!fc || !lcb) return tooShort();
    out = {*fc, *lcb};
    return {};
}

ReadStatus readPairs(std::string_view s, uint64_t pairsAt, uint32_t pairCount, DocFib& fib) {
    for (auto [index, target] :
         {std::pair{kPairStsh, &fib.stsh}, std::pair{kPairPlcfHdd, &fib.plcfHdd},
          std::pair{kPairPlcfBteChpx, &fib.plcfBteChpx},
          std::pair{kPairPlcfBtePapx, &fib.plcfBtePapx}, std::pair{kPairSttbfFfn, &fib.sttbfFfn},
          std::pair{kPairPlcfFldMom, &fib.plcfFldMom}, std::pair{kPairClx, &fib.clx}}) {
        ReadStatus status = readPair(s, pairsAt, pairCount, index, *target);
        if (!status.ok()) return status;
    }
    return {};
}

ReadStatus parseWord6(std::string_view s, DocFib& fib) {
    auto ccp = readU32(s, kWord6CcpText);
    if (!ccp) return tooShort();
    fib.ccpText = *ccp;
    readStoryLengths(s, kWord6CcpText + 4, fib);
    if (readU16(s, kWord6Chse) == kChseMac) fib.mac = true;
    return readPairs(s, kWord6Pairs, kPairClx + 1, fib);
}

// Word 97 and later: variable-length arrays, each preceded by its count, so later versions can
// grow them. Walk them instead of trusting fixed offsets.
ReadStatus parseWord97(std::string_view s, DocFib& fib) {
    uint64_t at = 0x20;
    auto csw = readU16(s, at);
    if (!csw) return tooShort();
    at += 2 + 2 * uint64_t{*csw};
    auto cslw = readU16(s, at);
    if (!cslw) return tooShort();
    const uint64_t rgLw = at + 2;
    if (*cslw < 4)
        return ReadStatus::fail(ReadFailure::Malformed,
                                "file information block lacks the text length");
    auto ccp = readU32(s, rgLw + 12);
    if (!ccp) return tooShort();
    fib.ccpText = *ccp;
    if (*cslw >= 4 + fib.ccpStories.size()) readStoryLengths(s, rgLw + 16, fib);
    at = rgLw + 4 * uint64_t{*cslw};
    auto cbRgFcLcb = readU16(s, at);
    if (!cbRgFcLcb) return tooShort();
    return readPairs(s, at + 2, *cbRgFcLcb, fib);
}

}  // namespace

ReadStatus parseFib(std::string_view s, DocFib& fib) {
    auto ident = readU16(s, 0);
    auto nFib = readU16(s, 2);
    auto flags = readU16(s, 0x0A);
    auto lid = readU16(s, 0x06);
    auto fcMin = readU32(s, 0x18);
    auto macByte = readU8(s, 0x13);
    if (!ident || !nFib || !lid || !flags || !fcMin || !macByte) return tooShort();
    // Far East editions of Word 6/95 sign their files 0xA697..0xA699; the layout follows nFib.
    const bool farEast = *ident >= kFirstIdentFarEast && *ident <= kLastIdentFarEast;
    if (*ident != kIdentWord97 && *ident != kIdentWord6 && !farEast) {
        return ReadStatus::fail(ReadFailure::Malformed, "unknown Word document signature");
    }
    fib = {};
    fib.nFib = *nFib;
    fib.word6 = *ident == kIdentWord6 || *nFib < kFirstWord97Fib;
    fib.farEast = farEast;
    fib.complex = (*flags & 0x0004) != 0;
    fib.encrypted = (*flags & 0x0100) != 0;
    fib.useTable1 = (*flags & 0x0200) != 0;
    fib.obfuscated = (*flags & 0x8000) != 0;
    fib.fcMin = *fcMin;
    fib.lid = *lid;
    fib.mac = (*macByte & kFMacBit) != 0;
    return fib.word6 ? parseWord6(s, fib) : parseWord97(s, fib);
}

}  // namespace word
