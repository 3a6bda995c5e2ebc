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

namespace {

// Hands out the items of a Story it keeps alive, and stops once its document is closed.
class SharedStoryCursor final : public ItemCursor {
  public:
    SharedStoryCursor(std::shared_ptr<const EngineDocument::Shared> shared,
                      std::unique_ptr<ItemCursor> inner)
        : m_shared(std::move(shared)), m_inner(std::move(inner)) {}

    bool next() override { return open() && m_inner->next(); }
    std::optional<std::u16string_view> text() const override {
        return open() ? m_inner->text() : std::nullopt;
    }
    std::optional<int32_t> end() const override { return open() ? m_inner->end() : std::nullopt; }
    std::optional<int32_t> tableCount() const override {
        return open() ? m_inner->tableCount() : std::nullopt;
    }

  private:
    bool open() const { return !m_shared->closed; }

    std::shared_ptr<const EngineDocument::Shared> m_shared;
    std::unique_ptr<ItemCursor> m_inner;  // borrows m_shared->story; declared after it
};

}  // namespace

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
    if (m_shared->characters) return m_shared->characters;
    return countCharacters(m_shared->story);
}

void EngineDocument::findAhead(Unit unit, const std::function<bool()>& enough,
                               const std::function<bool()>& abandoned) {
    if (!m_shared || enough()) return;
    m_shared->characters = countCharacters(m_shared->story);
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
        const WordEnds* ahead = m_shared->wordEnds ? &*m_shared->wordEnds : nullptr;
        auto inner = makeItemCursor(m_shared->story, unit, ahead);
        if (!inner) return nullptr;
        return std::make_unique<SharedStoryCursor>(m_shared, std::move(inner));
    } catch (const std::bad_alloc&) {
        return nullptr;  // no memory for the cursor: the walk cannot be had
    }
}

bool EngineDocument::close() {
    if (!m_shared) return false;
    m_shared->closed = true;
    m_shared.reset();
    return true;
}

}  // namespace word
