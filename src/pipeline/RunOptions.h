#pragma once
// Values a run is made of: the unit of text, the options, and the per-mode texts.

#include <string>
#include <string_view>
#include <vector>

#include "word/Contract.h"

namespace pipeline {

enum class BuildMode { Words, Sentences, Paragraphs };

struct RunOptions {
    BuildMode mode = BuildMode::Words;
    bool chkExc = false;       // "без исключений"
    bool chkTbl = false;       // "без таблиц"
    bool chkNum = false;       // "без чисел"
    bool chkReg = true;        // "без региста"
    bool chkNoResult = false;  // "не показывать результат"
    word::DocumentParts extraParts;  // read besides the main text; none: the main text only
};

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
