#pragma once
// Test helpers that write small compound files and Word binary documents in memory, so the
// .doc reader's tests can show one fault at a time without shipping binary fixtures.
//
// writeCompoundFile() lays out a version 3 (or 4) compound file: FAT sectors first, then the
// directory, the mini FAT, the mini stream and the regular streams; streams under 4096 bytes go
// to the mini stream as real writers do. The returned layout tells where things are, so a test
// can damage a chain or a directory field afterwards.
//
// Word97Doc and Word6Doc build the streams of a document: a FIB, the text pieces, the
// paragraph property pages and (Word 97) the table stream with the piece table.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

constexpr uint32_t kPage = 512;  // Word keeps property pages at multiples of this
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kFatSector = 0xFFFFFFFD;

inline void putU16(std::string& s, size_t at, uint32_t v) {
    if (s.size() < at + 2) s.resize(at + 2, '\0');
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

inline void putU32(std::string& s, size_t at, uint32_t v) {
    putU16(s, at, v & 0xFFFF);
    putU16(s, at + 2, v >> 16);
}

inline void appendU16(std::string& s, uint32_t v) { putU16(s, s.size(), v); }
inline void appendU32(std::string& s, uint32_t v) { putU32(s, s.size(), v); }

inline uint32_t getU32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
    return v;
}

struct CfbStream {
    std::string name;
    std::string data;
};

struct CfbLayout {
    std::string bytes;
    uint32_t sectorSize = 512;
    std::vector<uint32_t> fatSectors;
    uint32_t directorySector = 0;
    uint32_t miniFatSector = kEndOfChain;
    std::map<std::string, uint32_t> entryIndex;   // directory entry of each stream
    std::map<std::string, uint32_t> startSector;  // first regular sector of large streams

    size_t sectorOffset(uint32_t sector) const { return (size_t{sector} + 1) * sectorSize; }
    size_t fatEntryOffset(uint32_t sector) const {
        return sectorOffset(fatSectors.at(sector / (sectorSize / 4))) +
               4 * (sector % (sectorSize / 4));
    }
    size_t entryOffset(const std::string& stream) const {
        return sectorOffset(directorySector) + 128 * size_t{entryIndex.at(stream)};
    }
};

