#pragma once
// Sentences of a Story, found by ICU's sentence rules for Russian inside each paragraph: a
// sentence never crosses a paragraph end, keeps the spaces after it, and the last sentence of
// a paragraph keeps the paragraph's mark ("\r" or "\r\a"). A paragraph with no text is one
// sentence: its mark.
//
// The break rules count tab (9), line break (11) and page break (12) as spaces: they end no
// sentence by themselves and stay with the sentence before them ("Конец.\v" + "Начало.").
// Abbreviations get no special treatment: "т. е. так" stays whole (a small letter follows),
// "в г. Москве" splits after "г. " (a capital follows). An ellipsis of three full stops ends
// a sentence before a capital; the single character "…" does not.

#include <memory>

#include "word/segment/ParagraphBreaks.h"
#include "word/segment/StoryCursor.h"

namespace word {

class SentenceCursor final : public StoryCursor {
  public:
    explicit SentenceCursor(const Story& story);
    bool ready() const { return m_breaks.ok(); }

  protected:
    bool advance() override;

  private:
    bool startParagraph();

    ParagraphBreaks m_breaks;
    ParagraphSpan m_span;
    uint32_t m_sentenceBegin = 0;
    bool m_inParagraph = false;
};

}  // namespace word
