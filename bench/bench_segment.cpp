// Times the walk over the words, sentences and paragraphs of a large synthetic Russian Story,
// and the character statistics. Usage: bench_segment [megabytes of text, default 20]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "word/segment/Segmenter.h"
#include "word/StoryBuilder.h"

namespace {

// The word list mixes hyphenated forms, numbers with commas, abbreviations, quotes and an
// apostrophe among plain words.
const char* const kWords[] = {
    "слово",    "документ", "редактор", "словарь", "исключение",     "предложение", "абзац",
    "текст",    "кто-то",   "из-за",    "1990-х",  "Ростов-на-Дону", "и",           "в",
    "не",       "на",       "что",      "3,14",    "т.е.",           "2026",        "Москва",
    "«цитата»", "don't",    "проверка", "быстро",  "медленно",       "очень",       "хорошо",
};
// One of these endings follows the last word of each sentence; the bare space leaves the sentence
// open, running into the next one.
const char* const kEnds[] = {". ", "? ", "! ", "... ", ", ", " — ", "; ", " "};

// This is a linear congruential generator with a fixed start, so every run builds the same story.
// Dropping the low 8 bits avoids the short-period low bits, and below must not be zero.
class Random {
  public:
    uint32_t next(uint32_t below) {
        m_state = m_state * 1103515245u + 12345u;
        return (m_state >> 8) % below;
    }

  private:
    uint32_t m_state = 2026;
};

// The loop stops once the size reaches codeUnits, so the story can overshoot by up to one
// paragraph. About one paragraph in 20 becomes a table holding a single cell.
word::Story makeStory(size_t codeUnits) {
    word::StoryBuilder builder;
    Random random;
    while (builder.size() < codeUnits) {
        const bool table = random.next(20) == 0;
        if (table) builder.beginTable();
        const uint32_t sentences = 1 + random.next(6);
        for (uint32_t s = 0; s < sentences; ++s) {
            const uint32_t words = 3 + random.next(12);
            for (uint32_t w = 0; w < words; ++w) {
                builder.appendUtf8(kWords[random.next(std::size(kWords))]);
                builder.appendUtf8(w + 1 < words ? " " : kEnds[random.next(std::size(kEnds))]);
            }
        }
        if (table) {
            builder.endCell();
            builder.endRow();
            builder.endTable();
        } else {
            builder.endParagraph();
        }
    }
    return builder.finish();
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The timing includes making the cursor. The checksum uses every text and end so the walk's
// results are printed, and MB/s counts two bytes per code unit of the whole story.
void timeUnit(const word::Story& story, word::Unit unit, const char* label) {
    const auto start = std::chrono::steady_clock::now();
    auto cursor = word::makeItemCursor(story, unit);
    if (!cursor) {
        std::printf("%-10s  no cursor\n", label);
        return;
    }
    uint64_t items = 0;
    uint64_t checksum = 0;
    while (cursor->next()) {
        ++items;
        checksum += cursor->text()->size() + static_cast<uint64_t>(*cursor->end());
    }
    const double seconds = secondsSince(start);
    std::printf("%-10s  %10llu items  %7.3f s  %12.0f items/s  %7.1f MB/s  (%llu)\n", label,
                static_cast<unsigned long long>(items), seconds, items / seconds,
                story.text.size() * 2 / seconds / 1e6, static_cast<unsigned long long>(checksum));
}

}  // namespace

int main(int argc, char** argv) {
    // The runner may pass every benchmark the same arguments: ignore what is not a size.
    double megabytes = 20.0;
    if (argc > 1) {
        char* end = nullptr;
        // Only an argument that parses fully as a number in (0, 1024] replaces the default;
        // anything else keeps 20.
        const double asked = std::strtod(argv[1], &end);
        if (end != argv[1] && *end == '\0' && asked > 0 && asked <= 1024) megabytes = asked;
    }
    const auto built = std::chrono::steady_clock::now();
    // The size is halved because each UTF-16 code unit is two bytes, so the default 20 asks for 10
    // 000 000 code units.
    const word::Story story = makeStory(static_cast<size_t>(megabytes * 1e6 / 2));
    std::printf("story: %zu code units (%.1f MB), %zu paragraphs, built in %.2f s\n",
                story.text.size(), story.text.size() * 2 / 1e6, story.paragraphs.size(),
                secondsSince(built));

    timeUnit(story, word::Unit::Words, "words");
    timeUnit(story, word::Unit::Sentences, "sentences");
    timeUnit(story, word::Unit::Paragraphs, "paragraphs");

    const auto counted = std::chrono::steady_clock::now();
    const int64_t characters = word::countCharacters(story);
    std::printf("characters  %10lld        %7.3f s\n", static_cast<long long>(characters),
                secondsSince(counted));
    return 0;
}