// `sectorShift` 9 writes a version 3 file, 12 a version 4 file (4096-byte sectors).
inline CfbLayout writeCompoundFile(const std::vector<CfbStream>& streams,
                                   uint16_t sectorShift = 9) {
    const uint32_t sectorSize = uint32_t{1} << sectorShift;
    constexpr uint32_t kMini = 64;
    constexpr uint32_t kCutoff = 4096;
    auto sectorsFor = [](size_t n, size_t unit) {
        return static_cast<uint32_t>((n + unit - 1) / unit);
    };

    // The mini stream: small streams packed in 64-byte mini sectors.
    std::string miniStream;
    std::vector<uint32_t> miniFat;
    std::map<std::string, uint32_t> miniStart;
    for (const CfbStream& s : streams) {
        if (s.data.size() >= kCutoff || s.data.empty()) continue;
        uint32_t first = static_cast<uint32_t>(miniFat.size());
        uint32_t count = sectorsFor(s.data.size(), kMini);
        for (uint32_t i = 0; i < count; ++i)
            miniFat.push_back(i + 1 < count ? first + i + 1 : kEndOfChain);
        miniStart[s.name] = first;
        miniStream += s.data;
        miniStream.resize(size_t{miniFat.size()} * kMini, '\0');
    }
    const uint32_t entries = static_cast<uint32_t>(streams.size()) + 1;
    const uint32_t dirSectors = sectorsFor(size_t{entries} * 128, sectorSize);
    const uint32_t miniFatSectors = sectorsFor(miniFat.size() * 4, sectorSize);
    const uint32_t miniStreamSectors = sectorsFor(miniStream.size(), sectorSize);
    uint32_t bigSectors = 0;
    for (const CfbStream& s : streams) {
        if (s.data.size() >= kCutoff) bigSectors += sectorsFor(s.data.size(), sectorSize);
    }
    uint32_t fatCount = 1;
    while (fatCount + dirSectors + miniFatSectors + miniStreamSectors + bigSectors >
           fatCount * (sectorSize / 4)) {
        ++fatCount;
    }

    CfbLayout layout;
    layout.sectorSize = sectorSize;
    std::vector<uint32_t> fat;
    std::string body;
    auto allocate = [&](const std::string& data, uint32_t count) {
        uint32_t first = static_cast<uint32_t>(fat.size());
        for (uint32_t i = 0; i < count; ++i)
            fat.push_back(i + 1 < count ? first + i + 1 : kEndOfChain);
        std::string padded = data;
        padded.resize(size_t{count} * sectorSize, '\0');
        body += padded;
        return count ? first : kEndOfChain;
    };
    for (uint32_t i = 0; i < fatCount; ++i) {
        layout.fatSectors.push_back(static_cast<uint32_t>(fat.size()));
        fat.push_back(kFatSector);
        body += std::string(sectorSize, '\0');  // filled in below
    }

    std::string directory(size_t{dirSectors} * sectorSize, '\0');
    auto writeEntry = [&](uint32_t index, const std::string& name, uint8_t type, uint32_t start,
                          uint32_t size, uint32_t child, uint32_t right) {
        size_t at = size_t{index} * 128;
        for (size_t i = 0; i < name.size(); ++i)
            putU16(directory, at + 2 * i, static_cast<uint8_t>(name[i]));
        putU16(directory, at + 0x40, static_cast<uint32_t>(2 * (name.size() + 1)));
        directory[at + 0x42] = static_cast<char>(type);
        directory[at + 0x43] = 1;  // black
        putU32(directory, at + 0x44, kFreeSector);
        putU32(directory, at + 0x48, right);
        putU32(directory, at + 0x4C, child);
        putU32(directory, at + 0x74, start);
        putU32(directory, at + 0x78, size);
    };
    for (uint32_t i = entries; i < dirSectors * (sectorSize / 128); ++i) {
        putU32(directory, size_t{i} * 128 + 0x44, kFreeSector);
        putU32(directory, size_t{i} * 128 + 0x48, kFreeSector);
        putU32(directory, size_t{i} * 128 + 0x4C, kFreeSector);
    }
    layout.directorySector = allocate(directory, dirSectors);

    std::string miniFatBytes;
    for (uint32_t v : miniFat) appendU32(miniFatBytes, v);
    layout.miniFatSector = allocate(miniFatBytes, miniFatSectors);
    const uint32_t miniStreamStart = allocate(miniStream, miniStreamSectors);

    // Root entry, then the streams as a chain of right siblings (a valid, if lopsided, tree).
    writeEntry(0, "Root Entry", 5, miniStreamStart, static_cast<uint32_t>(miniStream.size()),
               streams.empty() ? kFreeSector : 1, kFreeSector);
    for (uint32_t i = 0; i < streams.size(); ++i) {
        const CfbStream& s = streams[i];
        uint32_t start = kEndOfChain;
        if (s.data.size() >= kCutoff) {
            start = allocate(s.data, sectorsFor(s.data.size(), sectorSize));
            layout.startSector[s.name] = start;
        } else if (!s.data.empty()) {
            start = miniStart.at(s.name);
        }
        layout.entryIndex[s.name] = i + 1;
        writeEntry(i + 1, s.name, 2, start, static_cast<uint32_t>(s.data.size()), kFreeSector,
                   i + 1 < streams.size() ? i + 2 : kFreeSector);
    }
    body.replace(size_t{layout.directorySector} * sectorSize, directory.size(), directory);

    fat.resize(size_t{fatCount} * (sectorSize / 4), kFreeSector);
    for (uint32_t i = 0; i < fat.size(); ++i) {
        putU32(body,
               size_t{layout.fatSectors[i / (sectorSize / 4)]} * sectorSize +
                   4 * (i % (sectorSize / 4)),
               fat[i]);
    }

    std::string header(sectorSize, '\0');  // version 4 pads the header to a whole sector
    header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    putU16(header, 0x18, 0x3E);
    putU16(header, 0x1A, sectorShift == 12 ? 4 : 3);
    putU16(header, 0x1C, 0xFFFE);
    putU16(header, 0x1E, sectorShift);
    if (sectorShift == 12) putU32(header, 0x28, dirSectors);
    putU16(header, 0x20, 6);
    putU32(header, 0x2C, fatCount);
    putU32(header, 0x30, layout.directorySector);
    putU32(header, 0x38, kCutoff);
    putU32(header, 0x3C, layout.miniFatSector);
    putU32(header, 0x40, miniFatSectors);
    putU32(header, 0x44, kEndOfChain);
    for (uint32_t i = 0; i < 109; ++i) {
        putU32(header, 0x4C + 4 * i, i < fatCount ? layout.fatSectors[i] : kFreeSector);
    }
    layout.bytes = header + body;
    return layout;
}

