#include "cli/TerminalHost.h"

#include <langinfo.h>
#include <locale.h>

#include <signal.h>

#include <csignal>
#include <limits>

#include "cli/TerminalText.h"

namespace cli {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

// Only a flag: the program never ends inside a handler, so every way out of a run (the stop
// dialogue, a save in progress, a conversion) still removes its temporary files and ends the
// office suite's process group.
extern "C" void onInterrupt(int) { g_interrupted = 1; }

// A message's CR breaks its lines; whatever else it holds (a file name) is escaped.
std::string withLineBreaks(std::string_view text) { return linesForTerminal(text, "\r"); }

// The separator between hours and minutes in a time format such as "%H:%M:%S" or "%T".
std::string timeSeparatorOf(std::string_view format) {
    const size_t hours = format.find("%H");
    if (hours == std::string_view::npos) return ":";
    const size_t start = hours + 2;
    const size_t next = format.find('%', start);
    if (next == std::string_view::npos || next == start) return ":";
    return std::string(format.substr(start, next - start));
}

}  // namespace

void installInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}
bool interruptRequested() { return g_interrupted != 0; }
void clearInterrupt() { g_interrupted = 0; }

pipeline::LocaleFormat environmentLocaleFormat() {
    locale_t locale = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return pipeline::LocaleFormat{".", ":"};
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    const char* time = nl_langinfo_l(T_FMT, locale);
    pipeline::LocaleFormat format{(radix != nullptr && *radix != '\0') ? std::string(radix) : ".",
                               time != nullptr ? timeSeparatorOf(time) : ":"};
    freelocale(locale);
    return format;
}

TerminalHost::TerminalHost(const CliOptions& options, std::ostream& err, bool showProgressLine,
                           pipeline::LocaleFormat locale)
    : m_options(options),
      m_err(err),
      m_progressLine(showProgressLine),
      m_locale(std::move(locale)) {}

void TerminalHost::setStopRequested(bool value) {
    m_stop = value;
    if (!value) clearInterrupt();
}

void TerminalHost::setStepText(std::string_view text) {
    m_step = text;
    redraw(true);
}

void TerminalHost::setTypeText(std::string_view text) {
    m_type = text;
    redraw(false);
}

void TerminalHost::setCountersText(std::string_view text) {
    m_counters = text;
    redraw(false);
}

void TerminalHost::setElapsedText(std::string_view text) {
    m_elapsed = text;
    redraw(false);
}

void TerminalHost::setFilesText(std::string_view text) {
    m_files = text;
    redraw(true);
}

void TerminalHost::showProgress(int32_t end, int32_t position) {
    // Called for every item: most leave the percentage as it is, which needs no division.
    if (end == m_samePercent.end && position >= m_samePercent.from && position < m_samePercent.to) {
        return;
    }
    int percent = m_percent;
    if (position == -1) {
        percent = -1;
        m_samePercent = {};
    } else if (end > 0 && position >= 0) {
        const int64_t exact = int64_t{position} * 100 / end;
        percent = static_cast<int>(exact > 100 ? 100 : exact);
        // The positions that give this percentage: from ceil(percent × end / 100) on.
        const auto firstAt = [end](int64_t p) { return (p * end + 99) / 100; };
        m_samePercent = {end, firstAt(percent),
                         percent == 100 ? std::numeric_limits<int64_t>::max() : firstAt(percent + 1)};
    }
    // The line is only worth a look at the clock when it changes.
    if (percent == m_percent) return;
    m_percent = percent;
    redraw(false);
}

void TerminalHost::redraw(bool force) {
    if (!m_progressLine) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - m_lastDraw < std::chrono::milliseconds(100)) return;
    m_lastDraw = now;
    // Back to the line's start and clear it, then the labels in one write.
    std::string line = "\r\x1b[K";
    line.append(escapedForTerminal(m_step));
    if (m_percent >= 0) line.append(" ").append(std::to_string(m_percent)).append("%");
    if (!m_type.empty()) line.append(" | ").append(m_type).append(": ").append(m_counters);
    if (!m_files.empty()) line.append(" | ").append(m_files);
    if (!m_elapsed.empty()) line.append(" | ").append(m_elapsed);
    m_err << line << std::flush;
    m_lineShown = true;
}

void TerminalHost::clearProgressLine() {
    if (!m_lineShown) return;
    m_err << "\r\x1b[K" << std::flush;
    m_lineShown = false;
}

void TerminalHost::note(std::string_view text) {
    clearProgressLine();
    m_err << escapedForTerminal(text) << '\n' << std::flush;
    redraw(true);
}

pipeline::Answer TerminalHost::ask(std::string_view text, pipeline::MessageIcon icon,
                                pipeline::MessageButtons buttons) {
    clearProgressLine();
    if (buttons == pipeline::MessageButtons::Ok) {
        m_err << withLineBreaks(text) << '\n' << std::flush;
        redraw(true);
        return pipeline::Answer::Ok;
    }
    // Without an exceptions file the user asked for a run without exceptions: no question.
    if (icon == pipeline::MessageIcon::Warning && m_options.exceptionsPath.empty()) {
        return pipeline::Answer::Yes;
    }
    const pipeline::Answer answer = m_options.yes ? pipeline::Answer::Yes : pipeline::Answer::No;
    m_err << withLineBreaks(text) << '\n'
          << (answer == pipeline::Answer::Yes ? "Ответ: Да" : "Ответ: Нет") << '\n'
          << std::flush;
    redraw(true);
    return answer;
}

}  // namespace cli
