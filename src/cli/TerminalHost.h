#pragma once
// The run's front end on a terminal. Messages go to stderr with their CR shown as line breaks;
// questions are answered without asking: No, or Yes with --yes (and Yes to going on without an
// exceptions file when none was given). The labels make one progress line on stderr when it is
// a terminal; an interrupt (Ctrl+C) requests a stop as the window's "Отмена" does.

#include <chrono>
#include <ostream>
#include <string>

#include "pipeline/RunHost.h"
#include "cli/CliOptions.h"

namespace cli {

// Installs the handler of SIGINT, SIGTERM and SIGHUP: each requests a stop, which the run
// answers at its next item (or at once during a conversion) with the stop dialogue, answered
// No unless --yes. The program is never ended inside the handler, so it always cleans up.
void installInterruptHandler();
bool interruptRequested();
void clearInterrupt();

// The locale's decimal and time separators, from the environment (LC_ALL, LC_NUMERIC, ...).
pipeline::LocaleFormat environmentLocaleFormat();

class TerminalHost : public pipeline::RunHost {
  public:
    TerminalHost(const CliOptions& options, std::ostream& err, bool showProgressLine,
                 pipeline::LocaleFormat locale);

    std::vector<std::string> sourceBoxes() const override { return m_options.sources; }
    std::string exceptionsPath() const override { return m_options.exceptionsPath; }
    pipeline::RunOptions options() const override { return m_options.run; }

    void setControlsEnabled(bool) override {}
    bool stopRequested() const override { return m_stop || interruptRequested(); }
    void setStopRequested(bool value) override;
    void setRunning(bool) override {}

    void setStepText(std::string_view text) override;
    void setTypeText(std::string_view text) override;
    void setCountersText(std::string_view text) override;
    bool showsCounters() const override { return m_progressLine; }
    void setElapsedText(std::string_view text) override;
    void setFilesText(std::string_view text) override;
    void showProgress(int32_t end, int32_t position) override;

    pipeline::Answer ask(std::string_view text, pipeline::MessageIcon icon,
                      pipeline::MessageButtons buttons) override;
    std::optional<std::string> pickResultFile() override { return m_options.outputPath; }
    void processEvents() override {}
    // Printed escaped, on a line of its own.
    void note(std::string_view text) override;

    std::chrono::system_clock::time_point now() const override {
        return std::chrono::system_clock::now();
    }
    pipeline::LocaleFormat localeFormat() const override { return m_locale; }

    // Clears the progress line so that what follows starts on a clean line.
    void clearProgressLine();

  private:
    void redraw(bool force);

    CliOptions m_options;
    std::ostream& m_err;
    bool m_progressLine;
    pipeline::LocaleFormat m_locale;
    bool m_stop = false;

    std::string m_step, m_type, m_counters, m_elapsed, m_files;
    int m_percent = -1;
    // The positions of a source of length `end` that show m_percent.
    struct PercentRange {
        int64_t end = -1;
        int64_t from = 0;
        int64_t to = 0;
    } m_samePercent;
    bool m_lineShown = false;
    std::chrono::steady_clock::time_point m_lastDraw{};
};

}  // namespace cli
