#pragma once
// A front end for tests: inputs set by the test, answers to questions scripted in order, the
// clock moved by the test, and every call written to the shared CallLog:
//   "step:Файл:", "type:слов", "counters:10 ()", "elapsed:Прошло 0 c", "files:...",
//   "progress:1000 -1", "enabled:0", "running:1", "stopflag:0", "ask:<icon>:<text>",
//   "answer:Yes", "pick", "events", "note:<text>".

#include <chrono>
#include <deque>
#include <functional>
#include <string>

#include "CallLog.h"
#include "pipeline/RunHost.h"

namespace testing_support {

class ScriptedHost : public pipeline::RunHost {
  public:
    explicit ScriptedHost(CallLog& log) : log(log) {}

    CallLog& log;
    std::vector<std::string> boxes;
    std::string exceptions = "exceptions-not-set";
    pipeline::RunOptions runOptions;
    std::optional<std::string> resultFile = std::string();
    std::deque<pipeline::Answer> answers;  // for Yes/No questions; Yes when none is left
    bool stop = false;
    std::chrono::system_clock::time_point clock =
        std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    pipeline::LocaleFormat locale{",", ":"};
    // Called inside showProgress, as a window would process its events there.
    std::function<void(int32_t end, int32_t position)> onProgress;
    // Called inside processEvents, where a click of the window's "Отмена" would arrive.
    std::function<void()> onEvents;
    std::vector<std::string> messages;  // the texts of every ask, in order
    bool countersShown = true;          // what showsCounters answers

    std::vector<std::string> sourceBoxes() const override { return boxes; }
    std::string exceptionsPath() const override { return exceptions; }
    pipeline::RunOptions options() const override { return runOptions; }

    void setControlsEnabled(bool enabled) override {
        log.add(std::string("enabled:") + (enabled ? "1" : "0"));
    }
    bool stopRequested() const override { return stop; }
    void setStopRequested(bool value) override {
        stop = value;
        log.add(std::string("stopflag:") + (value ? "1" : "0"));
    }
    void setRunning(bool value) override { log.add(std::string("running:") + (value ? "1" : "0")); }

    void setStepText(std::string_view text) override { log.add("step:" + std::string(text)); }
    void setTypeText(std::string_view text) override { log.add("type:" + std::string(text)); }
    void setCountersText(std::string_view text) override {
        log.add("counters:" + std::string(text));
    }
    void setElapsedText(std::string_view text) override { log.add("elapsed:" + std::string(text)); }
    void setFilesText(std::string_view text) override { log.add("files:" + std::string(text)); }
    bool showsCounters() const override { return countersShown; }
    void showProgress(int32_t end, int32_t position) override {
        log.add("progress:" + std::to_string(end) + " " + std::to_string(position));
        if (onProgress) onProgress(end, position);
    }

    pipeline::Answer ask(std::string_view text, pipeline::MessageIcon icon,
                      pipeline::MessageButtons buttons) override {
        static const char* const kIcons[] = {"stop", "warning", "question", "information"};
        log.add(std::string("ask:") + kIcons[static_cast<int>(icon)] + ":" + std::string(text));
        messages.emplace_back(text);
        if (buttons == pipeline::MessageButtons::Ok) return pipeline::Answer::Ok;
        pipeline::Answer answer = pipeline::Answer::Yes;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        log.add(answer == pipeline::Answer::Yes ? "answer:Yes" : "answer:No");
        return answer;
    }
    std::optional<std::string> pickResultFile() override {
        log.add("pick");
        return resultFile;
    }
    void processEvents() override {
        log.add("events");
        if (onEvents) onEvents();
    }
    void note(std::string_view text) override { log.add("note:" + std::string(text)); }

    std::chrono::system_clock::time_point now() const override { return clock; }
    pipeline::LocaleFormat localeFormat() const override { return locale; }
};

}  // namespace testing_support
