#include "word/formats/ZipArchive.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace word {
namespace {

struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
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
    if (bytes.size() < 22) return false;
    size_t from = bytes.size() > kEndRecordSearch ? bytes.size() - kEndRecordSearch : 0;
    size_t at = bytes.rfind(kEndOfDirectory, bytes.size() - 22);
    return at != std::string_view::npos && at >= from;
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

struct ZipArchive::Entry {
    std::string name;
    zip_uint64_t index = 0;
    zip_stat_t stat{};

    // Deflated or stored data with its compressed size known: one call inflates it.
    bool inflatesWhole() const {
        constexpr zip_uint64_t kNeeded = ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
        return (stat.valid & kNeeded) == kNeeded &&
               (stat.comp_method == ZIP_CM_DEFLATE || stat.comp_method == ZIP_CM_STORE);
    }
};

void ZipArchive::Closer::operator()(zip* archive) const { zip_discard(archive); }

ZipArchive::~ZipArchive() = default;

ZipArchive::Opened ZipArchive::open(std::string_view bytes) {
    auto fail = [](ReadFailure f, std::string why) { return Opened::fail(f, std::move(why)); };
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
        if (!hasEndOfDirectory(bytes)) return fail(ReadFailure::Truncated, "zip cut short: " + why);
        return fail(ReadFailure::Malformed, "damaged zip: " + why);
    }
    source.release();  // the archive owns it now
    Opened opened;
    opened.value.emplace(ZipArchive(std::unique_ptr<zip, Closer>(archive), bytes.size()));
    return opened;
}

std::optional<unsigned long long> ZipArchive::locate(std::string_view name, bool ignoreCase) const {
    std::string key(name);
    zip_flags_t flags = ZIP_FL_ENC_GUESS | (ignoreCase ? ZIP_FL_NOCASE : 0);
    zip_int64_t index = zip_name_locate(m_archive.get(), key.c_str(), flags);
    if (index < 0) return std::nullopt;
    return static_cast<unsigned long long>(index);
}

bool ZipArchive::contains(std::string_view name, bool ignoreCase) const {
    return locate(name, ignoreCase).has_value();
}

std::optional<std::string> ZipArchive::storedName(std::string_view name) const {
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
    auto index = locate(name, false);
    if (!index) return fail(ReadFailure::NotThisFormat, "no such part");

    Outcome<Entry> found;
    Entry& entry = found.value;
    entry.name = name;
    entry.index = *index;
    zip_stat_init(&entry.stat);
    const zip_stat_t& stat = entry.stat;
    if (zip_stat_index(m_archive.get(), *index, 0, &entry.stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE)) {
        return fail(ReadFailure::Malformed, "no size in the directory");
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        return fail(ReadFailure::Encrypted, "encrypted entry");
    }
    if (stat.size > limit) {
        return fail(ReadFailure::TooLarge, "inflates to " + std::to_string(stat.size) + " bytes");
    }
    return found;
}

Outcome<std::unique_ptr<ZipArchive::EntryStream>> ZipArchive::stream(std::string_view name,
                                                                    size_t limit,
                                                                    size_t wholeUpTo) const {
    using Opened = Outcome<std::unique_ptr<EntryStream>>;
    Outcome<Entry> found = entry(name, limit);
    if (!found.ok()) return Opened::fail(std::move(found));
    const Entry& entry = found.value;
    if (entry.inflatesWhole() && entry.stat.size <= wholeUpTo) {
        Outcome<std::string> whole = inflateWhole(entry);
        if (!whole.ok()) return Opened::fail(std::move(whole));
        return Opened::of(
            std::unique_ptr<EntryStream>(new EntryStream(std::move(whole.value), entry.name)));
    }
    zip_file_t* file = zip_fopen_index(m_archive.get(), entry.index, 0);
    if (!file) {
        return Opened::fail(ReadFailure::Malformed,
                            entry.name + ": " + zip_strerror(m_archive.get()));
    }
    return Opened::of(
        std::unique_ptr<EntryStream>(new EntryStream(file, entry.name, entry.stat.size)));
}

