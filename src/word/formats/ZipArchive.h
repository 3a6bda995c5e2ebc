#pragma once
// Read-only access to a zip archive held in memory (the container of .docx and .odt files).
//
// The archive borrows the bytes it is opened on: they must outlive it. Opening never throws;
// bytes that are not a zip give NotThisFormat, a zip cut short gives Truncated, a damaged one
// Malformed. A part is inflated only after its declared size has been checked against the
// caller's cap, and the read never goes past that size even when the header lies.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "word/formats/ReadResult.h"

struct zip;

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

  private:
    struct Closer {
        void operator()(zip* archive) const;
    };
    explicit ZipArchive(std::unique_ptr<zip, Closer> archive) : m_archive(std::move(archive)) {}
    std::optional<unsigned long long> locate(std::string_view name, bool ignoreCase) const;

    std::unique_ptr<zip, Closer> m_archive;
};

}  // namespace word
