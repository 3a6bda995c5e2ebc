/*
 * Parses a compound file held in memory and reads the streams directly under its root storage.
 * open runs the header, FAT, directory and root-children steps in that order, and each step relies
 * on fields set by the ones before it; the first failure stops the sequence. The FAT maps each
 * sector to the next one in its chain: followChain turns a start sector into a list of sector
 * numbers and readSectors copies their bytes out. Streams smaller than kMiniStreamCutoff live in
 * 64-byte pieces of the mini stream, which readStream loads lazily on first need and whose outcome
 * it reuses afterwards.
 */
#include "word/formats/CompoundFile.h"

#include <algorithm>

#include "word/formats/DocBytes.h"

namespace word {
namespace {

constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr size_t kHeaderFields = 512;
// The header itself lists the first 109 FAT sector numbers, starting at offset 0x4C.
constexpr uint32_t kDifatInHeader = 109;
// Any link above kMaxRegularSector, including these markers, ends a chain in followChain and
// readFat.
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
// Also fills the FAT slots that no sector supplied, so reading past the real entries ends a chain.
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
// A directory sector of 512 bytes holds four entries.
constexpr size_t kEntrySize = 128;
// Real directories hold a few dozen entries; a chain longer than this is an attack or garbage.
constexpr size_t kMaxDirectoryBytes = size_t{16} << 20;

// Only ASCII letters are folded. Each byte of `b` is widened as unsigned, so 0xE9 compares equal
// to U+00E9 and nothing else.
bool equalsIgnoringAsciiCase(std::u16string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i];
        auto y = static_cast<char16_t>(static_cast<unsigned char>(b[i]));
        if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
        if (x != y) return false;
    }
    return true;
}

// Rounds up: a size of 513 with 512-byte sectors needs 2 sectors, and a size of 0 needs none.
uint64_t sectorsFor(uint64_t size, uint32_t sectorSize) {
    return (size + sectorSize - 1) / sectorSize;
}

}  // namespace

bool CompoundFile::hasSignature(std::string_view bytes) {
    return bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view(kSignature, 8);
}

// m_bytes is set before the signature check. The steps are called through member pointers in a
// fixed order.
ReadStatus CompoundFile::open(std::string_view bytes) {
    m_bytes = bytes;
    if (!hasSignature(bytes))
        return ReadStatus::fail(ReadFailure::NotThisFormat, "no compound file signature");
    for (auto step : {&CompoundFile::readHeader, &CompoundFile::readFat,
                      &CompoundFile::readDirectory, &CompoundFile::collectRootChildren}) {
        ReadStatus status = (this->*step)();
        if (!status.ok()) return status;
    }
    return {};
}

ReadStatus CompoundFile::readHeader() {
    if (m_bytes.size() < kHeaderFields) {
        return ReadStatus::fail(ReadFailure::Truncated, "compound file header is cut short");
    }
    if (u16At(m_bytes, 0x1C) != 0xFFFE) {
        return ReadStatus::fail(ReadFailure::Malformed, "compound file byte order mark is wrong");
    }
    // A shift of 9 gives 512-byte sectors and a shift of 12 gives 4096-byte sectors (version 4).
    // The mini sector shift must be 6, matching m_miniSectorSize of 64.
    uint16_t sectorShift = u16At(m_bytes, 0x1E);
    if (sectorShift != 9 && sectorShift != 12) {
        return ReadStatus::fail(ReadFailure::Malformed, "unsupported sector size");
    }
    if (u16At(m_bytes, 0x20) != 6) {
        return ReadStatus::fail(ReadFailure::Malformed, "unsupported mini sector size");
    }
    m_sectorSize = uint32_t{1} << sectorShift;
    m_version4 = sectorShift == 12;
    // The header occupies the first sector slot, and a final partial sector still counts. For
    // example, a file of 1512 bytes with 512-byte sectors gives ceil(1000/512) = 2 sectors.
    m_sectorCount =
        m_bytes.size() > m_sectorSize ? sectorsFor(m_bytes.size() - m_sectorSize, m_sectorSize) : 0;
    m_fatSectorCount = u32At(m_bytes, 0x2C);
    m_firstDirectorySector = u32At(m_bytes, 0x30);
    m_firstMiniFatSector = u32At(m_bytes, 0x3C);
    m_firstDifatSector = u32At(m_bytes, 0x44);
    if (m_fatSectorCount == 0)
        return ReadStatus::fail(ReadFailure::Malformed, "compound file has no FAT");
    if (m_fatSectorCount > m_sectorCount) {
        return ReadStatus::fail(ReadFailure::Truncated, "FAT sector count exceeds the file");
    }
    return {};
}

