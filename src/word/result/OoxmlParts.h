/*
 * Holds, as compile-time string constants, the whole of each fixed part of the package and the
 * fixed markup around the variable content of word/document.xml. docxPackage zips five of these
 * constants whole, under names that must match the overrides in kContentTypes and the relationship
 * targets. The writer joins kDocumentStart, the summary table (kTableStart, its paragraphs,
 * kTableEnd), the count table opened by kCountTableProperties, the body paragraphs and
 * kDocumentEnd, in that order. Page sizes are in twips, about 567 to the centimetre, and
 * kTextWidthTwips must stay equal to what the page leaves between its margins.
 */
#pragma once
// The fixed parts of the result package and the fixed pieces of its main part.
//
// Page: A4 with 3 cm left, 1.5 cm right and 2 cm top and bottom margins; the table spans the
// width between them (9355 twips) and is framed by single lines so the summary stands out.

#include <string_view>

namespace word {

// Every part docxPackage zips needs a content type: .rels and other .xml files take the defaults,
// and the three main parts are overridden by name, so a renamed or added part needs its entry here
// too.
inline constexpr std::string_view kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
    R"(<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
    R"(</Types>)";

// Targets here are relative to the package root; rId1 is what makes word/document.xml the main
// part a reader opens.
inline constexpr std::string_view kPackageRelationships =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
    R"(</Relationships>)";

// Resolved against word/, so styles.xml here is word/styles.xml.
inline constexpr std::string_view kDocumentRelationships =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

// The non-ASCII title is a narrow literal copied byte for byte, so the part is the UTF-8 its
// declaration claims only when the source is compiled with a UTF-8 execution character set.
inline constexpr std::string_view kCoreProperties =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
    R"(xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" )"
    R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
    "<dc:title>Словарь</dc:title><dc:creator>Wordsieve</dc:creator><dc:language>ru-RU</dc:language>"
    R"(</cp:coreProperties>)";

// Expands to adjacent string literals, so the constants that use it stay constexpr; w:sz is in
// eighths of a point, so 4 gives half-point lines.
#define WORDSIEVE_SINGLE_BORDERS                                   \
    R"(<w:top w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"     \
    R"(<w:left w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"    \
    R"(<w:bottom w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"  \
    R"(<w:right w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"   \
    R"(<w:insideH w:val="single" w:sz="4" w:space="0" w:color="auto"/>)" \
    R"(<w:insideV w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"

inline constexpr std::string_view kStyles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:docDefaults><w:rPrDefault><w:rPr>)"
    R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="Times New Roman" w:cs="Times New Roman"/>)"
    R"(<w:sz w:val="24"/><w:szCs w:val="24"/><w:lang w:val="ru-RU" w:eastAsia="ru-RU" w:bidi="ar-SA"/>)"
    R"(</w:rPr></w:rPrDefault>)"
    R"(<w:pPrDefault><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault>)"
    R"(</w:docDefaults>)"
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>)"
    R"(<w:style w:type="character" w:default="1" w:styleId="DefaultParagraphFont">)"
    R"(<w:name w:val="Default Paragraph Font"/><w:uiPriority w:val="1"/><w:semiHidden/><w:unhideWhenUsed/></w:style>)"
    R"(<w:style w:type="table" w:default="1" w:styleId="TableNormal">)"
    R"(<w:name w:val="Normal Table"/><w:uiPriority w:val="99"/><w:semiHidden/><w:unhideWhenUsed/>)"
    R"(<w:tblPr><w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar>)"
    R"(<w:top w:w="0" w:type="dxa"/><w:left w:w="108" w:type="dxa"/>)"
    R"(<w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/>)"
    R"(</w:tblCellMar></w:tblPr></w:style>)"
    R"(<w:style w:type="table" w:styleId="TableGrid">)"
    R"(<w:name w:val="Table Grid"/><w:basedOn w:val="TableNormal"/><w:uiPriority w:val="39"/>)"
    R"(<w:tblPr><w:tblBorders>)" WORDSIEVE_SINGLE_BORDERS R"(</w:tblBorders></w:tblPr></w:style>)"
    R"(<w:style w:type="numbering" w:default="1" w:styleId="NoList">)"
    R"(<w:name w:val="No List"/><w:uiPriority w:val="99"/><w:semiHidden/><w:unhideWhenUsed/></w:style>)"
    R"(</w:styles>)";

// Leaves w:body open; kDocumentEnd, written by writeSecondPiece, closes it, so the two document
// pieces only form XML when joined in order.
inline constexpr std::string_view kDocumentStart =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><w:body>)";

// The section properties must be the body's last child. In twips, 11906 by 16838 is 210 by 297 mm,
// and 11906 − 1701 − 850 = 9355, the text width.
inline constexpr std::string_view kDocumentEnd =
    R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>)"
    R"(<w:pgMar w:top="1134" w:right="850" w:bottom="1134" w:left="1701" w:header="708" w:footer="708" w:gutter="0"/>)"
    R"(</w:sectPr></w:body></w:document>)";

// The table's borders are given directly as well as through its style, for readers that do
// not apply table styles.
inline constexpr std::string_view kTableStart =
    R"(<w:tbl><w:tblPr><w:tblStyle w:val="TableGrid"/><w:tblW w:w="5000" w:type="pct"/>)"
    R"(<w:tblBorders>)" WORDSIEVE_SINGLE_BORDERS R"(</w:tblBorders>)"
    R"(<w:tblLook w:val="04A0" w:firstRow="1" w:lastRow="0" w:firstColumn="1" w:lastColumn="0" w:noHBand="0" w:noVBand="1"/>)"
    R"(</w:tblPr><w:tblGrid><w:gridCol w:w="9355"/></w:tblGrid>)"
    R"(<w:tr><w:tc><w:tcPr><w:tcW w:w="5000" w:type="pct"/></w:tcPr>)";

// Closes the cell, row and table that kTableStart leaves open; appendTable puts an empty paragraph
// between them when there are none. The count table is closed by appendCountTable itself, not by
// this.
inline constexpr std::string_view kTableEnd = R"(</w:tc></w:tr></w:tbl>)";

// The table of counts: framed like the summary's.
inline constexpr std::string_view kCountTableProperties =
    R"(<w:tbl><w:tblPr><w:tblStyle w:val="TableGrid"/><w:tblW w:w="5000" w:type="pct"/>)"
    R"(<w:tblBorders>)" WORDSIEVE_SINGLE_BORDERS R"(</w:tblBorders>)"
    R"(<w:tblLook w:val="04A0" w:firstRow="1" w:lastRow="0" w:firstColumn="1" w:lastColumn="0" w:noHBand="0" w:noVBand="1"/>)"
    R"(</w:tblPr>)";
// columnWidths splits this width: each of n count columns gets min(1200, 9355 × 3 / 5 / n) and the
// item column the rest, so with n = 5 that is 1122 each and 3745 for items.
inline constexpr int kTextWidthTwips = 9355;

#undef WORDSIEVE_SINGLE_BORDERS

}  // namespace word
