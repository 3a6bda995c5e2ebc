/*
 * Builds zip archives in memory for the reader tests, then wraps them into .docx and .odt
 * packages. makeZip is the base of every other helper: it writes each (name, bytes) pair through
 * libzip into a growable buffer source and reads the finished archive back out as a string. The
 * .docx helpers put together the content types, the root relationship that points at the main
 * part, and the main part's XML. makeDocxWithParts also writes word/_rels/document.xml.rels to
 * link the extra parts. The .odt helpers pair the mimetype entry with content.xml, and one of them
 * also adds styles.xml.
 */
#pragma once
// Builds small zip packages in memory for the reader tests: plain zips from (name, bytes)
// pairs, and .docx/.odt packages around a fragment of body markup.

#include <zip.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct ZipEntry {
    std::string name;
    std::string data;
};

// A zip of `entries` in order, compressed by `method` (deflated by default). Throws
// std::runtime_error when libzip fails (a test bug).
inline std::string makeZip(const std::vector<ZipEntry>& entries,
                           zip_int32_t method = ZIP_CM_DEFAULT) {
    zip_error_t error;
    zip_error_init(&error);
    // Starts as an empty, growable buffer that the archive writes into.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr) throw std::runtime_error("zip_source_buffer_create");
    // zip_close drops the archive's reference to its source, so this extra reference keeps the
    // written bytes until zip_source_free below.
    zip_source_keep(buffer);  // read it back after the archive is closed
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw std::runtime_error("zip_open_from_source");
    for (const ZipEntry& entry : entries) {
        // libzip reads this buffer when the archive is closed, not here. The entry data must
        // therefore stay alive until zip_close, which holds because `entries` outlives the call.
        zip_source_t* data = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
        const zip_int64_t index =
            data == nullptr ? -1 : zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        // With ZIP_CM_DEFAULT, libzip picks the method itself; otherwise each entry gets `method`.
        // Whether the add fails or the method is refused, the error carries the entry name.
        if (index < 0 || (method != ZIP_CM_DEFAULT &&
                          zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                                   method, 0) != 0)) {
            throw std::runtime_error("zip_file_add " + entry.name);
        }
    }
    // Closing is what compresses the entries and writes the whole archive into `buffer`.
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close");
    std::string bytes;
    if (zip_source_open(buffer) != 0) throw std::runtime_error("zip_source_open");
    char chunk[65536];
    zip_int64_t n;
    while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0) bytes.append(chunk, n);
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

// The override names /word/document.xml whatever partName makeDocxPackage is given.
inline constexpr std::string_view kDocxContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(</Types>)";

// `target` is written into the Target attribute as it stands, so callers pass an absolute path
// such as "/word/document.xml".
inline std::string docxRelationships(std::string_view target) {
    return std::string(
               R"(<?xml version="1.0" encoding="UTF-8"?>)"
               R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
               R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target=")") +
           std::string(target) + R"("/></Relationships>)";
}

// Declares the prefixes a body fragment may use. w16se is listed as ignorable through
// mc:Ignorable, so elements in it may appear in `body`.
inline constexpr std::string_view kDocxDocumentStart =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
    R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")"
    R"( xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape")"
    R"( xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math")"
    R"( xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office")"
    R"( xmlns:w16se="http://schemas.microsoft.com/office/word/2015/wordml/symex")"
    R"( mc:Ignorable="w16se"><w:body>)";
inline constexpr std::string_view kDocxDocumentEnd = "</w:body></w:document>";

// The main part's XML around `body` (the content of w:body).
inline std::string docxDocumentXml(std::string_view body) {
    return std::string(kDocxDocumentStart) + std::string(body) + std::string(kDocxDocumentEnd);
}

// A .docx whose main part is `documentXml`, stored under `partName`.
inline std::string makeDocxPackage(const std::string& documentXml,
                                   const std::string& partName = "word/document.xml") {
    // The content types come first, then the root relationships pointing at "/" + partName, then
    // the main part itself.
    return makeZip({{"[Content_Types].xml", std::string(kDocxContentTypes)},
                    {"_rels/.rels", docxRelationships("/" + partName)},
                    {partName, documentXml}});
}

