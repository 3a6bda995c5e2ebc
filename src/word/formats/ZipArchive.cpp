/*
 * Opens a zip held in memory through libzip and hands out its entries either whole or as a stream,
 * checking each entry's declared size and encryption before any data is read. entry() looks an
 * entry up and vets its directory record. stream() then opens the entry in one of two ways:
 * deflated or stored data is read raw from libzip and decoded here with ISA-L, and every other
 * method is left to libzip. EntryStream::read() never delivers more than the declared size. Once
 * that size is reached, it checks that the data end there and that their CRC matches.
 * ZipArchive::read() drains one such stream into a string sized in advance.
 */
#include "word/formats/ZipArchive.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

namespace word {
namespace {

// Frees the buffer source only while no archive holds it; open() releases it from this holder once
// zip_open_from_source succeeds.
struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
// Pairs zip_error_init with zip_error_fini so the error's message is freed on every return path;
// copying is deleted so fini runs once.
struct ErrorFini {
    zip_error_t error;
    ErrorFini() { zip_error_init(&error); }
    ~ErrorFini() { zip_error_fini(&error); }
    ErrorFini(const ErrorFini&) = delete;
    ErrorFini& operator=(const ErrorFini&) = delete;
};

constexpr std::string_view kLocalHeader{"PK\x03\x04", 4};
constexpr std::string_view kEndOfDirectory{"PK\x05\x06", 4};
// The end-of-directory record (22 bytes) may be followed by a comment of up to 65535 bytes.
constexpr size_t kEndRecordSearch = 22 + 65535;

// Whether a whole end-of-directory record is there; a zip cut short has none.
bool hasEndOfDirectory(std::string_view bytes) {
    // Fewer than 22 bytes cannot hold a whole end record.
    if (bytes.size() < 22) return false;
    // The earliest start a record can have with the longest comment after it; for 100000 bytes,
    // from = 100000 - 65557 = 34443.
    size_t from = bytes.size() > kEndRecordSearch ? bytes.size() - kEndRecordSearch : 0;
    // Searching back from size - 22 finds only a record with all 22 of its bytes present.
    size_t at = bytes.rfind(kEndOfDirectory, bytes.size() - 22);
    return at != std::string_view::npos && at >= from;
}

// Compressed data is read this much at a time.
constexpr size_t kPackedPiece = size_t{64} << 10;

}  // namespace

struct ZipArchive::Entry {
    std::string name;
    zip_uint64_t index = 0;
    zip_stat_t stat{};

    // Deflated or stored data with its compressed size known: inflated here, not by libzip.
    bool inflatedHere() const {
        // The compressed size must be known because it bounds the raw reads that inflateSome
        // makes.
        constexpr zip_uint64_t kNeeded = ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
        return (stat.valid & kNeeded) == kNeeded &&
               (stat.comp_method == ZIP_CM_DEFLATE || stat.comp_method == ZIP_CM_STORE);
    }
};

void ZipArchive::Closer::operator()(zip* archive) const { zip_discard(archive); }

ZipArchive::~ZipArchive() = default;

ZipArchive::Opened ZipArchive::open(std::string_view bytes) {
    auto fail = [](ReadFailure f, std::string why) { return Opened::fail(f, std::move(why)); };
    // Every zip starts with a local header, or with the end record when it is empty; anything else
    // is rejected before libzip sees it.
    if (!bytes.starts_with(kLocalHeader) && !bytes.starts_with(kEndOfDirectory)) {
        return fail(ReadFailure::NotThisFormat, "not a zip archive");
    }
    ErrorFini error;
    std::unique_ptr<zip_source_t, SourceFree> source(
        zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error.error));
    if (!source) return fail(ReadFailure::Unreadable, zip_error_strerror(&error.error));
    zip_t* archive = zip_open_from_source(source.get(), ZIP_RDONLY, &error.error);
    if (archive == nullptr) {
        std::string why = zip_error_strerror(&error.error);
        // When libzip refuses the bytes, a missing end record marks them as cut short rather than
        // damaged.
        if (!hasEndOfDirectory(bytes)) return fail(ReadFailure::Truncated, "zip cut short: " + why);
        return fail(ReadFailure::Malformed, "damaged zip: " + why);
    }
    source.release();  // the archive owns it now
    Opened opened;
    opened.value.emplace(ZipArchive(std::unique_ptr<zip, Closer>(archive)));
    return opened;
}

