#include "pipeline/RunBuild.h"

#include <new>

#include "pipeline/DictionaryStore.h"
#include "pipeline/ExceptionList.h"
#include "pipeline/FileSystem.h"
#include "pipeline/FirstForms.h"
#include "pipeline/KeysAhead.h"
#include "pipeline/MatchFolding.h"
#include "pipeline/ProcessItem.h"
#include "pipeline/ProgressDisplay.h"
#include "pipeline/ResultWriter.h"
#include "pipeline/RunSummary.h"
#include "pipeline/TextRules.h"

namespace pipeline {
namespace {

void showError(RunHost& host, const std::string& text) {
    host.ask(text, MessageIcon::Stop, MessageButtons::Ok);
}

// What every end of a run leaves behind: both flags clear, the step label at rest, the inputs
// enabled.
void endingSteps(RunHost& host) {
    host.setStopRequested(false);
    host.setRunning(false);
    host.setStepText("Файл:");
    host.setControlsEnabled(true);
}

// The sources in box order; nullopt, after telling the user why, when the run cannot go on.
std::optional<std::vector<std::string>> checkedSources(RunHost& host) {
    std::vector<std::string> sources;
    for (std::string& box : host.sourceBoxes()) {
        if (box.empty()) continue;
        if (!isExistingFile(box)) {
            showError(host, "Не найден файл источник \r" + box);
            return std::nullopt;
        }
        sources.push_back(std::move(box));
    }
    if (sources.empty()) {
        showError(host, "Нужно задать хоть один файл источник.");
        return std::nullopt;
    }
    return sources;
}

// A result file that is one of the run's own inputs would be destroyed by the save: refused
// before anything is locked or started. True when the run may go on.
bool checkedOutput(RunHost& host, const std::string& resultPath,
                   const std::vector<std::string>& sources, const std::string& exceptionsPath) {
    if (resultPath.empty()) return true;
    for (const std::string& source : sources) {
        if (isSameFile(resultPath, source)) {
            showError(host, "Файл результата совпадает с файлом источником \r" + resultPath);
            return false;
        }
    }
    if (isSameFile(resultPath, exceptionsPath)) {
        showError(host, "Файл результата совпадает с файлом исключений \r" + resultPath);
        return false;
    }
    return true;
}

const char* const kOutOfMemory = "Недостаточно памяти для обработки документов.";

// The file names of the sources, for the headers of the table of counts.
std::vector<std::u16string> sourceNames(const std::vector<std::string>& sources) {
    std::vector<std::u16string> names;
    names.reserve(sources.size());
    for (const std::string& path : sources) names.push_back(toUtf16(fileNameOf(path)));
    return names;
}

// The exceptions as the folded items meet them.
ExceptionList foldedExceptions(ExceptionList exceptions, MatchFolding folding) {
    if (!folding.active() || exceptions.empty()) return exceptions;
    std::u16string folded;
    foldForMatch(exceptions.text(), folding, folded);
    return ExceptionList(std::move(folded));
}

// One run from the lock to the ending steps. Its members are the working values of the run;
// everything is dropped with it.
class Run {
  public:
    Run(RunHost& host, RunOptions options, std::string exceptionsPath, ExceptionList exceptions,
        std::vector<std::string> sources, std::string resultPath)
        : m_host(host),
          m_options(options),
          m_exceptionsPath(std::move(exceptionsPath)),
          m_exceptions(std::move(exceptions)),
          m_sources(std::move(sources)),
          m_resultPath(std::move(resultPath)),
          m_locale(host.localeFormat()),
          m_pipeline{options, m_exceptions, m_store} {
        m_pipeline.folding = matchFoldingOf(options);
        if (m_pipeline.folding.active()) {
            m_firstForms.emplace(m_pipeline.folding,
                                 options.mode == BuildMode::Words || options.chkReg);
            m_pipeline.firstForms = &*m_firstForms;
        }
        m_store.countPerSource(options.counts);
        if (SortsByCollation(options)) m_keysAhead.emplace();
    }

