/*
 * Copies a text into a match key, dropping the two hyphen marks, stress accents and the difference
 * between ё and е, as MatchFolding selects.
 */
#include "pipeline/MatchFolding.h"

namespace pipeline {
namespace {

constexpr char16_t kCombiningGrave = u'\u0300';
constexpr char16_t kCombiningAcute = u'\u0301';
constexpr char16_t kCombiningDiaeresis = u'\u0308';
constexpr char16_t kSoftHyphen = u'\u00AD';
constexpr char16_t kOptionalHyphenMark = 31;

bool isPlainE(char16_t c) { return c == u'е' || c == u'Е'; }

}  // namespace

MatchFolding matchFoldingOf(const RunOptions& options) {
    return MatchFolding{options.foldYo, options.noStress};
}

void foldForMatch(std::u16string_view text, MatchFolding folding, std::u16string& out) {
    out.clear();
    out.reserve(text.size());
    for (char16_t c : text) {
        // The hyphen marks go under either fold.
        if (folding.active() && (c == kSoftHyphen || c == kOptionalHyphenMark)) continue;
        if (folding.stress && (c == kCombiningAcute || c == kCombiningGrave)) continue;
        if (folding.yo) {
            if (c == u'ё') c = u'е';
            if (c == u'Ё') c = u'Е';
            // A diaeresis after е or Е is dropped, so a decomposed ё folds like ё. Because
            // out.back() is checked, an е just made from ё also qualifies.
            if (c == kCombiningDiaeresis && !out.empty() && isPlainE(out.back())) continue;
        }
        out.push_back(c);
    }
}

}  // namespace pipeline
