#include "pipeline/ResultWriter.h"

#include <algorithm>

#include "pipeline/TextRules.h"
#include "word/result/ParagraphSort.h"

namespace pipeline {
namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";
// Items drained between two ticks: often enough for a clock of seconds, rare enough to cost
// nothing per item.
constexpr int64_t kItemsPerTick = 4096;

void tickIfAny(const WritingTick& tick) {
    if (tick) tick();
}

// Runs `step` through the host, which may keep its display alive meanwhile.
void longStep(RunHost& host, const WritingTick& tick, const std::function<void()>& step) {
    host.runWritingStep(step, tick ? tick : WritingTick([] {}));
}

std::u16string drainIntoBody(RunHost& host, DictionaryStore& store, const WritingTick& tick) {
    const int32_t n = store.ItemCount();
    std::u16string body;
    body.reserve(store.totalLength() + (store.size() + 1) * kLineEnd.size());
    body.append(kLineEnd);
    // A wider counter: with n at its largest, l must still be able to pass it.
    for (int64_t l = 1; l <= n; ++l) {
        body.append(store.FirstItem());
        body.append(kLineEnd);
        if (l == 1) {
            // The first removal lets go of the store's whole index, seconds for a million
            // items: a long step, so the front end stays live meanwhile.
            longStep(host, tick, [&store] { store.RemoveFirst(); });
        } else {
            store.RemoveFirst();
        }
        host.showProgress(n, static_cast<int32_t>(l));
        if (l % kItemsPerTick == 0) tickIfAny(tick);
    }
    // The texts are in the body now; their memory is better spent on the document.
    store.clear();
    return body;
}

// Item `number`'s counts as the store kept them: the total, then one per source when the store
// counted per source.
std::vector<int64_t> countsOf(const DictionaryStore& store, size_t number, size_t sources) {
    std::vector<int64_t> counts{store.occurrences(number)};
    if (!store.countsPerSource()) return counts;
    for (size_t source = 0; source < sources; ++source) {
        counts.push_back(store.sourceOccurrences(number, source));
    }
    return counts;
}

// The store's items in store order, with their counts.
std::vector<word::CountTable::Row> drainIntoRows(RunHost& host, DictionaryStore& store,
                                                 size_t sources, const WritingTick& tick) {
    const int32_t n = store.ItemCount();
    std::vector<word::CountTable::Row> rows;
    rows.reserve(store.size());
    for (int64_t l = 1; l <= n; ++l) {
        rows.push_back({std::u16string(store.FirstItem()),
                        countsOf(store, store.frontNumber(), sources)});
        store.RemoveFirst();
        host.showProgress(n, static_cast<int32_t>(l));
        if (l % kItemsPerTick == 0) tickIfAny(tick);
    }
    return rows;
}

// Puts `rows` in `order`: alphabetical by the result's collation, by descending total with
// ties in first-seen order, or as they stand. A collation that fails leaves them as they stand.
void orderRows(std::vector<word::CountTable::Row>& rows, ItemOrder order) {
    if (order == ItemOrder::Frequency) {
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            const int64_t totalA = a.counts.empty() ? 0 : a.counts[0];
            const int64_t totalB = b.counts.empty() ? 0 : b.counts[0];
            return totalA > totalB;
        });
    } else if (order == ItemOrder::Alphabetical) {
        std::vector<std::u16string> texts;
        texts.reserve(rows.size());
        for (const auto& row : rows) texts.push_back(row.item);
        const std::optional<std::vector<size_t>> positions = word::collationOrder(texts);
        if (!positions) return;
        std::vector<word::CountTable::Row> sorted;
        sorted.reserve(rows.size());
        for (size_t position : *positions) sorted.push_back(std::move(rows[position]));
        rows.swap(sorted);
    }
}

word::CountTable countTable(std::vector<word::CountTable::Row> rows, BuildMode mode,
                            const std::vector<std::u16string>& sourceNames) {
    word::CountTable table;
    table.headers.push_back(toUtf16(itemColumnHeader(mode)));
    table.headers.push_back(u"Всего");
    for (const std::u16string& name : sourceNames) table.headers.push_back(name);
    table.rows = std::move(rows);
    return table;
}

std::u16string bodyOf(const std::vector<word::CountTable::Row>& rows) {
    std::u16string body(kLineEnd);
    for (const auto& row : rows) {
        body += row.item;
        body += kLineEnd;
    }
    return body;
}

