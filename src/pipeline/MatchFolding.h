#pragma once
// Matching that knows Russian spelling: "ё = е" and "без ударений". The folded form is only
// ever a key (for the store's duplicates and the exceptions match); items keep the form met.
//
// Folding never touches CR or LF, so a whole exceptions text folds line by line.

#include <string>
#include <string_view>

#include "pipeline/RunOptions.h"

namespace pipeline {

struct MatchFolding {
    bool yo = false;      // ё and Ё as е and Е
    bool stress = false;  // without combining acute and grave accents (U+0301, U+0300)
    bool active() const { return yo || stress; }
};

MatchFolding matchFoldingOf(const RunOptions& options);

// `text` folded into `out` (replacing what it held). With "ё = е" an е or Е followed by a
// combining diaeresis (U+0308) is folded too; with either fold soft hyphens (U+00AD and the
// engine's optional-hyphen mark 31) are left out: they are invisible, so a word hyphenated by
// its author is the same word.
void foldForMatch(std::u16string_view text, MatchFolding folding, std::u16string& out);

}  // namespace pipeline