// Sector n starts after the header slot, at (n+1) times the sector size, so sector 0 lies at 512
// in version 3. The result is empty past the end of the file and may be short for the last sector.
std::string_view CompoundFile::sector(uint32_t index) const {
    uint64_t offset = (uint64_t{index} + 1) * m_sectorSize;
    if (offset >= m_bytes.size()) return {};
    return m_bytes.substr(offset, m_sectorSize);
}

// Gathers the FAT sector numbers first from the header, then from the DIFAT chain, and then loads
// each FAT sector's links into m_fat in that order.
ReadStatus CompoundFile::readFat() {
    std::vector<uint32_t> fatSectors;
    fatSectors.reserve(m_fatSectorCount);
    for (uint32_t i = 0; i < kDifatInHeader && fatSectors.size() < m_fatSectorCount; ++i) {
        fatSectors.push_back(u32At(m_bytes, 0x4C + 4 * i));
    }
    // The DIFAT chain lists the FAT sectors beyond the first 109.
    std::vector<bool> seen(m_sectorCount, false);
    uint32_t difat = m_firstDifatSector;
    // Each DIFAT sector holds perSector FAT numbers followed by the link to the next DIFAT sector
    // in its last slot. With 512-byte sectors that is 127 numbers and one link.
    const uint32_t perSector = m_sectorSize / 4 - 1;
    while (fatSectors.size() < m_fatSectorCount && difat <= kMaxRegularSector) {
        if (difat >= m_sectorCount)
            return ReadStatus::fail(ReadFailure::Truncated,
                                    "DIFAT sector past the end of the file");
        if (seen[difat]) return ReadStatus::fail(ReadFailure::Malformed, "DIFAT chain loops");
        seen[difat] = true;
        std::string_view s = sector(difat);
        if (s.size() < m_sectorSize)
            return ReadStatus::fail(ReadFailure::Truncated, "DIFAT sector cut short");
        for (uint32_t i = 0; i < perSector && fatSectors.size() < m_fatSectorCount; ++i) {
            fatSectors.push_back(u32At(s, 4 * i));
        }
        difat = u32At(s, 4 * perSector);
    }
    const uint32_t perFatSector = m_sectorSize / 4;
    // m_fat gets one slot per link in every listed FAT sector. A short FAT sector at the end of
    // the file leaves its remaining slots as kFreeSector.
    m_fat.assign(static_cast<size_t>(fatSectors.size()) * perFatSector, kFreeSector);
    for (size_t k = 0; k < fatSectors.size(); ++k) {
        uint32_t fs = fatSectors[k];
        if (fs == kFreeSector) continue;  // some writers over-count FAT sectors
        if (fs >= m_sectorCount)
            return ReadStatus::fail(ReadFailure::Truncated, "FAT sector past the end of the file");
        std::string_view s = sector(fs);
        for (uint32_t i = 0; i < perFatSector && 4 * i + 4 <= s.size(); ++i) {
            m_fat[k * perFatSector + i] = u32At(s, 4 * i);
        }
    }
    return {};
}

// The seen bitmap covers only real sector numbers, which bounds the walk to `limit` steps. A
// number that lies inside the table but past `available` reports Truncated, while one outside the
// table reports Malformed.
ReadStatus CompoundFile::followChain(const std::vector<uint32_t>& table, uint32_t start,
                                     uint64_t wanted, uint64_t available,
                                     std::vector<uint32_t>& chain) const {
    chain.clear();
    const uint64_t limit = std::min<uint64_t>(table.size(), available);
    std::vector<bool> seen(static_cast<size_t>(limit), false);
    uint32_t s = start;
    while (wanted == 0 || chain.size() < wanted) {
        if (s > kMaxRegularSector) {
            if (wanted == 0) return {};  // end of an open-ended chain
            return ReadStatus::fail(ReadFailure::Malformed,
                                    "sector chain ends before the stream does");
        }
        if (s >= table.size())
            return ReadStatus::fail(ReadFailure::Malformed, "sector number out of range");
        if (s >= limit)
            return ReadStatus::fail(ReadFailure::Truncated, "sector past the end of the file");
        if (seen[s]) {
            if (wanted == 0) return {};  // a chain closed with a stray link back
            return ReadStatus::fail(ReadFailure::Malformed, "sector chain loops");
        }
        seen[s] = true;
        chain.push_back(s);
        s = table[s];
    }
    return {};
}

