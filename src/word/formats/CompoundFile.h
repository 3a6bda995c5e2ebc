#pragma once
// A reader for compound files (the container of Word 97-2003 documents, encrypted Office Open
// XML packages and other legacy office files). Only what a document reader needs: the streams
// directly below the root storage, read whole.
//
// The file's bytes are borrowed: `bytes` must outlive the CompoundFile. Nothing is trusted:
// every sector chain is followed with a visited-sector bitmap and a length bound, every sector
// number is checked against the file, and stream sizes are checked against the file and
// against kMaxPartBytes before anything is allocated. Failures come back as a ReadFailure with
// an English reason: NotThisFormat (no compound-file signature), Truncated (a sector lies past
// the end of the file), Malformed (cycles, impossible values), TooLarge (a stream over the cap).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "word/formats/DocBytes.h"
#include "word/formats/ReadResult.h"

namespace word {

class CompoundFile {
  public:
    static constexpr uint32_t kMiniStreamCutoff = 4096;

    // True when `bytes` starts with the compound-file signature.
    static bool hasSignature(std::string_view bytes);

    // Parses the header, the allocation tables and the root storage's directory entries.
    ReadStatus open(std::string_view bytes);

    // Stream names compare case-insensitively (ASCII), as some writers store them in lower case.
    bool hasStream(std::string_view name) const;
    // Reads the whole stream into `out` (replacing its contents).
    ReadStatus readStream(std::string_view name, std::string& out) const;

  private:
    struct Entry {
        std::u16string name;
        uint8_t type = 0;  // 1 storage, 2 stream, 5 root
        uint32_t left = 0, right = 0, child = 0;
        uint32_t start = 0;
        uint64_t size = 0;
    };

    ReadStatus readHeader();
    ReadStatus readFat();
    ReadStatus readDirectory();
    ReadStatus readMiniStorage() const;
    ReadStatus collectRootChildren();

    // Follows a chain in `table` from `start`. With `wanted` > 0 stops after that many sectors
    // (so chains ending with a stray value instead of the end marker still read); with 0 reads
    // up to the end marker. `available` is how many sectors (or mini sectors) exist.
    ReadStatus followChain(const std::vector<uint32_t>& table, uint32_t start, uint64_t wanted,
                           uint64_t available, std::vector<uint32_t>& chain) const;
    ReadStatus readSectors(const std::vector<uint32_t>& chain, uint64_t size,
                           std::string& out) const;
    ReadStatus readMiniSectors(const std::vector<uint32_t>& chain, uint64_t size,
                               std::string& out) const;
    std::string_view sector(uint32_t index) const;  // may be shorter at the end of the file
    const Entry* findStream(std::string_view name) const;

    std::string_view m_bytes;
    uint32_t m_sectorSize = 512;
    uint32_t m_miniSectorSize = 64;
    uint64_t m_sectorCount = 0;  // sectors present in the file after the header
    bool m_version4 = false;
    uint32_t m_fatSectorCount = 0;
    uint32_t m_firstDirectorySector = 0;
    uint32_t m_firstMiniFatSector = 0;
    uint32_t m_firstDifatSector = 0;
    std::vector<uint32_t> m_fat;
    std::vector<Entry> m_entries;
    std::vector<uint32_t> m_rootChildren;  // indexes into m_entries
    // The mini stream and its table are read on first use: a damaged mini stream only matters
    // to the small streams that live in it.
    mutable bool m_miniLoaded = false;
    mutable ReadStatus m_miniStatus;
    mutable std::vector<uint32_t> m_miniFat;
    mutable std::string m_miniStream;
};

}  // namespace word
