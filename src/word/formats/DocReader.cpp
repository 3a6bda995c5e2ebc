// Word 97-2003 and Word 6/95 binary documents: compound file -> FIB -> piece table and
// paragraph properties -> main story, then the other stories asked for.

#include <algorithm>
#include <cstdint>
#include <utility>

#include "word/formats/CompoundFile.h"
#include "word/formats/DocCharacterProps.h"
#include "word/formats/DocFib.h"
#include "word/formats/DocFields.h"
#include "word/formats/DocFonts.h"
#include "word/formats/DocParagraphProps.h"
#include "word/formats/DocPieceTable.h"
#include "word/formats/DocStories.h"
#include "word/formats/DocText.h"
#include "word/formats/DocTextDecoder.h"
#include "word/formats/Readers.h"

namespace word {
namespace {

// Compared with the first two bytes only when the compound file signature is absent, to give a
// clearer reason for the rejection.
constexpr uint16_t kIdentWord2 = 0xA5DB;

// Gives an empty view when the range lies outside the stream, so the loader that gets it sees no
// data instead of the whole read failing.
std::string_view slice(std::string_view stream, FcLcb where) {
    return fits(stream, where.fc, where.lcb) ? stream.substr(where.fc, where.lcb)
                                             : std::string_view{};
}

// The FIB's useTable1 flag picks the stream. A source that reports the stream absent
// (NotThisFormat) becomes Malformed, because the FIB requires that stream; other failures pass
// through unchanged.
ReadStatus readTableStream(const TableStreamSource& source, const DocFib& fib, std::string& table) {
    const char* name = fib.useTable1 ? "1Table" : "0Table";
    ReadStatus status = source(name, table);
    if (status.failure == ReadFailure::NotThisFormat) {
        return ReadStatus::fail(ReadFailure::Malformed, std::string("missing ") + name + " stream");
    }
    return status;
}

ReadStatus readPieces(std::string_view wordDocument, std::string_view tableStream,
                      const DocFib& fib, DocPieceTable& pieces) {
    // Word 6/95 files saved in full keep their text in one run; Word 97 always writes a piece
    // table, but a file without one still has its text at fcMin.
    if ((fib.word6 && !fib.complex) || fib.clx.lcb == 0) {
        // The other stories follow the main text in the same run.
        uint64_t length = fib.ccpText;
        // The sum is kept in 64 bits and clamped, so ccpText 0xFFFFFFF0 plus a 0x20 story gives
        // UINT32_MAX rather than wrapping to a small length.
        for (uint32_t story : fib.ccpStories) length += story;
        pieces = singlePieceTable(fib.fcMin,
                                  static_cast<uint32_t>(std::min<uint64_t>(length, UINT32_MAX)));
        return {};
    }
    // Word 6/95 keeps the Clx in WordDocument, and only its non-Far East files use plain offsets.
    return parseClx(fib.word6 ? wordDocument : tableStream, fib.clx, fib.word6 && !fib.farEast,
                    pieces);
}

}  // namespace

ReadResult readDoc(std::string_view bytes, DocumentParts parts) {
    if (!CompoundFile::hasSignature(bytes)) {
        if (readU16(bytes, 0) == kIdentWord2) {
            return ReadResult::fail(ReadFailure::NotThisFormat,
                                    "Word 2 documents are not supported");
        }
        return ReadResult::fail(ReadFailure::NotThisFormat, "not a compound file");
    }
    CompoundFile file;
    ReadStatus status = file.open(bytes);
    if (!status.ok()) return ReadResult::fail(std::move(status));
    // Tested before the WordDocument check, so such a package is reported as Encrypted rather than
    // NotThisFormat.
    if (file.hasStream("EncryptionInfo") && file.hasStream("EncryptedPackage")) {
        return ReadResult::fail(ReadFailure::Encrypted, "encrypted Office Open XML package");
    }
    if (!file.hasStream("WordDocument")) {
        return ReadResult::fail(ReadFailure::NotThisFormat,
                                "compound file without a Word document");
    }
    std::string wordDocument;
    status = file.readStream("WordDocument", wordDocument);
    if (!status.ok()) return ReadResult::fail(std::move(status));
    // The lambda holds `file` by reference; this holds only while readDocStreams calls it before
    // readDoc returns, which it does.
    return readDocStreams(
        wordDocument,
        [&file](const char* name, std::string& out) { return file.readStream(name, out); }, parts);
}

ReadResult readDocStreams(std::string_view wordDocument, const TableStreamSource& tableStream,
                          DocumentParts parts) {
    DocFib fib;
    ReadStatus status = parseFib(wordDocument, fib);
    if (!status.ok()) return ReadResult::fail(std::move(status));
    // Encryption is checked before the table stream is fetched, so the source is never asked for
    // it.
    if (fib.encrypted)
        return ReadResult::fail(ReadFailure::Encrypted, "password-protected Word document");

    std::string table;
    if (!fib.word6) {
        status = readTableStream(tableStream, fib, table);
        if (!status.ok()) return ReadResult::fail(std::move(status));
    }
    // Word 6/95 files keep every structure in WordDocument.
    std::string_view structures = fib.word6 ? wordDocument : std::string_view(table);

    DocPieceTable pieces;
    status = readPieces(wordDocument, structures, fib, pieces);
    if (!status.ok()) return ReadResult::fail(std::move(status));

    DocParagraphProps paragraphProps;
    // The page bytes the bin table points to are read from WordDocument, while the bin table
    // itself comes from `structures`.
    paragraphProps.load(wordDocument, slice(structures, fib.plcfBtePapx), fib.word6);

    DocFonts fonts;
    fonts.load(slice(structures, fib.sttbfFfn), fib.word6);
    DocCharacterProps characterProps;
    characterProps.load(wordDocument, slice(structures, fib.plcfBteChpx), fib.word6);
    DocTextDecoder decoder(fib, fonts, characterProps,
                           readDefaultFonts(slice(structures, fib.stsh)));
    DocFieldMarks fieldMarks;
    // Field marks are loaded for the main text's range only; addDocStories gives the other stories
    // an empty set.
    fieldMarks.load(slice(structures, fib.plcfFldMom), fib.ccpText);
    const DocTextSource source{wordDocument, pieces,      paragraphProps, decoder,
                               fieldMarks,   fib.ccpText, fib.word6};
    ReadResult main = buildDocStory(source);
    // A failed main story, or a request for the main text alone, returns without reading the
    // plcfHdd table or the other stories.
    if (!main.story || parts.mainTextOnly()) return main;
    return addDocStories(std::move(*main.story), source, fib, parts,
                         slice(structures, fib.plcfHdd));
}

// Reads with default DocumentParts.
ReadResult readDoc(std::string_view bytes) { return readDoc(bytes, DocumentParts{}); }

}  // namespace word
