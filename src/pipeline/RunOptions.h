#pragma once
// Values a run is made of: the unit of text, the options, and the per-mode texts.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "word/Contract.h"

namespace pipeline {

enum class BuildMode { Words, Sentences, Paragraphs };

// The order of the result's items. Default: sorted in words mode, first seen otherwise.
enum class ItemOrder { Default, FirstSeen, Alphabetical, Frequency };

struct RunOptions {
    BuildMode mode = BuildMode::Words;
    bool chkExc = false;       // "без исключений"
    bool chkTbl = false;       // "без таблиц"
    bool chkNum = false;       // "без чисел"
    bool chkReg = true;        // "без региста"
    bool chkNoResult = false;  // "не показывать результат"
    word::DocumentParts extraParts;  // read besides the main text; none: the main text only
    bool counts = false;             // "с частотой"
    ItemOrder order = ItemOrder::Default;
    bool foldYo = false;             // "ё = е"
    bool noStress = false;           // "без ударений"
};

// The header of the items' column in the table of counts: "Слово", "Предложение", "Абзац", as
// the mode's button says.
std::string_view itemColumnHeader(BuildMode mode);

// Names for the command line and the settings: "first", "alpha", "freq" ("" for Default), and
// "notes", "headers", "comments", "textboxes", listed with commas.
std::string_view orderName(ItemOrder order);
std::optional<ItemOrder> orderNamed(std::string_view name);
std::string partsList(word::DocumentParts parts);
// Null, with `unknown` the first name that is no part, when a name is wrong; "" is no parts.
std::optional<word::DocumentParts> partsListed(std::string_view list, std::string* unknown);

// The order the result takes: Default resolved by the mode.
ItemOrder effectiveOrder(const RunOptions& options);
// "в порядке появления", "по алфавиту", "по частоте"; "" for Default.
std::string_view orderCaption(ItemOrder order);
// "со сносками", "с колонтитулами", "с примечаниями", "с надписями".
std::string_view partCaption(word::DocumentPart part);
// The captions of the options beyond the five boxes that are set, in a fixed order: counts,
// order, "ё = е", "без ударений", then the parts.
std::vector<std::string_view> extraCaptions(const RunOptions& options);

// The per-mode row of values. Texts are UTF-8.
struct ModeTexts {
    word::Unit unit;
    std::string_view typeWord;       // "слов"
    std::string_view header;         // "[слова]"
    std::string_view endingHeader;   // "[предложения]"; empty: to the end of the file
    std::string_view modeWord;       // "слова"
    bool sorted;
};

const ModeTexts& modeTexts(BuildMode mode);

}  // namespace pipeline
