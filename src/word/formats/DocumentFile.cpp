// Opening a document file: the bytes are read whole, the reader is picked by what they are
// (never by the extension), and an office suite converts what no reader takes but the suite
// knows as a word-processing document.

#include "word/formats/DocumentFile.h"

#include <zip.h>

#include <memory>

#include "word/StoryBuilder.h"
#include "word/formats/FileBytes.h"
#include "word/formats/Readers.h"
#include "word/formats/SuiteFormats.h"

namespace word {

namespace {

constexpr std::string_view kZipSignature = "PK\x03\x04";
constexpr std::string_view kCompoundFileSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::string_view kOpenDocumentText = "application/vnd.oasis.opendocument.text";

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
    Outcome<std::string> file = readFileBytes(path);
    if (!file.ok()) return ReadResult::fail(std::move(file));
    // A 0-byte file is what the desktop's "new document" makes; the word processor opens it
    // as an empty document, whatever its extension says.
    if (file.value.empty()) return ReadResult::ok(StoryBuilder().finish());

    ReadResult result = readDocumentBytes(file.value, parts);
    if (result.failure != ReadFailure::NotThisFormat || !fallback) return result;
    if (fallback->interrupted && fallback->interrupted()) return result;
    if (!suiteReadsAsWordProcessing(file.value)) return result;
    file.value = {};  // not needed any more; conversion may take a while

    const Outcome<std::string> converted = convertToDocx(path, *fallback);
    if (!converted.ok()) {
        result.detail += "; " + converted.detail;
        return result;
    }
    ReadResult fromDocx = readDocx(converted.value, parts);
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
