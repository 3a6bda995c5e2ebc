#include "word/formats/SuiteFormats.h"

#include "word/formats/CompoundFile.h"

namespace word {
namespace {

// Signatures at the start of the file.
constexpr std::string_view kSignatures[] = {
    std::string_view("\xFFWPC", 4),              // WordPerfect 5 and later
    std::string_view("\x31\xBE\x00\x00", 4),     // Word for DOS, Write
    std::string_view("\x32\xBE\x00\x00", 4),     // Write with objects
    std::string_view("\xDB\xA5", 2),             // Word 2 for Windows
    std::string_view("\x9B\xA5", 2),             // Word 1 for Windows
    std::string_view("\x9C\xA5", 2),             // Word 1 for Windows
    std::string_view("\xFE\x37\x00", 3),         // Word for the Macintosh 4 and 5
    std::string_view("WordPro"),                 // Lotus Word Pro
    std::string_view("HWP Document File"),       // Hangul word processor 97
};

// Compound files of other word processors, by a stream only they have.
constexpr std::string_view kCompoundStreams[] = {
    "MatOST",              // Works
    "StarWriterDocument",  // StarWriter
};

bool compoundWordProcessing(std::string_view bytes) {
    if (!CompoundFile::hasSignature(bytes)) return false;
    CompoundFile file;
    if (!file.open(bytes).ok()) return false;
    for (std::string_view stream : kCompoundStreams) {
        if (file.hasStream(stream)) return true;
    }
    return false;
}

}  // namespace

bool suiteReadsAsWordProcessing(std::string_view bytes) {
    for (std::string_view signature : kSignatures) {
        if (bytes.starts_with(signature)) return true;
    }
    return compoundWordProcessing(bytes);
}

}  // namespace word