// Copies only `size` bytes: the last sector contributes just what remains, and surplus chain
// entries are ignored. For example, a size of 1000 in 512-byte sectors takes 512 bytes and then
// 488 bytes.
ReadStatus CompoundFile::readSectors(const std::vector<uint32_t>& chain, uint64_t size,
                                     std::string& out) const {
    out.clear();
    out.reserve(static_cast<size_t>(size));
    for (uint32_t s : chain) {
        if (out.size() >= size) break;
        size_t need = static_cast<size_t>(std::min<uint64_t>(m_sectorSize, size - out.size()));
        std::string_view bytes = sector(s);
        if (bytes.size() < need)
            return ReadStatus::fail(ReadFailure::Truncated, "stream sector cut short");
        out.append(bytes.substr(0, need));
    }
    if (out.size() < size)
        return ReadStatus::fail(ReadFailure::Malformed, "stream shorter than its size");
    return {};
}

ReadStatus CompoundFile::readDirectory() {
    std::vector<uint32_t> chain;
    ReadStatus status = followChain(m_fat, m_firstDirectorySector, 0, m_sectorCount, chain);
    if (!status.ok()) return status;
    if (chain.empty())
        return ReadStatus::fail(ReadFailure::Malformed, "compound file has no directory");
    // With 512-byte sectors the 16 MiB cap allows 32768 directory sectors.
    if (chain.size() > kMaxDirectoryBytes / m_sectorSize) {
        return ReadStatus::fail(ReadFailure::TooLarge, "compound file directory too large");
    }
    std::string dir;
    status = readSectors(chain, uint64_t{chain.size()} * m_sectorSize, dir);
    if (!status.ok()) return status;
    const size_t count = dir.size() / kEntrySize;
    m_entries.resize(count);
    for (size_t i = 0; i < count; ++i) {
        std::string_view e = std::string_view(dir).substr(i * kEntrySize, kEntrySize);
        Entry& entry = m_entries[i];
        // The name length at 0x40 is in bytes and capped at 64, so a name has at most 32 UTF-16
        // units. Copying also stops at the first NUL.
        size_t nameBytes = std::min<size_t>(u16At(e, 0x40), 64);
        for (size_t k = 0; k + 1 < nameBytes; k += 2) {
            char16_t ch = u16At(e, k);
            if (ch == 0) break;
            entry.name.push_back(ch);
        }
        entry.type = static_cast<uint8_t>(e[0x42]);
        entry.left = u32At(e, 0x44);
        entry.right = u32At(e, 0x48);
        entry.child = u32At(e, 0x4C);
        entry.start = u32At(e, 0x74);
        entry.size = u32At(e, 0x78);
        // Version 3 files may leave garbage in the high half of the size.
        if (m_version4) entry.size |= uint64_t{u32At(e, 0x7C)} << 32;
    }
    // Entry 0 must be the root (type 5). Later steps index m_entries[0] without checking it.
    if (m_entries.empty() || m_entries[0].type != 5) {
        return ReadStatus::fail(ReadFailure::Malformed, "compound file has no root entry");
    }
    return {};
}

// Walks the left and right links from the root's child with an explicit stack, so deep trees do
// not recurse. Ids out of range are skipped. Reaching an entry twice, or reaching entry 0, fails.
// Child links of sub-storages are not followed, so only entries directly under the root are
// collected.
ReadStatus CompoundFile::collectRootChildren() {
    std::vector<bool> seen(m_entries.size(), false);
    std::vector<uint32_t> pending{m_entries[0].child};
    while (!pending.empty()) {
        uint32_t id = pending.back();
        pending.pop_back();
        if (id == kNoStream || id >= m_entries.size()) continue;
        if (seen[id] || id == 0)
            return ReadStatus::fail(ReadFailure::Malformed, "directory tree loops");
        seen[id] = true;
        m_rootChildren.push_back(id);
        pending.push_back(m_entries[id].left);
        pending.push_back(m_entries[id].right);
    }
    return {};
}

