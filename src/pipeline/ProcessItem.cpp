/*
 * Decides, for each item, whether it is dropped or stored. ProcessItem checks tables, and
 * normalisedItemText trims the text, lower-cases it into the pipeline's current buffer and applies
 * the text rules. Lower-cased words without first forms are held in a three-slot ring and stored
 * later. Every other text is stored at once, after StoreHeldItems flushes the ring, so the store
 * meets items in reading order.
 */
#include "pipeline/ProcessItem.h"

#include "pipeline/TextRules.h"

namespace pipeline {
namespace {

bool isDigitCode(uint8_t code) { return code >= 48 && code <= 57; }

bool passesWordRules(std::u16string_view text) {
    if (text.size() < 2) return false;
    const uint8_t first = firstCharCode(text);
    // A first code below '0' is rejected, and so is ':' through '@'.
    return first >= 48 && !(first >= 58 && first <= 64);
}

bool isExcepted(std::u16string_view text, ItemPipeline& pipeline) {
    // The exceptions were folded the same way when the run began, so the item is folded into the
    // reused foldBuffer before the lookup.
    if (!pipeline.folding.active()) return pipeline.exceptions.contains(text);
    foldForMatch(text, pipeline.folding, pipeline.foldBuffer);
    return pipeline.exceptions.contains(pipeline.foldBuffer);
}

}  // namespace

bool IsInTable(const word::ItemCursor& item) {
    const std::optional<int32_t> count = item.tableCount();
    return !count || *count > 0;
}

std::optional<std::u16string_view> normalisedItemText(std::u16string_view raw,
                                                      ItemPipeline& pipeline) {
    const RunOptions& options = pipeline.options;
    std::u16string_view text = raw;
    if (options.mode == BuildMode::Paragraphs) {
        if (text.empty()) return std::nullopt;
        text.remove_suffix(1);  // the paragraph mark (or the 7 of a cell mark)
    }
    text = trimSpaces(text);

    if (options.mode == BuildMode::Words) {
        if (options.chkReg) {
            // The hash saved here lets holdWord skip rehashing while the text still is this
            // buffer.
            pipeline.bufferHash = DictionaryStore::lowerCaseCopy(pipeline.buffer(), text);
            text = pipeline.buffer();
        }
        if (!passesWordRules(text)) return std::nullopt;
    } else {
        if (text.size() < 4) return std::nullopt;
        text = stripControls(text);
    }
    // A text of control characters only has nothing left to keep.
    if (text.empty()) return std::nullopt;

    // For example, "12a3" is dropped because its first and last codes are digits, while "a12" is
    // kept.
    if (options.chkNum && isDigitCode(firstCharCode(text)) && isDigitCode(lastCharCode(text))) {
        return std::nullopt;
    }
    // With chkExc set, no exception match is made.
    if (!options.chkExc && isExcepted(text, pipeline)) return std::nullopt;
    return text;
}

namespace {

void storeHeld(const ItemPipeline::HeldWord& word, ItemPipeline& pipeline) {
    pipeline.store.AddLowerCaseWord(pipeline.buffers[word.buffer], word.hash);
}

}  // namespace

void StoreHeldItems(ItemPipeline& pipeline) {
    for (int i = 0; i < pipeline.holding; ++i) {
        // Oldest first, from the ring's start, so the order of reading is kept.
        storeHeld(pipeline.held[(pipeline.oldest + i) % ItemPipeline::kHeld], pipeline);
    }
    pipeline.holding = 0;
}

namespace {

void holdWord(std::u16string_view text, ItemPipeline& pipeline) {
    constexpr int kHeld = ItemPipeline::kHeld;
    std::u16string& buffer = pipeline.buffer();
    uint32_t hash = pipeline.bufferHash;
    // The same data and size mean normalisedItemText wrote this text and its hash is known. Any
    // other text is hashed and copied into the free buffer.
    if (text.data() == buffer.data() && text.size() == buffer.size()) {
        pipeline.store.prefetchSlot(hash);
    } else {
        hash = pipeline.store.lowerCaseWordHash(text);
        buffer.assign(text);
    }
    auto& held = pipeline.held;
    // A full ring stores its oldest word first, freeing its slot and its buffer.
    if (pipeline.holding == kHeld) {
        storeHeld(held[pipeline.oldest], pipeline);
        pipeline.oldest = (pipeline.oldest + 1) % kHeld;
        --pipeline.holding;
    }
    // The word whose slot was asked for kSlotWait words ago: its record is asked for now.
    const int waited = pipeline.holding - ItemPipeline::kSlotWait;
    // Here waited is holding minus 1, so it always names the newest held word, which is the
    // previous item, whose slot was asked for one item ago.
    if (waited >= 0) {
        pipeline.store.prefetchItem(held[(pipeline.oldest + waited) % kHeld].hash);
    }
    held[(pipeline.oldest + pipeline.holding) % kHeld] = {pipeline.bufferAt, hash};
    ++pipeline.holding;
    // Held words are the last ones written, in the buffers before this one in turn: the next
    // buffer in turn is free.
    pipeline.bufferAt = (pipeline.bufferAt + 1) % (kHeld + 1);
}

}  // namespace

void ProcessItem(const word::ItemCursor& item, ItemPipeline& pipeline) {
    if (pipeline.options.chkTbl && IsInTable(item)) return;
    const std::optional<std::u16string_view> raw = item.text();
    if (!raw) return;
    std::optional<std::u16string_view> text = normalisedItemText(*raw, pipeline);
    if (!text) return;
    if (pipeline.firstForms) {
        // admit may replace the text, which then takes the direct way below, never the hold.
        text = pipeline.firstForms->admit(*text);
    } else if (pipeline.options.mode == BuildMode::Words && pipeline.options.chkReg) {
        holdWord(*text, pipeline);  // normalisedItemText lower-cased it
        return;
    }
    // Held words go first, so a directly stored item never overtakes them.
    StoreHeldItems(pipeline);
    if (pipeline.options.mode == BuildMode::Words) {
        pipeline.store.AddWord(*text);
    } else {
        pipeline.store.AddText(*text, pipeline.options.chkReg);
    }
}

}  // namespace pipeline
