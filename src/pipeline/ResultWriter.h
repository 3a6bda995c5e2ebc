#pragma once
// The output side of a run: the store drained into a new result document that begins with the
// summary, then the document saved under the result path or shown to the user.
//
// Engine failures while writing are passed over (the next step still runs). A failed save is
// reported and the result shown instead, so nothing is lost; a failed show is reported too.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/DictionaryStore.h"
#include "pipeline/KeysAhead.h"
#include "pipeline/RunHost.h"
#include "pipeline/RunSummary.h"
#include "word/Contract.h"

namespace pipeline {

struct WrittenResult {
    std::unique_ptr<word::ResultDocument> document;  // null when the engine gave none
    // A step of the making failed (in this engine only for want of memory): the document has
    // been closed and dropped, so an unsorted or half-made dictionary is never passed on.
    bool incomplete = false;
};

// Completes `summary` with `end` (its itemCount is taken from the store here), drains the store
// into the body CR LF item CR LF ... item CR LF, and makes the document: text, sort (when the
// mode sorts), one-cell table, summary. No document when the engine gave none; the store is
// drained and cleared all the same. The long steps go through host.runWritingStep; `tick` (which
// may be empty) keeps the elapsed label going meanwhile and during the drain.
//
// With an order other than the default the items are put in that order here, and the document
// is not sorted. With counts the body is empty and the items stand in the document's table of
// counts instead, one row each, with the store's counts: the total, then one per source, headed
// by `sourceNames` (the store must then have counted per source).
//
// `keysAhead`, when given, has been keying the store's items while they were read; the document
// is sorted by those keys.
using WritingTick = std::function<void()>;
WrittenResult WriteResultDocument(word::Application& application, RunHost& host,
                                  DictionaryStore& store, std::u16string& summary, SummaryEnd end,
                                  const WritingTick& tick = {},
                                  const std::vector<std::u16string>& sourceNames = {},
                                  KeysAhead* keysAhead = nullptr);

// Whether WriteResultDocument has the document sort the items by their collation (rather than
// putting them in an order of the run's own, or leaving them unsorted).
bool SortsByCollation(const RunOptions& options);

enum class ResultFate { Saved, Shown, NotWritten, NoDocument };

// With a result path: saves and closes the document (on failure reports it and shows it
// instead), then quits the engine. Without one: shows the document, or quits the engine when
// there is none. Says what became of the result.
ResultFate SaveOrShowResult(RunHost& host, word::Application& application,
                            const std::string& resultPath,
                            std::unique_ptr<word::ResultDocument> document,
                            const WritingTick& tick = {});

}  // namespace pipeline
