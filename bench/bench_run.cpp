// Throughput of the item pipeline and the store: millions of generated Russian words and
// hundreds of thousands of sentences through ProcessItem into a DictionaryStore, then drained.
// Prints items per second; nothing is asserted.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "pipeline/DictionaryStore.h"
#include "pipeline/ExceptionList.h"
#include "pipeline/ProcessItem.h"
#include "pipeline/TextRules.h"

namespace {

// Makes item texts on the fly, one at a time, the way a cursor hands them out.
class GeneratedCursor : public word::ItemCursor {
  public:
    // The count is how many items next() hands out before it returns false, and the seed starts
    // the generator, so two cursors built with the same mode, count and seed give the same items
    // in the same order.
    GeneratedCursor(pipeline::BuildMode mode, long count, uint32_t seed)
        : m_mode(mode), m_count(count), m_random(seed) {}

    // Each call clears m_text and builds the next item in its place; in Words mode the word gets a
    // trailing space, and after m_count items every call returns false.
    bool next() override {
        if (m_index >= m_count) return false;
        ++m_index;
        m_text.clear();
        if (m_mode == pipeline::BuildMode::Words) {
            makeWord(m_random);
            m_text.push_back(u' ');
        } else {
            makeSentence();
        }
        return true;
    }
    // The view points into m_text, so it holds only until the next call to next() rebuilds the
    // buffer.
    std::optional<std::u16string_view> text() const override { return std::u16string_view(m_text); }
    // The end is the item's 1-based index, so ends rise by exactly one per item; no item is ever
    // reported inside a table.
    std::optional<int32_t> end() const override { return static_cast<int32_t>(m_index); }
    std::optional<int32_t> tableCount() const override { return 0; }

  private:
    // This is a template so that makeSentence can feed it a per-sentence minstd_rand, while Words
    // mode feeds it the cursor's mt19937.
    template <typename Random>
    void makeWord(Random& random) {
        static const char16_t* const kSyllables[] = {
            u"ка", u"ро", u"ви", u"ле", u"на", u"ст", u"до", u"мо", u"пр", u"за", u"бе", u"ту",
            u"гл", u"жи", u"ше", u"щу", u"ёл", u"ны", u"ря", u"хо", u"це", u"чи", u"фа", u"ью"};
        const uint32_t pick = static_cast<uint32_t>(random());
        // The test for 50 comes before the test for 17, so a pick that is a multiple of 850
        // becomes a number; its ASCII digits are widened to UTF-16 one by one.
        if (pick % 50 == 0) {  // a number now and then
            for (char c : std::to_string(pick % 3000)) m_text.push_back(static_cast<char16_t>(c));
            return;
        }
        if (pick % 17 == 0) {  // punctuation, dropped by the rules
            m_text.push_back(u',');
            return;
        }
        // About 200 000 distinct stems, Zipf-like: most words are frequent.
        uint32_t stem = static_cast<uint32_t>(
            std::pow(static_cast<double>(random() % 1000000) / 1e6, 3) * 200000);
        // The loop runs for s from 0 to syllables inclusive, giving 2 to 5 syllables. With stem 0
        // it appends "ка", the stem stays 0, then appends "ка" again, giving "кака".
        const int syllables = 1 + static_cast<int>(stem % 4);
        for (int s = 0; s <= syllables; ++s) {
            m_text.append(kSyllables[stem % 24]);
            stem /= 24;
            stem += static_cast<uint32_t>(s) * 7;
        }
        // Only а..я is shifted, and subtracting 32 maps it onto А..Я in UTF-16. A word starting
        // with ё lies outside that range and stays lower case.
        if (pick % 5 == 0 && m_text[0] >= u'а' && m_text[0] <= u'я') {
            m_text[0] = static_cast<char16_t>(m_text[0] - 32);  // capitalised
        }
    }

