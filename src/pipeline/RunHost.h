#pragma once
// Everything a run needs from its front end: the window implements it, and so does the
// command line. The run calls it on one thread; texts are UTF-8, CR (13) alone breaks lines
// inside message texts.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/RunOptions.h"

namespace pipeline {

enum class MessageIcon { Stop, Warning, Question, Information };
enum class MessageButtons { Ok, YesNo };
enum class Answer { Ok, Yes, No };

struct LocaleFormat {
    std::string decimalSeparator = ",";
    std::string timeSeparator = ":";
};

class RunHost {
public:
    virtual ~RunHost() = default;

    // The inputs, read when a run starts: the source boxes in box order (empty ones included;
    // the window has five, the command line any number), the exceptions path, the options.
    virtual std::vector<std::string> sourceBoxes() const = 0;
    virtual std::string exceptionsPath() const = 0;
    virtual RunOptions options() const = 0;

    virtual void setControlsEnabled(bool enabled) = 0;
    // The two flags: a stop requested by the user, and a run in progress.
    virtual bool stopRequested() const = 0;
    virtual void setStopRequested(bool value) = 0;
    virtual void setRunning(bool value) = 0;

    // Labels: the step label, the type label, and the three progress texts (their texts are
    // made by ProgressDisplay so every front end shows the same).
    virtual void setStepText(std::string_view text) = 0;
    virtual void setTypeText(std::string_view text) = 0;
    virtual void setCountersText(std::string_view text) = 0;
    virtual void setElapsedText(std::string_view text) = 0;
    virtual void setFilesText(std::string_view text) = 0;
    // False when nothing shows the counters label (a quiet command line): the run then gives
    // it only each document's final counts, not every tenth item's.
    virtual bool showsCounters() const { return true; }
    // The progress bar: position -1 empties it. A front end processes its pending events when
    // the bar widens, and only then (that is where a stop request arrives).
    virtual void showProgress(int32_t end, int32_t position) = 0;

    // A modal message box titled "Словарь". Yes is the default button of Yes/No boxes.
    virtual Answer ask(std::string_view text, MessageIcon icon, MessageButtons buttons) = 0;
    // The result file when the result is to be saved: nullopt when the user cancelled, an
    // empty path when the result is to be shown (the "не показывать результат" box clear).
    virtual std::optional<std::string> pickResultFile() = 0;
    virtual void processEvents() = 0;

    // A remark for a log beside the messages, such as why a source could not be opened: on
    // stderr (a terminal front end escapes what it prints there).
    virtual void note(std::string_view text);
    // The writing stage. The run calls beginWritingStage once it starts writing its result
    // (after the walk, or after a stop answered Yes); from then to the run's end it looks at no
    // stop request, so a front end may take "Отмена" and closing as nothing.
    virtual void beginWritingStage() {}
    // One long step of the writing stage (making, sorting or saving the result), which calls
    // nothing of the host's and may throw what it throws. The host runs it and returns when it
    // is done; meanwhile it may keep its display alive by calling `tick` now and then on its
    // own thread (tick updates the elapsed label through this host). By default it just runs it.
    virtual void runWritingStep(const std::function<void()>& step,
                                const std::function<void()>& tick) {
        (void)tick;
        step();
    }

    virtual std::chrono::system_clock::time_point now() const = 0;
    virtual LocaleFormat localeFormat() const = 0;
};

}  // namespace pipeline