std::optional<unsigned long long> ZipArchive::locate(std::string_view name, bool ignoreCase) const {
    std::string key(name);
    // ZIP_FL_ENC_GUESS makes libzip guess the encoding of the stored names before it compares
    // them.
    zip_flags_t flags = ZIP_FL_ENC_GUESS | (ignoreCase ? ZIP_FL_NOCASE : 0);
    zip_int64_t index = zip_name_locate(m_archive.get(), key.c_str(), flags);
    // A negative index is libzip's signal that no entry has this name.
    if (index < 0) return std::nullopt;
    return static_cast<unsigned long long>(index);
}

bool ZipArchive::contains(std::string_view name, bool ignoreCase) const {
    return locate(name, ignoreCase).has_value();
}

std::optional<std::string> ZipArchive::storedName(std::string_view name) const {
    // The lookup ignores case, and the name comes back spelled as the archive stores it.
    auto index = locate(name, true);
    if (!index) return std::nullopt;
    const char* stored = zip_get_name(m_archive.get(), *index, ZIP_FL_ENC_GUESS);
    if (stored == nullptr) return std::nullopt;
    return std::string(stored);
}

Outcome<ZipArchive::Entry> ZipArchive::entry(std::string_view name, size_t limit) const {
    auto fail = [&](ReadFailure f, std::string why) {
        return Outcome<Entry>::fail(f, std::string(name) + ": " + std::move(why));
    };
    // Unlike storedName, this lookup matches case exactly.
    auto index = locate(name, false);
    if (!index) return fail(ReadFailure::NotThisFormat, "no such part");

    Outcome<Entry> found;
    Entry& entry = found.value;
    entry.name = name;
    entry.index = *index;
    // zip_stat_init clears the valid flags, so a flag is set only if zip_stat_index fills that
    // field.
    zip_stat_init(&entry.stat);
    const zip_stat_t& stat = entry.stat;
    // The declared size is required because it is both the cap check and the point where every
    // read stops.
    if (zip_stat_index(m_archive.get(), *index, 0, &entry.stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE)) {
        return fail(ReadFailure::Malformed, "no size in the directory");
    }
    // An entry is refused as encrypted only when its method is known and is not ZIP_EM_NONE.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        return fail(ReadFailure::Encrypted, "encrypted entry");
    }
    // The cap is checked against the declared size alone, before any allocation; with limit 1000,
    // a size of 1001 fails and a size of 1000 passes.
    if (stat.size > limit) {
        return fail(ReadFailure::TooLarge, "inflates to " + std::to_string(stat.size) + " bytes");
    }
    return found;
}

// The compressed data as it is read, and ISA-L's state over it.
struct ZipArchive::EntryStream::Inflater {
    // With stored data, the raw bytes pass straight to the caller and the ISA-L state is never
    // used.
    bool stored = false;               // the data are the part itself
    unsigned long long packedLeft = 0;  // compressed bytes not read yet
    std::optional<uint32_t> crc;        // as the directory declares it
    uint32_t crcSoFar = 0;
    inflate_state state{};
    std::vector<uint8_t> packed;
};

