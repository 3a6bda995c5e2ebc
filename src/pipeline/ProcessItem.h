#pragma once
// The item pipeline: what happens to each word, sentence or paragraph a run walks. An item is
// dropped (skipped in tables, too short, a number, an exception) or handed to the store once.
//
// Nothing here allocates per item except the store's own insert of a new text: texts are
// worked on as views into the cursor's text, and lower-casing reuses the run's buffers.
//
// A lower-cased word goes to the store three items late: its hash is worked out and the store's
// index slot asked for at once; with the next item, the slot is at hand and the stored item it
// points at is asked for; two items after that, the word is stored, its memory at hand (a
// dictionary of any size is mostly out of the cache). The run stores the held words
// (StoreHeldItems) before anything looks at the store.

#include <string>

#include "pipeline/RunOptions.h"
#include "pipeline/DictionaryStore.h"
#include "pipeline/ExceptionList.h"
#include "pipeline/FirstForms.h"
#include "pipeline/MatchFolding.h"
#include "word/Contract.h"

namespace pipeline {

// What every item of one run shares.
struct ItemPipeline {
    RunOptions options;
    const ExceptionList& exceptions;  // folded by `folding` when it is active
    DictionaryStore& store;
    FirstForms* firstForms = nullptr;  // set when matching folds are on
    MatchFolding folding = {};
    std::u16string foldBuffer = {};  // the folded text for the exceptions match
    // Words are stored kHeld items late; the record of a word's slot is asked for kSlotWait
    // items after the slot.
    static constexpr int kHeld = 3;
    static constexpr int kSlotWait = 1;
    // A lower-cased word is written to one of kHeld + 1 buffers, the others holding the words
    // not stored yet: a word is held where it was written, never moved or copied.
    std::u16string buffers[kHeld + 1] = {};
    int bufferAt = 0;        // the buffer the next lower-cased word goes to
    uint32_t bufferHash = 0;  // the store's hash of the lower-cased word written there
    struct HeldWord {
        int buffer = 0;
        uint32_t hash = 0;
    };
    HeldWord held[kHeld] = {};  // a ring: held[oldest] is the oldest
    int holding = 0;
    int oldest = 0;

    std::u16string& buffer() { return buffers[bufferAt]; }
};

// Stores the words held back, if any, in their order.
void StoreHeldItems(ItemPipeline& pipeline);

// True when the item lies in a table, and also when the engine cannot tell: an item whose
// table test fails is dropped like one in a table.
bool IsInTable(const word::ItemCursor& item);

// The text that goes on to the store for `raw`, the item's text as the engine gives it, or
// nullopt when the item is dropped by the text rules (length, first character, numbers,
// exceptions). May point into `raw` or into `pipeline.buffer()`.
std::optional<std::u16string_view> normalisedItemText(std::u16string_view raw,
                                                      ItemPipeline& pipeline);

// The whole pipeline for the cursor's current item: tables, text, rules, (first forms,) store.
void ProcessItem(const word::ItemCursor& item, ItemPipeline& pipeline);

}  // namespace pipeline
