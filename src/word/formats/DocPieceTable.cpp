/*
 * Reads the Clx, the block list that ends in the piece table. parseClx walks the blocks in order.
 * It keeps each property block (type 1, 2-byte length) as a view into the stream. When it meets
 * the piece table block (type 2, 4-byte length), it hands that block's PlcPcd to parsePlcPcd and
 * returns its result. Any other type byte, or a length that overruns, fails as Malformed.
 * singlePieceTable builds the one-piece table used when a file has no piece table.
 */
#include "word/formats/DocPieceTable.h"

namespace word {
namespace {

constexpr uint8_t kClxPropertyBlock = 1;
constexpr uint8_t kClxPieceTable = 2;
constexpr size_t kPieceDescriptorSize = 8;
constexpr uint32_t kCompressedFlag = 0x40000000;

ReadStatus malformed(const char* why) { return ReadStatus::fail(ReadFailure::Malformed, why); }

ReadStatus parsePlcPcd(std::string_view plc, bool plainOffsets, DocPieceTable& out) {
    // n + 1 positions of 4 bytes, then n descriptors of 8 bytes.
    if (plc.size() < 4) return malformed("piece table too short");
    // An entry is a 4-byte position plus an 8-byte descriptor, after one leading position. A
    // 28-byte table gives (28 - 4) / 12 = 2 pieces, and leftover bytes short of a whole entry are
    // ignored.
    const size_t n = (plc.size() - 4) / (4 + kPieceDescriptorSize);
    if (n == 0) return malformed("piece table has no pieces");
    out.pieces.reserve(n);
    // The descriptors start after n + 1 positions, so with 2 pieces they begin at byte 12.
    const size_t descriptors = 4 * (n + 1);
    for (size_t i = 0; i < n; ++i) {
        DocPiece piece;
        piece.cpStart = u32At(plc, 4 * i);
        piece.cpEnd = u32At(plc, 4 * (i + 1));
        // Each piece ends where the next begins, so this per-piece check keeps positions ascending
        // across the table.
        if (piece.cpEnd < piece.cpStart || (i == 0 && piece.cpStart != 0)) {
            return malformed("piece table positions out of order");
        }
        const size_t d = descriptors + kPieceDescriptorSize * i;
        // Only bytes 2-5 (fc) and 6-7 (prm) of each descriptor are read.
        uint32_t fc = u32At(plc, d + 2);
        piece.prm = u16At(plc, d + 6);
        if (plainOffsets) {
            piece.fileOffset = fc;
            piece.eightBit = true;
        } else {
            // For example, fc 0x40000800 has the flag set and masks to 0x800, so the text starts
            // at byte 0x400.
            piece.eightBit = (fc & kCompressedFlag) != 0;
            fc &= 0x3FFFFFFF;
            piece.fileOffset = piece.eightBit ? fc / 2 : fc;
        }
        out.pieces.push_back(piece);
    }
    return {};
}

}  // namespace

ReadStatus parseClx(std::string_view stream, FcLcb clx, bool plainOffsets, DocPieceTable& out) {
    // Starts from an empty table, so contents left over from an earlier parse never mix with this
    // one.
    out = {};
    if (!fits(stream, clx.fc, clx.lcb)) {
        return ReadStatus::fail(ReadFailure::Truncated, "piece table lies outside its stream");
    }
    std::string_view s = stream.substr(clx.fc, clx.lcb);
    size_t at = 0;
    while (at < s.size()) {
        const uint8_t type = static_cast<uint8_t>(s[at]);
        if (type == kClxPropertyBlock) {
            auto size = readU16(s, at + 1);
            if (!size || !fits(s, at + 3, *size))
                return malformed("piece property block runs past the table");
            out.propertyBlocks.push_back(s.substr(at + 3, *size));
            // Skips the type byte, the 2-byte length and the block itself.
            at += 3 + size_t{*size};
        } else if (type == kClxPieceTable) {
            auto size = readU32(s, at + 1);
            // The piece table is the Clx's last part; some writers understate lcbClx, so
            // measure it against the stream rather than the declared Clx length.
            const uint64_t plcAt = uint64_t{clx.fc} + at + 5;
            if (!size || !fits(stream, plcAt, *size))
                return malformed("piece table runs past its stream");
            return parsePlcPcd(stream.substr(static_cast<size_t>(plcAt), *size), plainOffsets, out);
        } else {
            return malformed("unknown block in the piece table");
        }
    }
    // Reached when the blocks run out without a piece table, including an empty Clx.
    return malformed("no piece table");
}

DocPieceTable singlePieceTable(uint32_t fcMin, uint32_t ccpText) {
    DocPieceTable table;
    // The fields are cpStart 0, cpEnd ccpText, fileOffset fcMin, eightBit true and prm 0.
    table.pieces.push_back({0, ccpText, fcMin, true, 0});
    return table;
}

}  // namespace word
