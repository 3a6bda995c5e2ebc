#include "word/result/ResultModel.h"

namespace word {

std::vector<std::u16string> splitParagraphs(std::u16string_view text) {
    std::vector<std::u16string> result;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        result.emplace_back(text.substr(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    result.emplace_back(text.substr(start));
    return result;
}

void insertBeforeFirst(std::vector<std::u16string>& paragraphs, std::u16string_view text) {
    std::vector<std::u16string> lines = splitParagraphs(text);
    if (paragraphs.empty()) {
        paragraphs = std::move(lines);
        return;
    }
    lines.back() += paragraphs.front();
    paragraphs.front() = std::move(lines.back());
    lines.pop_back();
    paragraphs.insert(paragraphs.begin(), std::make_move_iterator(lines.begin()),
                      std::make_move_iterator(lines.end()));
}

bool addTableAtStart(ResultModel& model) {
    if (model.hasTable) return false;
    model.hasTable = true;
    model.cellParagraphs.assign(1, std::u16string());
    if (!model.paragraphs.empty() && model.paragraphs.front().empty()) {
        model.paragraphs.erase(model.paragraphs.begin());
    }
    return true;
}

}  // namespace word
