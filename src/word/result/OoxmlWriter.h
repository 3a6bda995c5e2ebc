#pragma once
// Writes a ResultModel as an Office Open XML word-processing package (.docx): the content
// types, the package relationships, word/document.xml, word/styles.xml (Times New Roman 12 pt,
// a framed table style) and docProps/core.xml, each deflated.
//
// Texts are written as UTF-8 with the XML specials escaped. Characters XML cannot carry become
// the matching elements: tab 9 -> w:tab, line break 11 -> w:br, page break 12 -> page w:br,
// column break 14 -> column w:br, 30 -> w:noBreakHyphen, 31 -> w:softHyphen. Every other C0
// control (paragraph and cell marks, note and picture anchors), U+FFFE, U+FFFF and lone
// surrogates are left out.

#include <optional>
#include <string>

#include "word/result/ResultModel.h"

namespace word {

// The main part, word/document.xml.
std::string documentXml(const ResultModel& model);

// The whole package as the bytes of a zip file; none when the archive cannot be made (out of
// memory, or a part too large for the zip format).
std::optional<std::string> docxPackage(const ResultModel& model);

}  // namespace word