// The writing when an order or the counts are asked for: the items are ordered here. False
// when the document could not take them.
bool writeOrdered(word::ResultDocument* document, RunHost& host, DictionaryStore& store,
                  const SummaryEnd& end, const std::vector<std::u16string>& sourceNames,
                  const WritingTick& tick) {
    std::vector<word::CountTable::Row> rows =
        drainIntoRows(host, store, sourceNames.size(), tick);
    host.showProgress(end.itemCount > 0 ? static_cast<int32_t>(end.itemCount) : 0, -1);
    const ItemOrder order = effectiveOrder(end.options);
    if (order != ItemOrder::FirstSeen) host.setStepText("Сортировка словаря...");
    longStep(host, tick, [&] { orderRows(rows, order); });
    if (!document) return true;
    bool made = false;
    longStep(host, tick, [&] {
        if (end.options.counts) {
            made = document->setText(kLineEnd) &&
                   document->setCountTable(countTable(std::move(rows), end.options.mode,
                                                      sourceNames));
        } else {
            made = document->takeText(bodyOf(rows));
        }
    });
    return made;
}

// Hands the document to the user; false when it could not be written at all.
bool showResult(RunHost& host, word::ResultDocument& document, const WritingTick& tick) {
    std::string shownPath;
    word::Status shown;
    longStep(host, tick, [&] { shown = document.show(&shownPath); });
    if (shown) return true;
    if (!shownPath.empty()) {
        host.ask("Не удалось открыть файл результата. Он сохранён здесь:\r" + shownPath,
                 MessageIcon::Information, MessageButtons::Ok);
        return true;
    }
    host.ask("Не удалось показать результат\r" + shown.error, MessageIcon::Stop,
             MessageButtons::Ok);
    return false;
}

}  // namespace

bool SortsByCollation(const RunOptions& options) {
    return !options.counts && options.order == ItemOrder::Default && modeTexts(options.mode).sorted;
}

WrittenResult WriteResultDocument(word::Application& application, RunHost& host,
                                  DictionaryStore& store, std::u16string& summary, SummaryEnd end,
                                  const WritingTick& tick,
                                  const std::vector<std::u16string>& sourceNames,
                                  KeysAhead* keysAhead) {
    end.itemCount = store.ItemCount();
    host.setStepText("Запись словаря в файл результата...");
    CompleteSummary(summary, end);
    WrittenResult result{application.addResultDocument()};
    word::ResultDocument* document = result.document.get();
    bool made = true;
    if (end.options.counts || end.options.order != ItemOrder::Default) {
        made = writeOrdered(document, host, store, end, sourceNames, tick);
    } else {
        // The store's texts go with the drain: the keys made of them are taken first.
        std::unique_ptr<word::CollationKeys> keys;
        if (keysAhead) longStep(host, tick, [&] { keys = keysAhead->finish(store); });
        {
            std::u16string body = drainIntoBody(host, store, tick);
            if (document) longStep(host, tick, [&] { made = document->takeText(std::move(body)); });
        }
        host.showProgress(end.itemCount > 0 ? static_cast<int32_t>(end.itemCount) : 0, -1);
        if (made && SortsByCollation(end.options)) {
            host.setStepText("Сортировка словаря...");
            if (document) {
                longStep(host, tick, [&] {
                    made = keys ? document->sortParagraphsByKeys(*keys) : document->sortParagraphs();
                    keys.reset();
                });
            }
        }
    }
    if (made && document) {
        longStep(host, tick, [&] {
            made = document->addTableAtStart() && document->insertSummary(summary);
        });
    }
    if (!made) {
        document->close();
        result.document.reset();
        result.incomplete = true;
    }
    return result;
}

ResultFate SaveOrShowResult(RunHost& host, word::Application& application,
                            const std::string& resultPath,
                            std::unique_ptr<word::ResultDocument> document,
                            const WritingTick& tick) {
    if (resultPath.empty()) {
        if (!document) {
            application.quit();
            return ResultFate::NoDocument;
        }
        return showResult(host, *document, tick) ? ResultFate::Shown : ResultFate::NotWritten;
    }

    ResultFate fate = ResultFate::NoDocument;
    host.setStepText("Сохранение файла словаря...");
    if (document) {
        word::Status saved;
        longStep(host, tick, [&] { saved = document->saveAs(resultPath); });
        if (saved) {
            fate = ResultFate::Saved;
            document->close();
        } else {
            host.ask("Не удалось сохранить файл результата\r" + resultPath + "\r" + saved.error,
                     MessageIcon::Stop, MessageButtons::Ok);
            showResult(host, *document, tick);
            fate = ResultFate::NotWritten;
        }
    }
    host.setStepText("Закрытие Word...");
    application.quit();
    return fate;
}

}  // namespace pipeline