// One run of text as it is stored: 8-bit (code page bytes) or UTF-16.
struct Piece {
    std::u16string text;
    bool eightBit = false;
    uint16_t prm = 0;
};

// Paragraph properties keyed by paragraph number (paragraphs end with 13 or 7, counted over the
// whole text in character order).
using ParagraphSprms = std::map<size_t, std::string>;

inline std::string sprm(uint16_t code, std::string operand) {
    std::string s;
    appendU16(s, code);
    return s + operand;
}
inline std::string flagSprm(uint16_t code) { return sprm(code, std::string(1, '\1')); }
inline std::string itapSprm(uint32_t depth) {
    std::string operand;
    appendU32(operand, depth);
    return sprm(0x6649, operand);
}

struct Word97Doc {
    explicit Word97Doc(std::vector<Piece> text = {}) : pieces(std::move(text)) {}

    std::vector<Piece> pieces;         // in character order
    std::vector<size_t> storageOrder;  // order of the pieces' bytes in the stream; empty: as is
    uint32_t ccpText = 0;              // 0: all the text
    // Lengths of the stories after the main text: footnotes, headers, macros, comments,
    // endnotes, text boxes, header text boxes (fewer: the rest are 0).
    std::vector<uint32_t> storyLengths;
    ParagraphSprms paragraphs;
    std::vector<std::string> propertyBlocks;  // the piece table's grpprls
    // The font table, by name: Symbol and the picture fonts in the symbol set, others in ANSI.
    std::vector<std::u16string> fonts;
    // (character position, Word 97 character property list), in order; all in one piece.
    std::vector<std::pair<uint32_t, std::string>> characterRuns;
    // The field table: (character position, mark 19, 20 or 21), in order.
    std::vector<std::pair<uint32_t, uint8_t>> fieldTable;
    uint16_t flags = 0x0004 | 0x0200;         // complex, 1Table
    std::string tableName = "1Table";
    std::vector<CfbStream> extraStreams;
    uint16_t sectorShift = 9;
    // Last-minute damage to the finished WordDocument and table streams.
    std::function<void(std::string& wordDocument, std::string& table)> patch;

    CfbLayout build() const;
};

// Paragraph property pages in the layout of either version: runs that each cover one paragraph
// mark, with the property list of that paragraph.
inline std::string papxPages(const std::vector<std::pair<uint32_t, std::string>>& marks,
                             uint32_t markWidth, bool word6, uint32_t firstPage, std::string& bin) {
    const size_t perPage = 8;
    const size_t entrySize = word6 ? 7 : 13;
    std::string pages;
    std::vector<uint32_t> pageStarts;
    for (size_t first = 0; first < marks.size(); first += perPage) {
        const size_t n = std::min(perPage, marks.size() - first);
        std::string page(kPage, '\0');
        size_t next = kPage - 1;
        for (size_t i = 0; i < n; ++i) {
            const auto& [fc, grpprl] = marks[first + i];
            putU32(page, 4 * i, fc);
            std::string papx;
            appendU16(papx, 0);  // style
            papx += grpprl;
            if (papx.size() % 2) papx.push_back('\0');
            std::string stored;
            if (word6) {
                stored.push_back(static_cast<char>(papx.size() / 2));
            } else {
                stored.push_back('\0');
                stored.push_back(static_cast<char>(papx.size() / 2));
            }
            stored += papx;
            next = (next - stored.size()) & ~size_t{1};
            page.replace(next, stored.size(), stored);
            page[4 * (n + 1) + entrySize * i] = static_cast<char>(next / 2);
        }
        putU32(page, 4 * n, marks[first + n - 1].first + markWidth);
        page[kPage - 1] = static_cast<char>(n);
        pageStarts.push_back(marks[first].first);
        pages += page;
    }
    // The bin table: n + 1 offsets, then the page numbers.
    bin.clear();
    for (uint32_t start : pageStarts) appendU32(bin, start);
    appendU32(bin, marks.empty() ? 0 : marks.back().first + markWidth);
    for (size_t i = 0; i < pageStarts.size(); ++i) {
        if (word6) {
            appendU16(bin, firstPage + static_cast<uint32_t>(i));
        } else {
            appendU32(bin, firstPage + static_cast<uint32_t>(i));
        }
    }
    return pages;
}

