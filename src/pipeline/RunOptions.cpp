/*
 * Turns a run's values into texts and back: the per-mode rows, the column header, the command-line
 * names of the orders and parts, and the captions shown for set options. Part names live in
 * kPartNames and are matched to word::kDocumentPartOrder by position, so partsList and partsListed
 * both rely on the two lists staying in step. effectiveOrder reads the mode row's sorted flag to
 * settle a Default order.
 */
#include "pipeline/RunOptions.h"

#include <algorithm>
#include <iterator>

namespace pipeline {

// The rows are built once, on first call. Words breaks out of the switch, so any value not listed
// also gets the words row. Only that row is sorted, which is what makes Default mean alphabetical
// in words mode.
const ModeTexts& modeTexts(BuildMode mode) {
    static const ModeTexts kWords{word::Unit::Words, "слов", "[слова]", "[предложения]", "слова",
                                  true};
    static const ModeTexts kSentences{word::Unit::Sentences, "предложений", "[предложения]",
                                      "[абзацы]", "предложения", false};
    static const ModeTexts kParagraphs{word::Unit::Paragraphs, "абзацев", "[абзацы]", "",
                                       "абзацы", false};
    switch (mode) {
        case BuildMode::Sentences: return kSentences;
        case BuildMode::Paragraphs: return kParagraphs;
        case BuildMode::Words: break;
    }
    return kWords;
}

// As in modeTexts, Words and any unlisted value fall through to "Слово".
std::string_view itemColumnHeader(BuildMode mode) {
    switch (mode) {
        case BuildMode::Sentences: return "Предложение";
        case BuildMode::Paragraphs: return "Абзац";
        case BuildMode::Words: break;
    }
    return "Слово";
}

namespace {

// Index i names word::kDocumentPartOrder[i]; reordering one list without the other mislabels
// parts.
constexpr std::string_view kPartNames[] = {"notes", "headers", "comments", "textboxes"};

}  // namespace

// Default yields "", which orderNamed never tries, so "" never parses back to an order.
std::string_view orderName(ItemOrder order) {
    switch (order) {
        case ItemOrder::FirstSeen: return "first";
        case ItemOrder::Alphabetical: return "alpha";
        case ItemOrder::Frequency: return "freq";
        case ItemOrder::Default: break;
    }
    return "";
}

// An exact, case-sensitive match against the three named orders only; anything else, "" included,
// gives nullopt.
std::optional<ItemOrder> orderNamed(std::string_view name) {
    for (ItemOrder order : {ItemOrder::FirstSeen, ItemOrder::Alphabetical, ItemOrder::Frequency}) {
        if (name == orderName(order)) return order;
    }
    return std::nullopt;
}

// Names come out in kDocumentPartOrder's order, whatever order they were added in. For example,
// headers and notes set give "notes,headers"; no parts give "".
std::string partsList(word::DocumentParts parts) {
    std::string list;
    for (size_t i = 0; i < std::size(word::kDocumentPartOrder); ++i) {
        if (!parts.has(word::kDocumentPartOrder[i])) continue;
        if (!list.empty()) list += ',';
        list += kPartNames[i];
    }
    return list;
}

// An empty list never enters the loop and yields no parts. An empty name between commas, as in
// "notes,,headers", is looked up as "" and fails with `unknown` set to "". A name given twice is
// accepted without complaint.
std::optional<word::DocumentParts> partsListed(std::string_view list, std::string* unknown) {
    word::DocumentParts parts;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        const auto* found = std::find(std::begin(kPartNames), std::end(kPartNames), name);
        if (found == std::end(kPartNames)) {
            if (unknown) *unknown = name;
            return std::nullopt;
        }
        // The found name's offset in kPartNames picks the part at the same offset in
        // kDocumentPartOrder.
        parts.add(word::kDocumentPartOrder[found - std::begin(kPartNames)]);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
        if (list.empty()) {  // a trailing comma names nothing
            // Here `unknown` is emptied, so the caller sees an empty name rather than a stale one.
            if (unknown) unknown->clear();
            return std::nullopt;
        }
    }
    return parts;
}

// An explicit order always wins. Default becomes Alphabetical when the mode's row is sorted
// (words) and FirstSeen otherwise.
ItemOrder effectiveOrder(const RunOptions& options) {
    if (options.order != ItemOrder::Default) return options.order;
    return modeTexts(options.mode).sorted ? ItemOrder::Alphabetical : ItemOrder::FirstSeen;
}

std::string_view orderCaption(ItemOrder order) {
    switch (order) {
        case ItemOrder::FirstSeen: return "в порядке появления";
        case ItemOrder::Alphabetical: return "по алфавиту";
        case ItemOrder::Frequency: return "по частоте";
        case ItemOrder::Default: break;
    }
    return "";
}

std::string_view partCaption(word::DocumentPart part) {
    switch (part) {
        case word::DocumentPart::Notes: return "со сносками";
        case word::DocumentPart::Headers: return "с колонтитулами";
        case word::DocumentPart::Comments: return "с примечаниями";
        case word::DocumentPart::TextBoxes: return "с надписями";
    }
    return "";
}

// The order caption appears only for an explicit order, so a run left on Default gets no order
// caption even though its items are sorted. Parts follow kDocumentPartOrder.
std::vector<std::string_view> extraCaptions(const RunOptions& options) {
    std::vector<std::string_view> captions;
    if (options.counts) captions.push_back("с частотой");
    if (options.order != ItemOrder::Default) captions.push_back(orderCaption(options.order));
    if (options.foldYo) captions.push_back("ё = е");
    if (options.noStress) captions.push_back("без ударений");
    for (word::DocumentPart part : word::kDocumentPartOrder) {
        if (options.extraParts.has(part)) captions.push_back(partCaption(part));
    }
    return captions;
}

}  // namespace pipeline
