#pragma once
// Which files the office-suite fallback may convert: those the suite imports as a
// word-processing document in a format none of our readers knows, told by their signature.
// Anything else the suite would take only through its plain-text filter (random bytes, a
// picture, an archive) or into a spreadsheet or a presentation; converting it would give junk
// words or nothing, so such a file stays unreadable.

#include <string_view>

namespace word {

bool suiteReadsAsWordProcessing(std::string_view bytes);

}  // namespace word