// The root entry's start and size locate the mini stream in ordinary sectors. The mini FAT chain
// is then read to its end marker, and each 4 bytes of it become one link.
ReadStatus CompoundFile::readMiniStorage() const {
    const Entry& root = m_entries[0];
    if (root.size > kMaxPartBytes)
        return ReadStatus::fail(ReadFailure::TooLarge, "mini stream too large");
    if (root.size > m_sectorCount * m_sectorSize) {
        return ReadStatus::fail(ReadFailure::Truncated, "mini stream larger than the file");
    }
    std::vector<uint32_t> chain;
    ReadStatus status =
        followChain(m_fat, root.start, sectorsFor(root.size, m_sectorSize), m_sectorCount, chain);
    if (status.ok()) status = readSectors(chain, root.size, m_miniStream);
    if (!status.ok()) return status;

    status = followChain(m_fat, m_firstMiniFatSector, 0, m_sectorCount, chain);
    if (!status.ok()) return status;
    std::string table;
    status = readSectors(chain, uint64_t{chain.size()} * m_sectorSize, table);
    if (!status.ok()) return status;
    m_miniFat.resize(table.size() / 4);
    for (size_t i = 0; i < m_miniFat.size(); ++i) m_miniFat[i] = u32At(table, 4 * i);
    return {};
}

// Mini sector s lies at s times 64 bytes in m_miniStream. Any piece that fits rejects fails as
// Malformed.
ReadStatus CompoundFile::readMiniSectors(const std::vector<uint32_t>& chain, uint64_t size,
                                         std::string& out) const {
    out.clear();
    out.reserve(static_cast<size_t>(size));
    for (uint32_t s : chain) {
        size_t need = static_cast<size_t>(std::min<uint64_t>(m_miniSectorSize, size - out.size()));
        uint64_t offset = uint64_t{s} * m_miniSectorSize;
        if (!fits(m_miniStream, offset, need)) {
            return ReadStatus::fail(ReadFailure::Malformed, "mini sector outside the mini stream");
        }
        out.append(m_miniStream, static_cast<size_t>(offset), need);
    }
    return {};
}

// Only entries of type 2, meaning streams, match, and the first one in m_rootChildren order wins.
const CompoundFile::Entry* CompoundFile::findStream(std::string_view name) const {
    for (uint32_t id : m_rootChildren) {
        const Entry& e = m_entries[id];
        if (e.type == 2 && equalsIgnoringAsciiCase(e.name, name)) return &e;
    }
    return nullptr;
}

bool CompoundFile::hasStream(std::string_view name) const { return findStream(name) != nullptr; }

ReadStatus CompoundFile::readStream(std::string_view name, std::string& out) const {
    out.clear();
    const Entry* entry = findStream(name);
    if (!entry)
        return ReadStatus::fail(ReadFailure::NotThisFormat, "no stream " + std::string(name));
    const uint64_t size = entry->size;
    if (size > kMaxPartBytes)
        return ReadStatus::fail(ReadFailure::TooLarge, std::string(name) + " stream too large");
    // An empty stream returns at once, so its start field is never followed.
    if (size == 0) return {};
    std::vector<uint32_t> chain;
    // For example, a size of 100 needs 2 mini sectors: 64 bytes from the first and 36 from the
    // second.
    if (size < kMiniStreamCutoff) {
        // The flag is set before the load, so a failed load is not retried and every later small
        // stream gets the same m_miniStatus.
        if (!m_miniLoaded) {
            m_miniLoaded = true;
            m_miniStatus = readMiniStorage();
        }
        if (!m_miniStatus.ok()) return m_miniStatus;
        // The mini sector count comes from the mini stream's actual length, which bounds the mini
        // FAT chain.
        const uint64_t miniSectors = sectorsFor(m_miniStream.size(), m_miniSectorSize);
        ReadStatus status = followChain(m_miniFat, entry->start, sectorsFor(size, m_miniSectorSize),
                                        miniSectors, chain);
        if (!status.ok()) return status;
        return readMiniSectors(chain, size, out);
    }
    if (size > m_sectorCount * m_sectorSize) {
        return ReadStatus::fail(ReadFailure::Truncated,
                                std::string(name) + " stream larger than the file");
    }
    ReadStatus status =
        followChain(m_fat, entry->start, sectorsFor(size, m_sectorSize), m_sectorCount, chain);
    if (!status.ok()) return status;
    return readSectors(chain, size, out);
}

}  // namespace word
