// Office Open XML word-processing documents: open the zip package, find the main document part
// through the package relationships (or the content types when those are missing), parse it and
// map its body onto a Story. The parts asked for besides the main text are found through the
// main part's relationships; headers and footers in the order the sections refer to them.

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "word/StoryBuilder.h"
#include "word/formats/DocxBody.h"
#include "word/formats/PartStories.h"
#include "word/formats/Readers.h"
#include "word/formats/XmlSupport.h"
#include "word/formats/ZipArchive.h"

namespace word {
namespace {

constexpr std::array<std::string_view, 2> kOfficeDocumentRelationships = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
    "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument",
};

constexpr std::array<std::string_view, 4> kMainPartContentTypes = {
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
    "application/vnd.ms-word.document.macroEnabled.main+xml",
    "application/vnd.ms-word.template.macroEnabledTemplate.main+xml",
};

bool isOneOf(std::string_view value, const auto& candidates) {
    for (std::string_view candidate : candidates) {
        if (value == candidate) return true;
    }
    return false;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A relationship target or part name (a URI relative to the package root) as a zip entry name:
// no leading slash, "." and ".." resolved, %XX escapes decoded.
std::string entryNameOf(std::string_view target) {
    std::string decoded;
    for (size_t i = 0; i < target.size(); ++i) {
        if (target[i] == '%' && i + 2 < target.size() && hexDigit(target[i + 1]) >= 0 &&
            hexDigit(target[i + 2]) >= 0) {
            decoded.push_back(
                static_cast<char>(hexDigit(target[i + 1]) * 16 + hexDigit(target[i + 2])));
            i += 2;
        } else {
            decoded.push_back(target[i]);
        }
    }
    std::string name;
    size_t pos = 0;
    while (pos <= decoded.size()) {
        size_t slash = decoded.find('/', pos);
        if (slash == std::string::npos) slash = decoded.size();
        std::string_view segment = std::string_view(decoded).substr(pos, slash - pos);
        if (segment == "..") {
            size_t cut = name.rfind('/');
            name.erase(cut == std::string::npos ? 0 : cut);
        } else if (!segment.empty() && segment != ".") {
            if (!name.empty()) name.push_back('/');
            name.append(segment);
        }
        pos = slash + 1;
    }
    return name;
}

struct PartLookup {
    std::optional<std::string> entry;  // the main part's zip entry, when found
    ReadStatus status;                 // why the lookup part could not be read
    bool partPresent = false;          // the lookup part exists in the package
};

// Reads a package part that names other parts and gives the first entry name `pick` finds in it.
template <class Pick>
PartLookup lookUp(const ZipArchive& archive, std::string_view partName, size_t limit, Pick pick) {
    PartLookup lookup;
    auto stored = archive.storedName(partName);
    if (!stored) return lookup;
    lookup.partPresent = true;
    Outcome<std::string> part = archive.read(*stored, limit);
    if (!part.ok()) {
        lookup.status = part;
        return lookup;
    }
    pugi::xml_document doc;
    lookup.status = parseXml(part.value, doc, {.forbidDoctype = true});
    if (!lookup.status.ok()) return lookup;
    for (pugi::xml_node node : doc.document_element().children()) {
        if (node.type() != pugi::node_element) continue;
        std::optional<std::string_view> target = pick(node);
        if (!target) continue;
        std::string name = entryNameOf(*target);
        if (archive.contains(name)) {
            lookup.entry = name;
            return lookup;
        }
        if (auto other = archive.storedName(name)) {  // part names ignore case
            lookup.entry = *other;
            return lookup;
        }
    }
    return lookup;
}

std::string_view localName(pugi::xml_node node) {
    std::string_view name = node.name();
    size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

PartLookup mainPartFromRelationships(const ZipArchive& archive, size_t limit) {
    return lookUp(archive, "_rels/.rels", limit, [](pugi::xml_node node) {
        std::optional<std::string_view> target;
        if (localName(node) == "Relationship" &&
            isOneOf(node.attribute("Type").value(), kOfficeDocumentRelationships) &&
            std::string_view(node.attribute("TargetMode").value()) != "External") {
            target = node.attribute("Target").value();
        }
        return target;
    });
}

PartLookup mainPartFromContentTypes(const ZipArchive& archive, size_t limit) {
    return lookUp(archive, "[Content_Types].xml", limit, [](pugi::xml_node node) {
        std::optional<std::string_view> target;
        if (localName(node) == "Override" &&
            isOneOf(node.attribute("ContentType").value(), kMainPartContentTypes)) {
            target = node.attribute("PartName").value();
        }
        return target;
    });
}

// A relationship of the main part: the last segment of its type ("footnotes", "header", ...),
// its id and the zip entry it names.
struct Relationship {
    std::string kind;
    std::string id;
    std::string entry;
};

// Reads the package part `entry` (any case) and hands its root element to `walk`. A part that
// is not there gives nothing; one that cannot be read or parsed gives its failure.
template <class Walk>
ReadStatus withPart(const ZipArchive& archive, const std::string& entry, size_t limit, Walk walk) {
    auto stored = archive.storedName(entry);
    if (!stored) return {};
    Outcome<std::string> part = archive.read(*stored, limit);
    if (part.failure == ReadFailure::NotThisFormat) part.failure = ReadFailure::Malformed;
    if (!part.ok()) return part;
    pugi::xml_document doc;
    ReadStatus parsed = parseXml(part.value, doc, {.forbidDoctype = true});
    if (!parsed.ok()) return parsed;
    return walk(doc.document_element());
}

ReadStatus mainPartRelationships(const ZipArchive& archive, const std::string& mainEntry,
                                 size_t limit, std::vector<Relationship>& out) {
    const size_t slash = mainEntry.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : mainEntry.substr(0, slash + 1);
    const std::string file = mainEntry.substr(folder.size());
    return withPart(archive, folder + "_rels/" + file + ".rels", limit, [&](pugi::xml_node root) {
        for (pugi::xml_node node : root.children()) {
            if (node.type() != pugi::node_element || localName(node) != "Relationship") continue;
            if (std::string_view(node.attribute("TargetMode").value()) == "External") continue;
            std::string_view type = node.attribute("Type").value();
            std::string_view target = node.attribute("Target").value();
            std::string path =
                target.starts_with('/') ? std::string(target) : folder + std::string(target);
            out.push_back({std::string(type.substr(type.rfind('/') + 1)),
                           node.attribute("Id").value(), entryNameOf(path)});
        }
        return ReadStatus{};
    });
}

std::vector<std::string> entriesOfKinds(const std::vector<Relationship>& relationships,
                                        std::initializer_list<std::string_view> kinds) {
    std::vector<std::string> entries;
    for (std::string_view kind : kinds) {
        for (const Relationship& r : relationships) {
            if (r.kind == kind) entries.push_back(r.entry);
        }
    }
    return entries;
}

// Streams the package part `entry` (any case) into `read`. A part that is not there gives
// nothing; one that cannot be read gives its failure.
template <class Read>
ReadStatus streamPart(const ZipArchive& archive, const std::string& entry, size_t limit,
                      Read read) {
    auto stored = archive.storedName(entry);
    if (!stored) return {};
    auto stream = archive.stream(*stored, limit);
    if (!stream.ok()) return stream;
    return read(*stream.value);
}

// The header and footer parts the sections show, each once, in the order the sections name
// them; parts no section names are never shown and not read.
std::vector<std::string> headerEntries(const std::vector<std::string>& ids,
                                       const std::vector<Relationship>& relationships) {
    std::vector<std::string> entries;
    for (const std::string& id : ids) {
        for (const Relationship& r : relationships) {
            if (r.id != id || (r.kind != "header" && r.kind != "footer")) continue;
            if (std::find(entries.begin(), entries.end(), r.entry) == entries.end()) {
                entries.push_back(r.entry);
            }
        }
    }
    return entries;
}

ReadStatus readStoryParts(const ZipArchive& archive, const std::vector<std::string>& entries,
                          size_t limit, StoryBuilder* story, StoryBuilder* textBoxes) {
    for (const std::string& entry : entries) {
        ReadStatus status = streamPart(archive, entry, limit, [&](ByteSource& xml) {
            return readDocxStories(xml, story, textBoxes);
        });
        if (!status.ok()) return status;
    }
    return {};
}

ReadStatus readOtherStories(const ZipArchive& archive, const std::string& mainEntry,
                            const std::vector<std::string>& headerIds, size_t limit,
                            PartStories& parts) {
    std::vector<Relationship> relationships;
    ReadStatus status = mainPartRelationships(archive, mainEntry, limit, relationships);
    if (!status.ok()) return status;
    const std::vector<std::string> headers = headerEntries(headerIds, relationships);
    if (parts.wants(DocumentPart::Notes)) {
        status = readStoryParts(archive, entriesOfKinds(relationships, {"footnotes", "endnotes"}),
                                limit, &parts.builder(DocumentPart::Notes), nullptr);
        if (!status.ok()) return status;
    }
    StoryBuilder* textBoxes =
        parts.wants(DocumentPart::TextBoxes) ? &parts.builder(DocumentPart::TextBoxes) : nullptr;
    StoryBuilder* headerStory =
        parts.wants(DocumentPart::Headers) ? &parts.builder(DocumentPart::Headers) : nullptr;
    if (headerStory || textBoxes) {
        status = readStoryParts(archive, headers, limit, headerStory, textBoxes);
        if (!status.ok()) return status;
    }
    if (parts.wants(DocumentPart::Comments)) {
        status = readStoryParts(archive, entriesOfKinds(relationships, {"comments"}), limit,
                                &parts.builder(DocumentPart::Comments), nullptr);
    }
    return status;
}

}  // namespace

ReadResult readDocx(std::string_view bytes, size_t maxPartBytes, DocumentParts parts) {
    ZipArchive::Opened opened = ZipArchive::open(bytes);
    if (!opened.ok()) return ReadResult::fail(std::move(opened));
    const ZipArchive& archive = *opened.value;

    PartLookup byRelationship = mainPartFromRelationships(archive, maxPartBytes);
    PartLookup main = byRelationship;
    if (!main.entry) main = mainPartFromContentTypes(archive, maxPartBytes);
    if (!main.entry) {
        if (!byRelationship.partPresent && !main.partPresent) {
            return ReadResult::fail(ReadFailure::NotThisFormat, "zip without package parts");
        }
        if (!byRelationship.status.ok()) return ReadResult::fail(byRelationship.status);
        if (!main.status.ok()) return ReadResult::fail(main.status);
        return ReadResult::fail(ReadFailure::Malformed, "no main document part");
    }

    auto stream = archive.stream(*main.entry, maxPartBytes);
    if (stream.failure == ReadFailure::NotThisFormat) stream.failure = ReadFailure::Malformed;
    if (!stream.ok()) return ReadResult::fail(std::move(stream));

    // The main part's text boxes are read in the same pass; the header parts' follow them.
    PartStories other(parts);
    std::vector<std::string> headerIds;
    DocxMainPartExtras extras;
    if (!parts.mainTextOnly()) extras.headerIds = &headerIds;
    if (other.wants(DocumentPart::TextBoxes)) {
        extras.textBoxes = &other.builder(DocumentPart::TextBoxes);
    }
    StoryBuilder story;
    // Every character of the text takes at least a byte of the part.
    story.reserve(static_cast<size_t>(stream.value->size()));
    ReadStatus walked = readDocxBody(*stream.value, story, extras);
    if (!walked.ok()) return ReadResult::fail(std::move(walked));
    if (story.overflowed()) return ReadResult::fail(ReadFailure::TooLarge, "text too long");
    if (parts.mainTextOnly()) return ReadResult::ok(story.finish());

    ReadStatus read = readOtherStories(archive, *main.entry, headerIds, maxPartBytes, other);
    if (!read.ok()) return ReadResult::fail(std::move(read));
    return other.finish(story.finish());
}

ReadResult readDocx(std::string_view bytes, size_t maxPartBytes) {
    return readDocx(bytes, maxPartBytes, DocumentParts{});
}

ReadResult readDocx(std::string_view bytes, DocumentParts parts) {
    return readDocx(bytes, kMaxPartBytes, parts);
}

ReadResult readDocx(std::string_view bytes) { return readDocx(bytes, kMaxPartBytes); }

}  // namespace word