// The checks are the streamed read's: the sizes the directory declares, and the checksum.
Outcome<std::string> ZipArchive::inflateWhole(const Entry& entry) const {
    auto fail = [&](ReadFailure f, std::string why) {
        return Outcome<std::string>::fail(f, entry.name + ": " + std::move(why));
    };
    const zip_stat_t& stat = entry.stat;
    if (stat.comp_size > m_bytes) return fail(ReadFailure::Malformed, "data shorter than declared");
    std::string packed(static_cast<size_t>(stat.comp_size), '\0');
    {
        zip_file_t* file = zip_fopen_index(m_archive.get(), entry.index, ZIP_FL_COMPRESSED);
        if (!file) return fail(ReadFailure::Malformed, zip_strerror(m_archive.get()));
        size_t got = 0;
        zip_int64_t n = 0;
        while (got < packed.size() &&
               (n = zip_fread(file, packed.data() + got, packed.size() - got)) > 0) {
            got += static_cast<size_t>(n);
        }
        std::string why = n < 0 ? zip_file_strerror(file) : "data shorter than declared";
        zip_fclose(file);
        if (got < packed.size()) return fail(ReadFailure::Malformed, std::move(why));
    }

    std::string part;
    try {
        part.resize(static_cast<size_t>(stat.size));
    } catch (const std::bad_alloc&) {
        return fail(ReadFailure::TooLarge, "no memory for " + std::to_string(stat.size) + " bytes");
    }
    size_t produced = packed.size();
    libdeflate_result result = LIBDEFLATE_SUCCESS;
    if (stat.comp_method == ZIP_CM_STORE) {
        if (packed.size() > part.size()) result = LIBDEFLATE_INSUFFICIENT_SPACE;
        std::memcpy(part.data(), packed.data(), std::min(packed.size(), part.size()));
    } else {
        std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(
            libdeflate_alloc_decompressor());
        if (!inflater) throw std::bad_alloc();
        result = libdeflate_deflate_decompress(inflater.get(), packed.data(), packed.size(),
                                               part.data(), part.size(), &produced);
    }
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
        return fail(ReadFailure::Malformed, "data longer than declared");
    }
    if (result != LIBDEFLATE_SUCCESS) return fail(ReadFailure::Malformed, "damaged data");
    if (produced < part.size()) return fail(ReadFailure::Malformed, "data shorter than declared");
    if ((stat.valid & ZIP_STAT_CRC) && libdeflate_crc32(0, part.data(), part.size()) != stat.crc) {
        return fail(ReadFailure::Malformed, "CRC error");
    }
    return Outcome<std::string>::of(std::move(part));
}

ZipArchive::EntryStream::~EntryStream() {
    if (m_file) zip_fclose(m_file);
}

Outcome<size_t> ZipArchive::EntryStream::failWith(std::string why) const {
    return Outcome<size_t>::fail(ReadFailure::Malformed, m_name + ": " + std::move(why));
}

Outcome<size_t> ZipArchive::EntryStream::read(char* into, size_t room) {
    if (!m_file) {
        const size_t n = std::min<size_t>(room, m_whole.size() - m_read);
        std::memcpy(into, m_whole.data() + m_read, n);
        m_read += n;
        return Outcome<size_t>::of(n);
    }
    if (m_ended) return Outcome<size_t>::of(0);
    if (m_read == m_size) {
        // One byte more must hit the end: anything else means the header understates the size.
        char extra;
        zip_int64_t n = zip_fread(m_file, &extra, 1);
        if (n < 0) return failWith(zip_file_strerror(m_file));
        if (n > 0) return failWith("data longer than declared");
        m_ended = true;
        return Outcome<size_t>::of(0);
    }
    const unsigned long long want = std::min<unsigned long long>(room, m_size - m_read);
    zip_int64_t n = zip_fread(m_file, into, want);
    if (n < 0) return failWith(zip_file_strerror(m_file));
    if (n == 0) return failWith("data shorter than declared");
    m_read += static_cast<unsigned long long>(n);
    return Outcome<size_t>::of(static_cast<size_t>(n));
}

Outcome<std::string> ZipArchive::read(std::string_view name, size_t limit) const {
    Outcome<Entry> found = entry(name, limit);
    if (!found.ok()) return Outcome<std::string>::fail(std::move(found));
    if (found.value.inflatesWhole()) return inflateWhole(found.value);

    auto opened = stream(name, limit, 0);
    if (!opened.ok()) return Outcome<std::string>::fail(std::move(opened));
    EntryStream& entry = *opened.value;
    Outcome<std::string> part;
    try {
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
        if (got.value == 0) return part;
        filled += got.value;
    }
}

}  // namespace word