    void makeSentence() {
        // A third of the sentences repeat an earlier one.
        const uint32_t pick = m_random();
        // When pick is divisible by 3, the seed falls among only 1000 values, so those sentences
        // recur word for word; any other pick seeds a sentence that is almost surely new.
        const uint32_t seed = pick % 3 == 0 ? pick % 1000 : pick;
        std::minstd_rand words(seed + 1);
        // Each sentence has 5 to 12 words.
        const int length = 5 + static_cast<int>(words() % 8);
        for (int w = 0; w < length; ++w) {
            makeWord(words);
            m_text.push_back(u' ');
        }
        // The space after the last word becomes the full stop, and \r then closes the item.
        m_text.back() = u'.';
        m_text.push_back(u'\r');
    }

    pipeline::BuildMode m_mode;
    long m_count;
    long m_index = 0;
    std::mt19937 m_random;
    std::u16string m_text;
};

// The list starts with "\r\n" and then holds one trimmed, lower-cased entry per generated item,
// each followed by "\r\n". Seed 7 makes it a different sequence from the measured one, and commas
// and numbers become entries too.
pipeline::ExceptionList exceptionsOf(size_t entries) {
    std::u16string text = u"\r\n";
    GeneratedCursor words(pipeline::BuildMode::Words, static_cast<long>(entries), 7);
    while (words.next()) {
        std::u16string word(pipeline::trimSpaces(*words.text()));
        pipeline::lowerCaseInPlace(word);
        text += word + u"\r\n";
    }
    return pipeline::ExceptionList(text);
}

void measure(const char* label, pipeline::BuildMode mode, bool chkReg, long items) {
    pipeline::RunOptions options;
    options.mode = mode;
    options.chkReg = chkReg;
    // The same 1000-entry exception list is used in every run.
    const pipeline::ExceptionList exceptions = exceptionsOf(1000);
    pipeline::DictionaryStore store;
    pipeline::ItemPipeline pipeline{options, exceptions, store};
    // The same items without the pipeline: what making them costs, taken off below.
    GeneratedCursor alone(mode, items, 42);
    // This first pass only generates the items; its time is subtracted from the pipeline time
    // below.
    const auto generating = std::chrono::steady_clock::now();
    size_t units = 0;
    while (alone.next()) units += alone.text()->size();
    const double generateSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - generating).count();

    // Seed 42 matches the pass above, so the pipeline sees exactly the items whose generation was
    // timed.
    GeneratedCursor cursor(mode, items, 42);
    const auto start = std::chrono::steady_clock::now();
    while (cursor.next()) pipeline::ProcessItem(cursor, pipeline);
    const auto walked = std::chrono::steady_clock::now();
    // The count is read once, before the loop starts removing items from the store.
    const int32_t kept = store.ItemCount();
    size_t drained = 0;
    for (int32_t i = 0; i < kept; ++i) {
        drained += store.FirstItem().size();
        store.RemoveFirst();
    }
    const auto done = std::chrono::steady_clock::now();

    // This is the pipeline time net of generation, and items per second is derived from it.
    const double walkSeconds =
        std::chrono::duration<double>(walked - start).count() - generateSeconds;
    const double drainSeconds = std::chrono::duration<double>(done - walked).count();
    std::printf(
        "%-26s %8ld items (%9zu units) %7d kept  pipeline %5.2f s = %10.0f items/s  "
        "drain %5.3f s\n",
        label, items, units, kept, walkSeconds, items / walkSeconds, drainSeconds);
    (void)drained;
}

}  // namespace

int main() {
    measure("words, case ignored", pipeline::BuildMode::Words, true, 5'000'000);
    measure("words, case kept", pipeline::BuildMode::Words, false, 5'000'000);
    measure("sentences, exact", pipeline::BuildMode::Sentences, false, 500'000);
    measure("sentences, case ignored", pipeline::BuildMode::Sentences, true, 500'000);
    measure("paragraphs, exact", pipeline::BuildMode::Paragraphs, false, 500'000);
    return 0;
}
