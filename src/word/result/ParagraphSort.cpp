#include "word/result/ParagraphSort.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>

namespace word {
namespace {

std::unique_ptr<icu::Collator> makeRussianCollator() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale("ru"), status));
    if (U_FAILURE(status) || !collator) return nullptr;
    // Tertiary keys compare base letters first, then accents, and case only after both: the
    // case-insensitive order with case as the final tie-break.
    collator->setStrength(icu::Collator::TERTIARY);
    collator->setAttribute(UCOL_CASE_FIRST, UCOL_LOWER_FIRST, status);
    if (U_FAILURE(status)) return nullptr;
    return collator;
}

// All sort keys in one buffer, each ending with its 0 byte, so that a comparison is a strcmp
// and each key is computed once.
class SortKeys {
  public:
    bool build(const icu::Collator& collator, const std::vector<std::u16string>& texts,
               size_t count) {
        m_offsets.reserve(count);
        m_bytes.reserve(count * 16);
        std::vector<uint8_t> key(256);
        for (size_t i = 0; i < count; ++i) {
            const std::u16string& text = texts[i];
            if (text.size() > static_cast<size_t>(INT32_MAX)) return false;
            const int32_t length = static_cast<int32_t>(text.size());
            int32_t needed = collator.getSortKey(text.data(), length, key.data(),
                                                 static_cast<int32_t>(key.size()));
            if (needed <= 0) return false;
            if (static_cast<size_t>(needed) > key.size()) {
                key.resize(static_cast<size_t>(needed));
                needed = collator.getSortKey(text.data(), length, key.data(), needed);
                if (needed <= 0 || static_cast<size_t>(needed) > key.size()) return false;
            }
            m_offsets.push_back(m_bytes.size());
            m_bytes.insert(m_bytes.end(), key.begin(), key.begin() + needed);
        }
        return true;
    }

    bool less(size_t a, size_t b) const {
        return std::strcmp(reinterpret_cast<const char*>(m_bytes.data() + m_offsets[a]),
                           reinterpret_cast<const char*>(m_bytes.data() + m_offsets[b])) < 0;
    }

  private:
    std::vector<uint8_t> m_bytes;
    std::vector<size_t> m_offsets;
};

}  // namespace

bool sortParagraphs(std::vector<std::u16string>& paragraphs) {
    const bool keepClosingLast = paragraphs.size() > 1 && paragraphs.back().empty();
    const size_t count = paragraphs.size() - (keepClosingLast ? 1 : 0);
    if (count < 2) return true;
    try {
        const std::unique_ptr<icu::Collator> collator = makeRussianCollator();
        if (!collator) return false;
        SortKeys keys;
        if (!keys.build(*collator, paragraphs, count)) return false;
        std::vector<size_t> order(count);
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const bool aEmpty = paragraphs[a].empty();
            const bool bEmpty = paragraphs[b].empty();
            if (aEmpty != bEmpty) return aEmpty;
            return keys.less(a, b);
        });
        std::vector<std::u16string> sorted;
        sorted.reserve(paragraphs.size());
        // Nothing below allocates: moving the strings cannot fail.
        for (size_t index : order) sorted.push_back(std::move(paragraphs[index]));
        if (keepClosingLast) sorted.push_back(std::move(paragraphs.back()));
        paragraphs.swap(sorted);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace word