inline void addMarks(const std::u16string& text, uint32_t offset, uint32_t width, size_t& paragraph,
                     const ParagraphSprms& sprms,
                     std::vector<std::pair<uint32_t, std::string>>& marks) {
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] != u'\r' && text[k] != u'\a') continue;
        auto it = sprms.find(paragraph++);
        if (it != sprms.end())
            marks.emplace_back(offset + static_cast<uint32_t>(k) * width, it->second);
    }
}

// Offset in the table stream of piece `index`'s descriptor, and of the position list.
inline size_t pieceDescriptorOffset(const std::string& wordDocument, const std::string& table,
                                    size_t index) {
    const uint32_t clx = getU32(wordDocument, 0x9A + 33 * 8);
    const uint32_t plcSize = getU32(table, clx + 1);
    const size_t pieces = (plcSize - 4) / 12;
    return clx + 5 + 4 * (pieces + 1) + 8 * index;
}
inline size_t piecePositionOffset(const std::string& wordDocument, size_t index) {
    return getU32(wordDocument, 0x9A + 33 * 8) + 5 + 4 * index;
}

// A character property page: runs, each from its first byte to the next run's (the last to
// `end`), with the property list of that run; `bin` gets its bin table (page numbers of 2 bytes
// in Word 6/95, 4 in Word 97).
inline std::string chpxPage(const std::vector<std::pair<uint32_t, std::string>>& runs,
                            uint32_t end, uint32_t page, bool word6, std::string& bin) {
    std::string fkp(kPage, '\0');
    const size_t n = runs.size();
    size_t next = kPage - 1;
    for (size_t i = 0; i < n; ++i) {
        putU32(fkp, 4 * i, runs[i].first);
        std::string stored(1, static_cast<char>(runs[i].second.size()));
        stored += runs[i].second;
        next = (next - stored.size()) & ~size_t{1};
        fkp.replace(next, stored.size(), stored);
        fkp[4 * (n + 1) + i] = static_cast<char>(next / 2);
    }
    putU32(fkp, 4 * n, end);
    fkp[kPage - 1] = static_cast<char>(n);
    bin.clear();
    appendU32(bin, runs.empty() ? end : runs.front().first);
    appendU32(bin, end);
    if (word6) {
        appendU16(bin, page);
    } else {
        appendU32(bin, page);
    }
    return fkp;
}

