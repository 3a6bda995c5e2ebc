#pragma once
// Read-only access to a zip archive held in memory (the container of .docx and .odt files).
//
// The archive borrows the bytes it is opened on: they must outlive it. Opening never throws;
// bytes that are not a zip give NotThisFormat, a zip cut short gives Truncated, a damaged one
// Malformed. A part is inflated only after its declared size has been checked against the
// caller's cap, and the read never goes past that size even when the header lies.
//
// Deflated and stored parts are inflated here, a piece at a time, by ISA-L (three times as fast
// as zlib, and never more than a piece in memory); parts compressed any other way are left to
// libzip.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "word/formats/ByteSource.h"
#include "word/formats/ReadResult.h"

struct zip;
struct zip_file;

namespace word {

class ZipArchive {
  public:
    using Opened = Outcome<std::optional<ZipArchive>>;
    // Opens the archive; on failure the status says why and the value is empty.
    static Opened open(std::string_view bytes);

    ZipArchive(ZipArchive&&) noexcept = default;
    ZipArchive& operator=(ZipArchive&&) noexcept = default;
    ~ZipArchive();

    // Whether an entry of exactly this name exists (case matters unless `ignoreCase`).
    bool contains(std::string_view name, bool ignoreCase = false) const;
    // The stored name of the entry matching `name` without regard to case, if any.
    std::optional<std::string> storedName(std::string_view name) const;

    // Inflates the entry `name`. NotThisFormat when there is no such entry, TooLarge when its
    // declared size exceeds `limit` (checked before anything is allocated), Encrypted for an
    // encrypted entry, Malformed for damaged data or data longer than declared.
    Outcome<std::string> read(std::string_view name, size_t limit = kMaxPartBytes) const;

    // The entry `name` inflated a piece at a time, with the same checks as read(): a part too
    // large to hold whole, or whose reader needs only a piece at a time, is never held whole.
    // The archive must outlive the stream.
    class EntryStream : public ByteSource {
      public:
        Outcome<size_t> read(char* into, size_t room) override;
        ~EntryStream() override;
        // The inflated size the directory declares (the stream never gives more).
        unsigned long long size() const { return m_size; }

      private:
        friend class ZipArchive;
        struct Inflater;
        EntryStream(zip_file* file, std::string name, unsigned long long size,
                    std::unique_ptr<Inflater> inflater);
        Outcome<size_t> readInflated(char* into, size_t room);
        Outcome<size_t> inflateSome(char* into, size_t room);
        Outcome<size_t> endOfInflated();
        Outcome<size_t> readThroughLibzip(char* into, size_t room);
        Outcome<size_t> failWith(std::string why) const;

        zip_file* m_file;
        std::string m_name;
        unsigned long long m_size;  // as the directory declares it
        unsigned long long m_read = 0;
        bool m_ended = false;
        std::unique_ptr<Inflater> m_inflater;  // null: libzip inflates
    };
    Outcome<std::unique_ptr<EntryStream>> stream(std::string_view name,
                                                 size_t limit = kMaxPartBytes) const;

  private:
    struct Closer {
        void operator()(zip* archive) const;
    };
    struct Entry;
    explicit ZipArchive(std::unique_ptr<zip, Closer> archive) : m_archive(std::move(archive)) {}
    std::optional<unsigned long long> locate(std::string_view name, bool ignoreCase) const;
    Outcome<Entry> entry(std::string_view name, size_t limit) const;

    std::unique_ptr<zip, Closer> m_archive;
};

}  // namespace word
