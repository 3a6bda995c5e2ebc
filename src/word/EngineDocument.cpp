/*
 * Keeps an opened document's Story in a shared block, so item cursors can keep it alive after the
 * document is closed or destroyed. The block's closed flag makes those cursors run dry; close()
 * sets it and drops the document's own share. findAhead, run on the reading thread, stores the
 * character count and word ends there, and characterCount() and items() use them instead of
 * working them out again.
 */
#include "word/EngineDocument.h"

#include <unicode/unistr.h>

#include <new>

#include "word/formats/FileBytes.h"
#include "word/segment/Segmenter.h"
#include "word/segment/WordCursor.h"

namespace word {

struct EngineDocument::Shared {
    Story story;
    bool closed = false;
    std::optional<int64_t> characters;  // found ahead
    std::optional<WordEnds> wordEnds;   // found ahead
};

std::u16string nameOfFile(std::string_view path) {
    const std::string_view name = fileNameOf(path);
    const icu::UnicodeString converted = icu::UnicodeString::fromUTF8(
        icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    return std::u16string(reinterpret_cast<const char16_t*>(converted.getBuffer()),
                          static_cast<size_t>(converted.length()));
}

EngineDocument::EngineDocument(Story story, std::string_view path)
    : m_shared(std::make_shared<Shared>(Shared{std::move(story), false, {}, {}})),
      m_name(nameOfFile(path)) {}

EngineDocument::~EngineDocument() { close(); }

std::optional<std::u16string> EngineDocument::name() const {
    if (!m_shared) return std::nullopt;
    return m_name;
}

std::optional<int32_t> EngineDocument::contentEnd() const {
    if (!m_shared) return std::nullopt;
    return m_shared->story.end();
}

std::optional<int64_t> EngineDocument::characterCount() const {
    if (!m_shared) return std::nullopt;
    // A count found ahead is reused; otherwise the whole Story is counted again on every call.
    if (m_shared->characters) return m_shared->characters;
    return countCharacters(m_shared->story);
}

void EngineDocument::findAhead(Unit unit, const std::function<bool()>& enough,
                               const std::function<bool()>& abandoned) {
    // When enough() is already true the walk has taken the document, so nothing is found ahead.
    if (!m_shared || enough()) return;
    m_shared->characters = countCharacters(m_shared->story);
    // Only words keep their ends ahead; other units get the character count alone.
    if (unit != Unit::Words) return;
    try {
        m_shared->wordEnds = WordCursor::findEnds(m_shared->story, enough, abandoned);
    } catch (const std::bad_alloc&) {
        // No memory to keep them: the walk finds the items itself.
    }
}

std::unique_ptr<ItemCursor> EngineDocument::items(Unit unit) {
    if (!m_shared) return nullptr;
    try {
        // Null when nothing was found ahead or memory ran out for it; the cursor then finds the
        // items itself.
        const WordEnds* ahead = m_shared->wordEnds ? &*m_shared->wordEnds : nullptr;
        std::unique_ptr<StoryCursor> cursor = makeItemCursor(m_shared->story, unit, ahead);
        if (!cursor) return nullptr;
        // The cursor keeps the Story alive and runs dry once the document is closed.
        cursor->shareOwner(m_shared, &m_shared->closed);
        return cursor;
    } catch (const std::bad_alloc&) {
        return nullptr;  // no memory for the cursor: the walk cannot be had
    }
}

bool EngineDocument::close() {
    if (!m_shared) return false;
    // Set before the reset, so cursors still sharing the block see the document closed.
    m_shared->closed = true;
    m_shared.reset();
    return true;
}

}  // namespace word