Outcome<std::unique_ptr<ZipArchive::EntryStream>> ZipArchive::stream(std::string_view name,
                                                                    size_t limit) const {
    using Opened = Outcome<std::unique_ptr<EntryStream>>;
    Outcome<Entry> found = entry(name, limit);
    if (!found.ok()) return Opened::fail(std::move(found));
    const Entry& entry = found.value;
    std::unique_ptr<EntryStream::Inflater> inflater;
    // ZIP_FL_COMPRESSED makes libzip return raw bytes without decoding or CRC checks, which
    // readInflated takes over; otherwise libzip decodes and checks.
    if (entry.inflatedHere()) {
        inflater = std::make_unique<EntryStream::Inflater>();
        inflater->stored = entry.stat.comp_method == ZIP_CM_STORE;
        inflater->packedLeft = entry.stat.comp_size;
        // Without a declared CRC, endOfInflated skips the checksum comparison.
        if (entry.stat.valid & ZIP_STAT_CRC) inflater->crc = entry.stat.crc;
        if (!inflater->stored) {
            isal_inflate_init(&inflater->state);  // raw deflate, no checksum of its own
            // One 64 KiB input buffer serves the whole stream.
            inflater->packed.resize(kPackedPiece);
        }
    }
    zip_file_t* file =
        zip_fopen_index(m_archive.get(), entry.index, inflater ? ZIP_FL_COMPRESSED : 0);
    if (!file) {
        return Opened::fail(ReadFailure::Malformed,
                            entry.name + ": " + zip_strerror(m_archive.get()));
    }
    return Opened::of(std::unique_ptr<EntryStream>(
        new EntryStream(file, entry.name, entry.stat.size, std::move(inflater))));
}

ZipArchive::EntryStream::EntryStream(zip_file* file, std::string name, unsigned long long size,
                                     std::unique_ptr<Inflater> inflater)
    : m_file(file), m_name(std::move(name)), m_size(size), m_inflater(std::move(inflater)) {}

ZipArchive::EntryStream::~EntryStream() { zip_fclose(m_file); }

Outcome<size_t> ZipArchive::EntryStream::failWith(std::string why) const {
    return Outcome<size_t>::fail(ReadFailure::Malformed, m_name + ": " + std::move(why));
}

Outcome<size_t> ZipArchive::EntryStream::read(char* into, size_t room) {
    // Once the end has been confirmed, every later call returns 0 without touching libzip.
    if (m_ended) return Outcome<size_t>::of(0);
    return m_inflater ? readInflated(into, room) : readThroughLibzip(into, room);
}

// The same checks as libzip's: the sizes the directory declares, and the checksum at the end.
Outcome<size_t> ZipArchive::EntryStream::readInflated(char* into, size_t room) {
    if (m_read == m_size) return endOfInflated();
    // Capping at the bytes still owed keeps the output within the declared size even when the data
    // run longer.
    const size_t want = static_cast<size_t>(std::min<unsigned long long>(room, m_size - m_read));
    Outcome<size_t> got = inflateSome(into, want);
    if (!got.ok()) return got;
    // Data that stop before the declared size is reached count as truncated.
    if (got.value == 0) return failWith("data shorter than declared");
    // The gzip CRC-32, which zip uses as well, is run over exactly the bytes handed out.
    m_inflater->crcSoFar =
        crc32_gzip_refl(m_inflater->crcSoFar, reinterpret_cast<unsigned char*>(into), got.value);
    m_read += got.value;
    return got;
}

// Up to `room` bytes of the part; 0 when the data end first.
Outcome<size_t> ZipArchive::EntryStream::inflateSome(char* into, size_t room) {
    Inflater& in = *m_inflater;
    if (in.stored) {
        // packedLeft bounds stored data, so a stored entry never yields more than its compressed
        // size.
        const auto want = static_cast<size_t>(std::min<unsigned long long>(room, in.packedLeft));
        if (want == 0) return Outcome<size_t>::of(0);
        const zip_int64_t n = zip_fread(m_file, into, want);
        if (n < 0) return failWith(zip_file_strerror(m_file));
        in.packedLeft -= static_cast<unsigned long long>(n);
        return Outcome<size_t>::of(static_cast<size_t>(n));
    }
    inflate_state& state = in.state;
    // ISA-L counts output in 32 bits, so a larger room is clamped.
    const auto want = static_cast<uint32_t>(std::min<size_t>(room, UINT32_MAX));
    state.next_out = reinterpret_cast<uint8_t*>(into);
    state.avail_out = want;
    // ISA-L may hold back output it has inflated: it is asked again, with no new input, until
    // it gives some, finishes, or has nothing more to give.
    while (state.avail_out == want && state.block_state != ISAL_BLOCK_FINISH) {
        if (state.avail_in == 0 && in.packedLeft > 0) {
            const auto piece =
                static_cast<size_t>(std::min<unsigned long long>(kPackedPiece, in.packedLeft));
            const zip_int64_t n = zip_fread(m_file, in.packed.data(), piece);
            if (n < 0) return failWith(zip_file_strerror(m_file));
            // A raw read of 0 bytes means libzip has no more data; zeroing packedLeft stops
            // further reads and lets the loop end.
            in.packedLeft = n == 0 ? 0 : in.packedLeft - static_cast<unsigned long long>(n);
            state.next_in = in.packed.data();
            state.avail_in = static_cast<uint32_t>(n);
        }
        const uint32_t inBefore = state.avail_in;
        const auto blockBefore = state.block_state;
        if (isal_inflate(&state) != ISAL_DECOMP_OK) return failWith("damaged data");
        // Stalled means this call took no input, gave no output, and left the block state
        // unchanged.
        const bool stalled = state.avail_out == want && state.avail_in == inBefore &&
                             state.block_state == blockBefore;
        // Stopping is right only when no new input can come or unused input is still waiting; a
        // stall with an empty buffer loops back to read more.
        if (stalled && (in.packedLeft == 0 || state.avail_in > 0)) break;
    }
    // This can be 0 when the deflate stream has finished or the input is exhausted, which
    // readInflated reports as short data.
    return Outcome<size_t>::of(want - state.avail_out);
}