inline CfbLayout Word97Doc::build() const {
    constexpr uint32_t kFibSize = 1024;
    constexpr uint32_t kPairs = 0x9A;
    std::string doc(kFibSize, '\0');
    putU16(doc, 0, 0xA5EC);
    putU16(doc, 2, 0xC1);
    putU16(doc, 0x0A, flags);
    putU16(doc, 0x20, 14);  // csw
    putU16(doc, 0x3E, 22);  // cslw
    putU16(doc, 0x98, 93);  // cbRgFcLcb
    uint32_t total = 0;
    for (const Piece& p : pieces) total += static_cast<uint32_t>(p.text.size());
    putU32(doc, 0x40 + 12, ccpText ? ccpText : total);
    for (size_t i = 0; i < storyLengths.size(); ++i)
        putU32(doc, 0x40 + 16 + 4 * i, storyLengths[i]);

    std::vector<size_t> order = storageOrder;
    if (order.empty()) {
        for (size_t i = 0; i < pieces.size(); ++i) order.push_back(i);
    }
    std::vector<uint32_t> offsets(pieces.size());
    for (size_t i : order) {
        offsets[i] = static_cast<uint32_t>(doc.size());
        for (char16_t ch : pieces[i].text) {
            if (pieces[i].eightBit) {
                doc.push_back(static_cast<char>(ch));
            } else {
                appendU16(doc, ch);
            }
        }
    }
    std::vector<std::pair<uint32_t, std::string>> marks;
    size_t paragraph = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        addMarks(pieces[i].text, offsets[i], pieces[i].eightBit ? 1 : 2, paragraph, paragraphs,
                 marks);
    }
    std::sort(marks.begin(), marks.end());
    doc.resize((doc.size() + kPage - 1) / kPage * kPage, '\0');
    std::string bin;
    doc += papxPages(marks, 2, false, static_cast<uint32_t>(doc.size() / kPage), bin);

    // Table stream: the bin table, then the Clx.
    std::string table = bin;
    putU32(doc, kPairs + 13 * 8, 0);
    putU32(doc, kPairs + 13 * 8 + 4, static_cast<uint32_t>(bin.size()));
    if (!characterRuns.empty()) {
        // Character positions to byte offsets, in the piece that holds them.
        auto fcOf = [&](uint32_t cp) {
            uint32_t start = 0;
            for (size_t i = 0; i < pieces.size(); ++i) {
                const auto size = static_cast<uint32_t>(pieces[i].text.size());
                if (cp <= start + size) return offsets[i] + (cp - start) * (pieces[i].eightBit ? 1 : 2);
                start += size;
            }
            return offsets.back();
        };
        std::vector<std::pair<uint32_t, std::string>> runs;
        for (const auto& [cp, grpprl] : characterRuns) runs.emplace_back(fcOf(cp), grpprl);
        const uint32_t end = fcOf(total);
        doc.resize((doc.size() + kPage - 1) / kPage * kPage, '\0');
        std::string chpxBin;
        doc += chpxPage(runs, end, static_cast<uint32_t>(doc.size() / kPage), false, chpxBin);
        putU32(doc, kPairs + 12 * 8, static_cast<uint32_t>(table.size()));
        putU32(doc, kPairs + 12 * 8 + 4, static_cast<uint32_t>(chpxBin.size()));
        table += chpxBin;
    }
    if (!fieldTable.empty()) {
        std::string plcFld;
        for (const auto& entry : fieldTable) appendU32(plcFld, entry.first);
        appendU32(plcFld, fieldTable.back().first + 1);
        for (const auto& entry : fieldTable) {
            plcFld.push_back(static_cast<char>(entry.second));
            plcFld.push_back('\0');
        }
        putU32(doc, kPairs + 16 * 8, static_cast<uint32_t>(table.size()));
        putU32(doc, kPairs + 16 * 8 + 4, static_cast<uint32_t>(plcFld.size()));
        table += plcFld;
    }
    if (!fonts.empty()) {
        std::string ffns;
        appendU16(ffns, static_cast<uint32_t>(fonts.size()));
        appendU16(ffns, 0);
        for (const std::u16string& name : fonts) {
            std::string ffn(39, '\0');
            const bool symbolSet = name == u"Symbol" || name.starts_with(u"Wingdings");
            ffn[3] = symbolSet ? '\2' : '\0';
            for (char16_t c : name) appendU16(ffn, c);
            appendU16(ffn, 0);
            ffns.push_back(static_cast<char>(ffn.size()));
            ffns += ffn;
        }
        putU32(doc, kPairs + 15 * 8, static_cast<uint32_t>(table.size()));
        putU32(doc, kPairs + 15 * 8 + 4, static_cast<uint32_t>(ffns.size()));
        table += ffns;
    }
    std::string clx;
    for (const std::string& block : propertyBlocks) {
        clx.push_back('\1');
        appendU16(clx, static_cast<uint32_t>(block.size()));
        clx += block;
    }
    std::string plc;
    uint32_t cp = 0;
    for (const Piece& p : pieces) {
        appendU32(plc, cp);
        cp += static_cast<uint32_t>(p.text.size());
    }
    appendU32(plc, cp);
    for (size_t i = 0; i < pieces.size(); ++i) {
        appendU16(plc, 0);
        appendU32(plc, pieces[i].eightBit ? (offsets[i] * 2) | 0x40000000 : offsets[i]);
        appendU16(plc, pieces[i].prm);
    }
    clx.push_back('\2');
    appendU32(clx, static_cast<uint32_t>(plc.size()));
    clx += plc;
    putU32(doc, kPairs + 33 * 8, static_cast<uint32_t>(table.size()));
    putU32(doc, kPairs + 33 * 8 + 4, static_cast<uint32_t>(clx.size()));
    table += clx;

    if (patch) patch(doc, table);
    std::vector<CfbStream> streams{{"WordDocument", doc}, {tableName, table}};
    streams.insert(streams.end(), extraStreams.begin(), extraStreams.end());
    return writeCompoundFile(streams, sectorShift);
}


