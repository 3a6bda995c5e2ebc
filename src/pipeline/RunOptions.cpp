#include "pipeline/RunOptions.h"

namespace pipeline {

const ModeTexts& modeTexts(BuildMode mode) {
    static const ModeTexts kWords{word::Unit::Words, "слов", "[слова]", "[предложения]", "слова",
                                  true};
    static const ModeTexts kSentences{word::Unit::Sentences, "предложений", "[предложения]",
                                      "[абзацы]", "предложения", false};
    static const ModeTexts kParagraphs{word::Unit::Paragraphs, "абзацев", "[абзацы]", "",
                                       "абзацы", false};
    switch (mode) {
        case BuildMode::Sentences: return kSentences;
        case BuildMode::Paragraphs: return kParagraphs;
        case BuildMode::Words: break;
    }
    return kWords;
}

}  // namespace pipeline