// The declared size is reached: the data must end here too, with the declared checksum.
Outcome<size_t> ZipArchive::EntryStream::endOfInflated() {
    char extra;
    // A one-byte probe past the declared size must yield nothing.
    Outcome<size_t> more = inflateSome(&extra, 1);
    if (!more.ok()) return more;
    if (more.value > 0) return failWith("data longer than declared");
    // Deflate data must also have reached their final block; otherwise the compressed stream ended
    // early.
    if (!m_inflater->stored && m_inflater->state.block_state != ISAL_BLOCK_FINISH) {
        return failWith("damaged data");  // the compressed data end before the part does
    }
    if (m_inflater->crc && *m_inflater->crc != m_inflater->crcSoFar) return failWith("CRC error");
    m_ended = true;
    return Outcome<size_t>::of(0);
}

Outcome<size_t> ZipArchive::EntryStream::readThroughLibzip(char* into, size_t room) {
    if (m_read == m_size) {
        // One byte more must hit the end: anything else means the header understates the size.
        char extra;
        // Asking libzip for one more byte either confirms the end or lets libzip report its own
        // error, such as a CRC mismatch.
        zip_int64_t n = zip_fread(m_file, &extra, 1);
        if (n < 0) return failWith(zip_file_strerror(m_file));
        if (n > 0) return failWith("data longer than declared");
        m_ended = true;
        return Outcome<size_t>::of(0);
    }
    const unsigned long long want = std::min<unsigned long long>(room, m_size - m_read);
    zip_int64_t n = zip_fread(m_file, into, want);
    if (n < 0) return failWith(zip_file_strerror(m_file));
    // Zero bytes before the declared size means libzip's data ran short.
    if (n == 0) return failWith("data shorter than declared");
    m_read += static_cast<unsigned long long>(n);
    return Outcome<size_t>::of(static_cast<size_t>(n));
}

Outcome<std::string> ZipArchive::read(std::string_view name, size_t limit) const {
    auto opened = stream(name, limit);
    if (!opened.ok()) return Outcome<std::string>::fail(std::move(opened));
    EntryStream& entry = *opened.value;
    Outcome<std::string> part;
    try {
        // The buffer is sized once to the declared size; because the stream never goes past that
        // size, the loop cannot overrun it.
        part.value.resize(static_cast<size_t>(entry.size()));
    } catch (const std::bad_alloc&) {
        return Outcome<std::string>::fail(
            ReadFailure::TooLarge,
            std::string(name) + ": no memory for " + std::to_string(entry.size()) + " bytes");
    }
    size_t filled = 0;
    for (;;) {
        Outcome<size_t> got = entry.read(part.value.data() + filled, part.value.size() - filled);
        if (!got.ok()) return Outcome<std::string>::fail(std::move(got));
        // A read returns 0 only after the end checks pass, so by then the buffer is exactly full.
        if (got.value == 0) return part;
        filled += got.value;
    }
}

}  // namespace word