inline std::string makeDocx(std::string_view body) {
    return makeDocxPackage(docxDocumentXml(body));
}

// A part of a .docx besides the main one, related to the main part by `id` with a relationship
// of type `kind` ("footnotes", "header", ...); `name` is relative to the main part's folder.
struct DocxPart {
    std::string id;
    std::string kind;
    std::string name;
    std::string xml;
};

inline constexpr std::string_view kDocxNamespaces =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";

// The XML of a part whose root is `root` (e.g. "w:footnotes") holding `content`.
inline std::string docxPartXml(std::string_view root, std::string_view content) {
    // Only the w and r prefixes are declared on the root, so `content` may use just those two.
    return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><)") +
           std::string(root) + std::string(kDocxNamespaces) + ">" + std::string(content) + "</" +
           std::string(root) + ">";
}

// A .docx with the main part around `body` and `parts` related to it.
inline std::string makeDocxWithParts(std::string_view body, const std::vector<DocxPart>& parts) {
    // Each part adds one Relationship element. The file is closed and added as the last zip entry,
    // after all the parts.
    std::string relationships =
        R"(<?xml version="1.0" encoding="UTF-8"?>)"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    std::vector<ZipEntry> entries = {{"[Content_Types].xml", std::string(kDocxContentTypes)},
                                     {"_rels/.rels", docxRelationships("/word/document.xml")},
                                     {"word/document.xml", docxDocumentXml(body)}};
    for (const DocxPart& part : parts) {
        relationships +=
            R"(<Relationship Id=")" + part.id +
            R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/)" +
            part.kind + R"(" Target=")" + part.name + R"("/>)";
        entries.push_back({"word/" + part.name, part.xml});
    }
    // The relationships of word/document.xml live under word/_rels, named after that part.
    entries.push_back({"word/_rels/document.xml.rels", relationships + "</Relationships>"});
    return makeZip(entries);
}

inline constexpr std::string_view kOdtContentStart =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
    R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
    R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
    R"( xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0")"
    R"( xmlns:xlink="http://www.w3.org/1999/xlink")"
    R"( xmlns:dc="http://purl.org/dc/elements/1.1/")"
    R"( xmlns:field="urn:openoffice:names:experimental:ooo-ms-interop:xmlns:field:1.0")"
    R"( office:version="1.3"><office:body><office:text>)";
inline constexpr std::string_view kOdtContentEnd =
    "</office:text></office:body></office:document-content>";

inline constexpr std::string_view kOdtMimeType = "application/vnd.oasis.opendocument.text";

inline std::string odtContentXml(std::string_view text) {
    return std::string(kOdtContentStart) + std::string(text) + std::string(kOdtContentEnd);
}

// An .odt whose office:text holds `text`.
inline std::string makeOdt(std::string_view text) {
    // The mimetype entry is the first one, compressed by makeZip's default method like every other
    // entry.
    return makeZip({{"mimetype", std::string(kOdtMimeType)}, {"content.xml", odtContentXml(text)}});
}

// An .odt whose office:text holds `text` and whose styles part has one master page holding
// `masterPage` (its headers and footers).
inline std::string makeOdtWithMasterPage(std::string_view text, std::string_view masterPage) {
    // A single master page, named "Standard", wraps `masterPage` inside office:master-styles.
    const std::string styles =
        std::string(
            R"(<?xml version="1.0" encoding="UTF-8"?>)"
            R"(<office:document-styles xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
            R"( xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")"
            R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
            R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
            R"( office:version="1.3"><office:master-styles>)"
            R"(<style:master-page style:name="Standard">)") +
        std::string(masterPage) +
        "</style:master-page></office:master-styles></office:document-styles>";
    return makeZip({{"mimetype", std::string(kOdtMimeType)},
                    {"content.xml", odtContentXml(text)},
                    {"styles.xml", styles}});
}

}  // namespace testing_support
