// Opening a document file: the bytes are read whole, the reader is picked by what they are
// (never by the extension), and an office suite converts what no reader takes.

#include "word/formats/DocumentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "word/formats/Readers.h"

namespace word {

namespace {

constexpr std::string_view kZipSignature = "PK\x03\x04";
constexpr std::string_view kCompoundFileSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::string_view kOpenDocumentText = "application/vnd.oasis.opendocument.text";

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

FileBytes fileFailure(ReadFailure failure, std::string why) {
    return {failure, {}, std::move(why)};
}

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The start of the archive's "mimetype" entry, as OpenDocument packages carry it.
std::string zipMimeType(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return {};
    }
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return {};
    }
    const zip_int64_t index = zip_name_locate(archive.get(), "mimetype", 0);
    if (index < 0) return {};
    std::unique_ptr<zip_file_t, ZipFileCloser> entry(
        zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
    if (!entry) return {};
    std::string start(kOpenDocumentText.size() + 32, '\0');
    const zip_int64_t got = zip_fread(entry.get(), start.data(), start.size());
    start.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return start;
}

bool isOpenDocumentText(std::string_view bytes) {
    // OpenDocument stores "mimetype" first and uncompressed; a damaged archive the zip library
    // refuses can still be recognised by that.
    constexpr size_t kFirstEntryData = 30 + 8;
    if (bytes.size() >= kFirstEntryData + kOpenDocumentText.size() &&
        bytes.substr(30, 8) == "mimetype" &&
        bytes.substr(kFirstEntryData, kOpenDocumentText.size()) == kOpenDocumentText) {
        return true;
    }
    return zipMimeType(bytes).starts_with(kOpenDocumentText);
}

bool startsRtf(std::string_view bytes) {
    size_t pos = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < bytes.size() &&
           std::string_view(" \t\r\n").find(bytes[pos]) != std::string_view::npos) {
        ++pos;
    }
    return bytes.substr(pos).starts_with("{\\rtf");
}

}  // namespace

FileBytes readFileBytes(const std::string& path) {
    // O_NONBLOCK: opening a pipe or a device must not wait; such files are refused below.
    const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        const bool missing = errno == ENOENT || errno == ENOTDIR || errno == ELOOP;
        return fileFailure(missing ? ReadFailure::NotFound : ReadFailure::Unreadable,
                           "cannot open the file");
    }
    struct stat info {};
    if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return fileFailure(ReadFailure::NotFound, "no such regular file");
    }
    if (static_cast<uint64_t>(info.st_size) > kMaxDocumentFileBytes) {
        return fileFailure(ReadFailure::TooLarge, "file over the size limit");
    }
    // The file may change while it is read: read to its end, within the limit.
    FileBytes file;
    file.bytes.resize(static_cast<size_t>(info.st_size) + 1);
    size_t filled = 0;
    while (true) {
        if (filled == file.bytes.size()) {
            if (file.bytes.size() > kMaxDocumentFileBytes) {
                return fileFailure(ReadFailure::TooLarge, "file over the size limit");
            }
            file.bytes.resize(std::min(file.bytes.size() * 2, kMaxDocumentFileBytes + 1));
        }
        const ssize_t got = read(fd.get(), file.bytes.data() + filled, file.bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return fileFailure(ReadFailure::Unreadable, "read error");
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    file.bytes.resize(filled);
    return file;
}

DocumentKind detectDocumentKind(std::string_view bytes) {
    if (bytes.starts_with(kZipSignature)) {
        return isOpenDocumentText(bytes) ? DocumentKind::OpenDocument : DocumentKind::OfficeOpenXml;
    }
    if (bytes.starts_with(kCompoundFileSignature)) return DocumentKind::CompoundFile;
    if (startsRtf(bytes)) return DocumentKind::Rtf;
    return DocumentKind::Text;
}

ReadResult readDocumentBytes(std::string_view bytes, DocumentParts parts) {
    switch (detectDocumentKind(bytes)) {
        case DocumentKind::OfficeOpenXml:
            return readDocx(bytes, parts);
        case DocumentKind::OpenDocument:
            return readOdt(bytes, parts);
        case DocumentKind::CompoundFile:
            return readDoc(bytes, parts);
        case DocumentKind::Rtf:
            return readRtf(bytes, parts);
        case DocumentKind::Text:
            break;
    }
    return readTxt(bytes);
}

ReadResult readDocumentFile(const std::string& path, const std::optional<OfficeConverter>& fallback,
                            DocumentParts parts) {
    FileBytes file = readFileBytes(path);
    if (file.failure != ReadFailure::None) return ReadResult::fail(file.failure, file.detail);
    if (file.bytes.empty()) return ReadResult::fail(ReadFailure::Malformed, "empty file");

    ReadResult result = readDocumentBytes(file.bytes, parts);
    if (result.failure != ReadFailure::NotThisFormat || !fallback) return result;
    file.bytes = {};  // not needed any more; conversion may take a while

    const ConvertedDocument converted = convertToDocx(path, *fallback);
    if (!converted.ok) {
        result.detail += "; " + converted.detail;
        return result;
    }
    ReadResult fromDocx = readDocx(converted.bytes, parts);
    if (fromDocx.story) return fromDocx;
    result.detail += "; the converted file could not be read: " + fromDocx.detail;
    return result;
}

ReadResult readDocumentFile(const std::string& path, DocumentParts parts) {
    std::optional<OfficeConverter> fallback;
    if (std::optional<std::string> program = findOfficeProgram()) {
        fallback = OfficeConverter{std::move(*program)};
    }
    return readDocumentFile(path, fallback, parts);
}

}  // namespace word
