/*
 * Maps each text to its fold key in a reused buffer, and returns the first form stored under that
 * key.
 */
#include "pipeline/FirstForms.h"

#include "pipeline/TextRules.h"

namespace pipeline {

const std::u16string& FirstForms::keyOf(std::u16string_view text) {
    foldForMatch(text, m_folding, m_key);
    if (m_foldCase) lowerCaseInPlace(m_key);
    return m_key;
}

std::u16string_view FirstForms::admit(std::u16string_view text) {
    const auto [entry, added] = m_forms.try_emplace(keyOf(text));
    // Only a new key stores its text.
    if (added) entry->second.assign(text);
    return entry->second;
}

}  // namespace pipeline
