#pragma once
// The field marks of a Word binary document's main text, from its field table ("PlcFld"):
// the character positions where fields begin, reach their result and end. Word decides by this
// table which characters 19, 20 and 21 are field marks; a damaged file may hold field marks in
// the table whose characters were lost, or those characters where there is no field.
//
// load() keeps the table only when it is sound: positions ascending and inside the main text,
// every entry a begin, separator or end mark. Otherwise it reports false and knows no marks.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace word {

class DocFieldMarks {
  public:
    bool load(std::string_view plcFld, uint32_t ccpText);
    bool loaded() const { return m_loaded; }
    // The mark at character position `cp` (19, 20 or 21), or 0 when there is none.
    char16_t at(uint32_t cp) const;

  private:
    std::vector<std::pair<uint32_t, char16_t>> m_marks;  // by position
    bool m_loaded = false;
};

}  // namespace word