    RunOutcome execute(const StartApplication& startWord);

  private:
    enum class Walk { Finished, StopYes, StopNo };

    using ReadAhead = std::unique_ptr<word::PendingDocument>;

    Walk walkSources();
    Walk walkDocument(size_t index, ReadAhead& ahead);
    std::unique_ptr<word::Document> openSource(size_t index, ReadAhead& ahead);
    Walk openFailed(const std::string& path);
    Walk stopDialogue();
    Walk perItemTail(const word::ItemCursor& item);
    bool askStop();
    void closeDocument();
    RunOutcome stopWithNo();
    RunOutcome writeAndFinish();
    RunOutcome abandonIncompleteResult();
    RunOutcome outcomeOf(ResultFate fate) const;

    RunHost& m_host;
    const RunOptions m_options;
    const std::string m_exceptionsPath;
    const ExceptionList m_exceptions;
    const std::vector<std::string> m_sources;
    const std::string m_resultPath;
    const LocaleFormat m_locale;

    DictionaryStore m_store;
    std::optional<KeysAhead> m_keysAhead;  // after the store: it goes first
    std::optional<FirstForms> m_firstForms;
    ItemPipeline m_pipeline;
    std::unique_ptr<word::Application> m_application;
    std::unique_ptr<word::Document> m_document;
    std::optional<ProgressDisplay> m_display;
    std::chrono::system_clock::time_point m_started;
    int64_t m_startSeconds = 0;
    int32_t m_documentEnd = 0;
    int64_t m_itemsRead = 0;
    bool m_countersShown = true;  // the host shows the counters as they go
    std::u16string m_summary;
    bool m_stoppedByUser = false;  // a stop answered Yes: what was kept is the result
    int64_t m_unopened = 0;        // sources the engine could not open
    std::string m_openFailure;     // why the last source could not be opened, when known
    word::Interruption m_interruption;
};

RunOutcome Run::execute(const StartApplication& startWord) {
    m_host.setControlsEnabled(false);
    m_host.setRunning(true);

    m_started = m_host.now();
    m_startSeconds = wholeSeconds(m_started);
    m_display.emplace(m_host, m_startSeconds);
    m_countersShown = m_host.showsCounters();

    m_host.setStepText("Подключение к Word");
    if (startWord) m_application = startWord();
    if (!m_application) {
        showError(m_host, "Не удалось запустить обработку документов.");
        endingSteps(m_host);
        return RunOutcome::EngineFailed;
    }
    // A conversion by the office suite can take a while: the front end stays live, and a
    // stop ends the conversion at once.
    m_interruption = [this] {
        m_host.processEvents();
        return m_host.stopRequested();
    };
    m_application->setInterruption(m_interruption);
    m_display->ShowFilesDone(0, static_cast<int64_t>(m_sources.size()));

    // From here on a failing engine call is passed over and the run goes on.
    m_summary = u"Источники:\r\n";
    if (walkSources() == Walk::StopNo) return stopWithNo();
    return writeAndFinish();
}

Run::Walk Run::walkSources() {
    // The next source is read on another thread while this one is walked. It is taken only
    // when this one is done, so the store still sees the sources in their order. Leaving this
    // function, on any path, gives up a source read ahead and waits for its thread.
    ReadAhead ahead;
    const int64_t total = static_cast<int64_t>(m_sources.size());
    for (int64_t j = 1; j <= total; ++j) {
        m_store.setSource(static_cast<size_t>(j - 1));
        const Walk walk = walkDocument(static_cast<size_t>(j - 1), ahead);
        if (walk != Walk::Finished) return walk;
        m_display->ShowFilesDone(j, total);
    }
    return Walk::Finished;
}

// Source `index`, taken from `ahead` when it was read there; then the next source starts being
// read ahead, while this one is walked. (Starting it before this one is taken would have two
// documents parsed at once: a few percent sooner done, for half as much memory again.) A
// failure's reason is kept for openFailed.
std::unique_ptr<word::Document> Run::openSource(size_t index, ReadAhead& ahead) {
    const word::OpenOptions options{m_options.extraParts};
    const ReadAhead current = std::move(ahead);
    std::unique_ptr<word::Document> document;
    if (current) {
        document = current->take(m_interruption);
        m_openFailure = current->failure();
    } else {
        document = m_application->open(m_sources[index], options);
        m_openFailure = m_application->lastOpenFailure();
    }
    if (index + 1 < m_sources.size()) {
        word::OpenOptions aheadOptions = options;
        aheadOptions.walkedBy = modeTexts(m_options.mode).unit;
        ahead = m_application->openAhead(m_sources[index + 1], aheadOptions);
    }
    return document;
}

Run::Walk Run::walkDocument(size_t index, ReadAhead& ahead) {
    const std::string& path = m_sources[index];
    m_host.setStepText("Открытие файла ...");
    m_document = openSource(index, ahead);
    if (!m_document) return openFailed(path);
    AppendSourceLine(m_summary, path, *m_document, m_locale);

    // An end that cannot be read leaves the bar alone for this document (an end of 0 never
    // moves it).
    m_documentEnd = m_document->contentEnd().value_or(0);
    if (const std::optional<std::u16string> name = m_document->name()) {
        m_host.setStepText("Файл: " + toUtf8(*name));
    }

    const ModeTexts& texts = modeTexts(m_options.mode);
    std::unique_ptr<word::ItemCursor> items = m_document->items(texts.unit);
    m_host.setTypeText(texts.typeWord);

    m_itemsRead = 0;
    while (items && items->next()) {
        ++m_itemsRead;
        ProcessItem(*items, m_pipeline);
        if (m_keysAhead) m_keysAhead->catchUp(m_store);
        const Walk tail = perItemTail(*items);
        if (tail != Walk::Finished) return tail;
    }
    StoreHeldItems(m_pipeline);  // the document's last word, before the next one's are counted
    m_display->ShowCounters(m_itemsRead, m_store.ItemCount());
    items.reset();
    closeDocument();
    m_host.showProgress(m_documentEnd, -1);
    return Walk::Finished;
}

// A stop requested while the document was being opened (the conversion was ended for it) is
// answered as at an item; any other failure is the source's message.
Run::Walk Run::openFailed(const std::string& path) {
    if (m_host.stopRequested()) return stopDialogue();
    showError(m_host, "Ошибка при открытии \r" + path);
    if (!m_openFailure.empty()) m_host.note("Ошибка при открытии " + path + ": " + m_openFailure);
    ++m_unopened;
    return Walk::Finished;
}

Run::Walk Run::stopDialogue() {
    StoreHeldItems(m_pipeline);  // a partial result keeps every item read
    if (!askStop()) return Walk::StopNo;
    m_stoppedByUser = true;
    return Walk::StopYes;
}

Run::Walk Run::perItemTail(const word::ItemCursor& item) {
    if (m_host.stopRequested()) return stopDialogue();
    if (const std::optional<int32_t> end = item.end()) m_host.showProgress(m_documentEnd, *end);
    if (m_itemsRead % 10 == 0 && m_countersShown) {
        StoreHeldItems(m_pipeline);
        m_display->ShowCounters(m_itemsRead, m_store.ItemCount());
    }
    m_display->ShowElapsed();
    return Walk::Finished;
}

// True when the user wants the partial result. Saving asks the bare question.
bool Run::askStop() {
    const char* question = m_resultPath.empty()
                               ? "Обработка остановлена.\rПоказать частичный результат?"
                               : "Записать частичный результат?";
    return m_host.ask(question, MessageIcon::Question, MessageButtons::YesNo) == Answer::Yes;
}

void Run::closeDocument() {
    if (!m_document) return;
    m_document->close();
    m_document.reset();
}

RunOutcome Run::stopWithNo() {
    m_host.setStopRequested(false);
    m_host.setRunning(false);
    closeDocument();
    m_host.setStepText("Закрытие Word...");
    m_application->quit();
    m_application.reset();
    m_display->ResetDisplay();
    m_host.setControlsEnabled(true);
    m_host.processEvents();
    return RunOutcome::Stopped;
}

RunOutcome Run::writeAndFinish() {
    m_host.beginWritingStage();
    closeDocument();  // still open only after a stop answered Yes
    const WritingTick tick = [this] { m_display->ShowElapsed(); };
    WrittenResult result;
    const bool empty = m_store.ItemCount() == 0;
    if (empty) {
        m_host.ask("Словарь не создан.", MessageIcon::Information, MessageButtons::Ok);
    } else {
        SummaryEnd end{m_exceptionsPath, m_options, m_started, m_startSeconds,
                       m_host.now(),     0,         m_locale};
        result = WriteResultDocument(*m_application, m_host, m_store, m_summary, std::move(end),
                                     tick, sourceNames(m_sources),
                                     m_keysAhead ? &*m_keysAhead : nullptr);
        if (result.incomplete) return abandonIncompleteResult();
    }
    m_host.showProgress(m_documentEnd, -1);
    const ResultFate fate = SaveOrShowResult(m_host, *m_application, m_resultPath,
                                             std::move(result.document), tick);
    m_application.reset();
    endingSteps(m_host);
    if (empty) return m_stoppedByUser ? RunOutcome::Stopped : RunOutcome::NoDictionary;
    return outcomeOf(fate);
}

// The text could not be set or sorted: an unsorted or half-made dictionary is never passed
// on as if complete.
RunOutcome Run::abandonIncompleteResult() {
    m_host.showProgress(m_documentEnd, -1);
    showError(m_host, kOutOfMemory);
    m_application->quit();
    m_application.reset();
    endingSteps(m_host);
    return RunOutcome::OutOfMemory;
}

RunOutcome Run::outcomeOf(ResultFate fate) const {
    if (fate != ResultFate::Saved && fate != ResultFate::Shown) {
        return RunOutcome::ResultNotWritten;
    }
    if (m_stoppedByUser) return RunOutcome::Stopped;
    return m_unopened > 0 ? RunOutcome::DoneWithUnopened : RunOutcome::Done;
}

RunOutcome runFromChecks(RunHost& host, const StartApplication& startWord) {
    host.setStopRequested(false);
    std::optional<std::vector<std::string>> sources = checkedSources(host);
    if (!sources) return RunOutcome::MissingSource;

    const RunOptions options = host.options();
    const std::string exceptionsPath = host.exceptionsPath();
    std::optional<ExceptionList> exceptions = LoadExceptionList(host, exceptionsPath, options.mode);
    if (!exceptions) {
        // A run refused for want of an exceptions file ends the way an ended run does, though
        // nothing was locked; the other refusals leave the window untouched.
        if (exceptionsPath.empty()) endingSteps(host);
        return RunOutcome::Stopped;
    }

    std::optional<std::string> resultPath = host.pickResultFile();
    if (!resultPath) return RunOutcome::Stopped;
    if (!options.chkNoResult) resultPath->clear();
    if (!checkedOutput(host, *resultPath, *sources, exceptionsPath)) {
        return RunOutcome::OutputIsInput;
    }

    *exceptions = foldedExceptions(std::move(*exceptions), matchFoldingOf(options));
    Run run(host, options, exceptionsPath, std::move(*exceptions), std::move(*sources),
            std::move(*resultPath));
    return run.execute(startWord);
}

}  // namespace

RunOutcome RunBuild(RunHost& host, const StartApplication& startWord) {
    try {
        return runFromChecks(host, startWord);
    } catch (const std::bad_alloc&) {
        // A document or a dictionary too large for the memory. The run's working values are
        // gone with the unwinding, so there is room again to tell the user and return to idle.
        showError(host, kOutOfMemory);
        endingSteps(host);
        return RunOutcome::OutOfMemory;
    }
}

}  // namespace pipeline