// A Word 6/95 document saved in full: 8-bit text from fcMin, no table stream.
struct Word6Doc {
    std::string text;                    // code page bytes
    uint32_t ccpText = 0;                // 0: all the text
    std::vector<uint32_t> storyLengths;  // as in Word97Doc
    ParagraphSprms paragraphs;
    uint8_t fontCharset = 0;
    std::vector<uint8_t> moreFonts;  // character sets of fonts 2, 3, ...
    // (first byte of the text, its Word 6 character property list), in text order
    std::vector<std::pair<uint32_t, std::string>> characterRuns;
    // The field table: (character position, mark 19, 20 or 21), in order.
    std::vector<std::pair<uint32_t, uint8_t>> fieldTable;
    uint16_t flags = 0;
    uint16_t characterSet = 0;  // 256: written on a Macintosh

    CfbLayout build() const {
        constexpr uint32_t kFcMin = 0x300;
        constexpr uint32_t kPairs = 0x58;
        std::string doc(kFcMin, '\0');
        putU16(doc, 0, 0xA5DC);
        putU16(doc, 2, 101);
        putU16(doc, 0x0A, flags);
        putU32(doc, 0x18, kFcMin);
        putU32(doc, 0x1C, kFcMin + static_cast<uint32_t>(text.size()));
        putU16(doc, 0x14, characterSet);
        putU32(doc, 0x34, ccpText ? ccpText : static_cast<uint32_t>(text.size()));
        for (size_t i = 0; i < storyLengths.size(); ++i) putU32(doc, 0x38 + 4 * i, storyLengths[i]);
        doc += text;

        // Font table: Symbol, then a font with the given character set, then the others.
        std::vector<std::pair<std::string, uint8_t>> table{{"Symbol", 2}, {"Times", fontCharset}};
        for (uint8_t charset : moreFonts) table.emplace_back("Font", charset);
        std::string fonts;
        appendU16(fonts, 0);
        for (const auto& [name, charset] : table) {
            std::string ffn(5, '\0');
            ffn[3] = static_cast<char>(charset);
            ffn += name + '\0';
            fonts.push_back(static_cast<char>(ffn.size()));
            fonts += ffn;
        }
        putU16(fonts, 0, static_cast<uint32_t>(fonts.size()));
        putU32(doc, kPairs + 15 * 8, static_cast<uint32_t>(doc.size()));
        putU32(doc, kPairs + 15 * 8 + 4, static_cast<uint32_t>(fonts.size()));
        doc += fonts;

        std::vector<std::pair<uint32_t, std::string>> marks;
        size_t paragraph = 0;
        std::u16string wide(text.begin(), text.end());
        addMarks(wide, kFcMin, 1, paragraph, paragraphs, marks);
        doc.resize((doc.size() + kPage - 1) / kPage * kPage, '\0');
        std::string bin;
        std::string pages =
            papxPages(marks, 1, true, static_cast<uint32_t>(doc.size() / kPage), bin);
        doc += pages;
        putU32(doc, kPairs + 13 * 8, static_cast<uint32_t>(doc.size()));
        putU32(doc, kPairs + 13 * 8 + 4, static_cast<uint32_t>(bin.size()));
        doc += bin;
        if (!characterRuns.empty()) {
            std::vector<std::pair<uint32_t, std::string>> runs;
            for (const auto& [start, grpprl] : characterRuns)
                runs.emplace_back(kFcMin + start, grpprl);
            doc.resize((doc.size() + kPage - 1) / kPage * kPage, '\0');
            const uint32_t end = kFcMin + static_cast<uint32_t>(text.size());
            doc += chpxPage(runs, end, static_cast<uint32_t>(doc.size() / kPage), true, bin);
            putU32(doc, kPairs + 12 * 8, static_cast<uint32_t>(doc.size()));
            putU32(doc, kPairs + 12 * 8 + 4, static_cast<uint32_t>(bin.size()));
            doc += bin;
        }
        return writeCompoundFile({{"WordDocument", doc}});
    }
};

}  // namespace testing_support
