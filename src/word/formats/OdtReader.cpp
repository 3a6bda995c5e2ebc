// OpenDocument text: open the zip package, check its media type, refuse an encrypted content
// part, parse content.xml and map its office:text onto a Story.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "word/StoryBuilder.h"
#include "word/formats/OdtBody.h"
#include "word/formats/PartStories.h"
#include "word/formats/Readers.h"
#include "word/formats/XmlSupport.h"
#include "word/formats/ZipArchive.h"

namespace word {
namespace {

// These are the accepted mimetype values: text documents, templates, master documents and web
// pages, all read alike. Each is compared exactly after trailing trimming.
constexpr std::array<std::string_view, 5> kTextMediaTypes = {
    "application/vnd.oasis.opendocument.text",
    "application/vnd.oasis.opendocument.text-template",
    "application/vnd.oasis.opendocument.text-master",
    "application/vnd.oasis.opendocument.text-master-template",
    "application/vnd.oasis.opendocument.text-web",
};

// A media type is a short line; anything longer is not one.
constexpr size_t kMaxMediaTypeBytes = 256;

// Only the end is trimmed. "application/vnd.oasis.opendocument.text\r\n" matches, but a value with
// a leading space does not.
std::string_view trimmedLine(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    return text;
}

// NotThisFormat unless the package says it is a text document, or says nothing (then the
// content decides).
ReadResult checkMediaType(const ZipArchive& archive) {
    // A missing mimetype entry is not a failure. readOdt then treats content.xml as the only
    // evidence and turns later failures into NotThisFormat.
    if (!archive.contains("mimetype")) return ReadResult{};
    Outcome<std::string> mediaType = archive.read("mimetype", kMaxMediaTypeBytes);
    // A failed read of mimetype counts as NotThisFormat, and read's detail is kept.
    if (!mediaType.ok()) return ReadResult::fail(ReadFailure::NotThisFormat, mediaType.detail);
    std::string_view type = trimmedLine(mediaType.value);
    for (std::string_view accepted : kTextMediaTypes) {
        if (type == accepted) return ReadResult{};
    }
    return ReadResult::fail(ReadFailure::NotThisFormat, "media type " + std::string(type));
}

// An encrypted package lists the encryption of its parts in the manifest.
bool contentEncrypted(const ZipArchive& archive, size_t limit) {
    // This is a plain substring search of the manifest, with no parsing. A manifest that cannot be
    // read counts as not encrypted, so reading goes on to content.xml.
    const std::string manifestName = "META-INF/manifest.xml";
    if (!archive.contains(manifestName)) return false;
    Outcome<std::string> manifest = archive.read(manifestName, limit);
    return manifest.ok() && manifest.value.find("encryption-data") != std::string::npos;
}

// A package without styles.xml has no headers, and that is not an error. Whitespace is kept as it
// is for content.xml, so text handles blanks the same way in both parts.
ReadStatus readHeaders(const ZipArchive& archive, size_t limit, StoryBuilder& story) {
    if (!archive.contains("styles.xml")) return {};
    Outcome<std::string> styles = archive.read("styles.xml", limit);
    if (!styles.ok()) return styles;
    pugi::xml_document doc;
    ReadStatus parsed = parseXml(styles.value, doc, {.keepAllWhitespace = true});
    if (!parsed.ok()) return parsed;
    return readOdtHeaders(doc.document_element(), story);
}

ReadStatus readOtherStories(const ZipArchive& archive, pugi::xml_node content, size_t limit,
                            PartStories& parts) {
    // Parts are walked in kDocumentPartOrder, each into its own builder, and the first failure
    // stops the rest.
    for (DocumentPart part : kDocumentPartOrder) {
        if (!parts.wants(part)) continue;
        ReadStatus status = part == DocumentPart::Headers
                                ? readHeaders(archive, limit, parts.builder(part))
                                : readOdtStories(content, part, parts.builder(part));
        if (!status.ok()) return status;
    }
    return {};
}

}  // namespace

// The order is: open the package, check the media type, require content.xml, refuse encryption,
// read and parse, walk the main text, and only then read the other parts when asked.
ReadResult readOdt(std::string_view bytes, size_t maxPartBytes, DocumentParts parts) {
    ZipArchive::Opened opened = ZipArchive::open(bytes);
    if (!opened.ok()) return ReadResult::fail(std::move(opened));
    const ZipArchive& archive = *opened.value;

    ReadResult mediaType = checkMediaType(archive);
    if (mediaType.failure != ReadFailure::None) return mediaType;
    // Whether a mimetype was declared decides the failure kind below. With a declared text type, a
    // missing content.xml is Malformed rather than NotThisFormat.
    const bool declared = archive.contains("mimetype");
    if (!archive.contains("content.xml")) {
        return ReadResult::fail(declared ? ReadFailure::Malformed : ReadFailure::NotThisFormat,
                                "no content.xml");
    }
    if (contentEncrypted(archive, maxPartBytes)) {
        return ReadResult::fail(ReadFailure::Encrypted, "content.xml is encrypted");
    }

    Outcome<std::string> content = archive.read("content.xml", maxPartBytes);
    if (!content.ok()) return ReadResult::fail(std::move(content));
    pugi::xml_document doc;
    ReadStatus parsed = parseXml(content.value, doc, {.keepAllWhitespace = true});
    if (!parsed.ok()) return ReadResult::fail(std::move(parsed));

    StoryBuilder story;
    ReadStatus walked = readOdtBody(doc.document_element(), story);
    if (!walked.ok()) {
        // Without a media type the content is all there is to say what the package is.
        ReadFailure why = declared ? walked.failure : ReadFailure::NotThisFormat;
        return ReadResult::fail(why, walked.detail);
    }
    // Overflow is checked before any other part is read, so a too-long main text fails without
    // touching styles.xml.
    if (story.overflowed()) return ReadResult::fail(ReadFailure::TooLarge, "text too long");
    // When only the main text is wanted, styles.xml and the other stories are never opened.
    if (parts.mainTextOnly()) return ReadResult::ok(story.finish());

    PartStories other(parts);
    ReadStatus read = readOtherStories(archive, doc.document_element(), maxPartBytes, other);
    if (!read.ok()) return ReadResult::fail(std::move(read));
    return other.finish(story.finish());
}

// The shorter overloads fill in kMaxPartBytes and a default DocumentParts.
ReadResult readOdt(std::string_view bytes, size_t maxPartBytes) {
    return readOdt(bytes, maxPartBytes, DocumentParts{});
}

ReadResult readOdt(std::string_view bytes, DocumentParts parts) {
    return readOdt(bytes, kMaxPartBytes, parts);
}

ReadResult readOdt(std::string_view bytes) { return readOdt(bytes, kMaxPartBytes); }

}  // namespace word
