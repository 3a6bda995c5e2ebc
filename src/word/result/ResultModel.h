#pragma once
// The result document in memory: an optional one-cell table at the very start, then the body
// paragraphs. Paragraph texts are UTF-16 without their paragraph marks; they may hold the
// engine's in-text control characters (tab 9, line break 11, ...), which the writer maps.
//
// A document always has at least one paragraph in its table cell; the body may be empty after a
// table took over its only paragraph (the writer then closes the document with an empty one).

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "word/Contract.h"

namespace word {

// Paragraph texts in one buffer, each a span of it: a dictionary of millions of items is a
// handful of allocations instead of one per item, made and freed at once.
class ParagraphList {
  public:
    ParagraphList() = default;
    ParagraphList(std::initializer_list<std::u16string_view> texts);

    // The paragraphs of `text`: every CR LF, lone CR or lone LF ends one, and whatever follows
    // the last line end is the final paragraph, so a text ending in a line end gives a final
    // empty paragraph and an empty text gives one empty paragraph (a document always has one).
    static ParagraphList split(std::u16string text);

    size_t size() const { return m_spans.size(); }
    bool empty() const { return m_spans.empty(); }
    std::u16string_view operator[](size_t i) const {
        return {m_text.data() + m_spans[i].offset, m_spans[i].length};
    }
    std::u16string_view front() const { return (*this)[0]; }
    std::u16string_view back() const { return (*this)[size() - 1]; }

    void push_back(std::u16string_view text);
    void eraseFirst();
    // Inserts `text` before the first paragraph the way typing it at the start would: its line
    // ends become paragraph ends and its last line joins the paragraph that was first. An empty
    // list is treated as one empty paragraph.
    void insertBeforeFirst(std::u16string_view text);
    // Keeps the paragraphs at `positions`, in that order (each position at most once).
    void reorder(const std::vector<uint32_t>& positions);

    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::u16string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::u16string_view;
        const_iterator(const ParagraphList* list, size_t index) : m_list(list), m_index(index) {}
        std::u16string_view operator*() const { return (*m_list)[m_index]; }
        const_iterator& operator++() {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }

      private:
        const ParagraphList* m_list;
        size_t m_index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    friend bool operator==(const ParagraphList& a, const ParagraphList& b);

  private:
    struct Span {
        size_t offset;
        size_t length;
    };
    Span append(std::u16string_view text);

    std::u16string m_text;
    std::vector<Span> m_spans;
};

struct ResultModel {
    bool hasTable = false;
    ParagraphList cellParagraphs;             // the table's cell, when hasTable
    ParagraphList paragraphs;                 // the body after the table
    std::optional<CountTable> counts;         // the items with their counts, after the table
};

// Puts a one-cell table before everything. An empty first paragraph is taken over by the
// table (it becomes the cell's paragraph), so a body that starts with a line end gets the table
// in place of its empty first line; otherwise the cell starts with one empty paragraph. False
// when there already is a table.
bool addTableAtStart(ResultModel& model);

}  // namespace word
