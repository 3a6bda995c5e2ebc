#pragma once
// A source document opened by the engine: its Story and its name.
//
// Items borrow nothing from the caller: each cursor shares the Story, so a cursor outlives the
// document safely. After close() every call fails (empty optional, null cursor, false), and
// cursors made before it (or before the document's destruction) run dry; the Story is freed
// once the last cursor is gone.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "word/Contract.h"
#include "word/Story.h"

namespace word {

class EngineDocument final : public Document {
  public:
    // `path` is the file's path (UTF-8); only its last component is kept, as the name.
    EngineDocument(Story story, std::string_view path);
    ~EngineDocument() override;

    std::optional<std::u16string> name() const override;
    std::optional<int32_t> contentEnd() const override;
    std::optional<int64_t> characterCount() const override;
    std::unique_ptr<ItemCursor> items(Unit unit) override;
    bool close() override;

    // Finds what the walk will ask for, on the thread that read the document while the one
    // before it is walked: the character count and, for `unit` words, the items' ends, until
    // `enough` (asked between paragraphs) says so. The walk finds the rest itself. Whatever
    // `abandoned` (asked every few thousand items) says so, nothing more is found.
    void findAhead(Unit unit, const std::function<bool()>& enough,
                   const std::function<bool()>& abandoned);

    struct Shared;

  private:
    std::shared_ptr<Shared> m_shared;  // null once closed
    std::u16string m_name;
};

// The file name of a UTF-8 path without its folder, as UTF-16; bytes that are not UTF-8
// become U+FFFD.
std::u16string nameOfFile(std::string_view path);

}  // namespace word
