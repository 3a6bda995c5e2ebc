#include "pipeline/ProgressDisplay.h"

#include "pipeline/ProgressBar.h"

namespace pipeline {

namespace {

// Writes the digits of n in groups of three, ending just before `end`; nothing for 0. Returns
// where they begin. The buffer must hold 27 characters (a 64-bit value, its sign and spaces).
char* writeGroupedBackwards(char* end, int64_t n) {
    char* at = end;
    uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    for (int digits = 0; magnitude != 0; ++digits) {
        if (digits > 0 && digits % 3 == 0) *--at = ' ';
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (n < 0) *--at = '-';
    return at;
}

void appendGrouped(std::string& out, int64_t n) {
    char buffer[27];
    char* begin = writeGroupedBackwards(buffer + sizeof buffer, n);
    out.append(begin, buffer + sizeof buffer);
}

// No allocation once `out` has room: the counters label is made every tenth item.
void makeCountersText(std::string& out, int64_t itemsRead, int64_t itemsKept) {
    char buffer[60];
    char* end = buffer + sizeof buffer;
    *--end = ')';
    char* begin = writeGroupedBackwards(end, itemsKept);
    *--begin = '(';
    *--begin = ' ';
    begin = writeGroupedBackwards(begin, itemsRead);
    out.assign(begin, buffer + sizeof buffer);
}

}  // namespace

std::string groupedNumber(int64_t n) {
    std::string out;
    appendGrouped(out, n);
    return out;
}

std::string countersText(int64_t itemsRead, int64_t itemsKept) {
    std::string out;
    makeCountersText(out, itemsRead, itemsKept);
    return out;
}

std::string elapsedText(int64_t seconds) { return "Прошло " + std::to_string(seconds) + " c"; }

std::string filesDoneText(int64_t done, int64_t total) {
    return "Обработано " + std::to_string(done) + " из " + std::to_string(total) + " файлов";
}

double exactSeconds(std::chrono::system_clock::time_point instant) {
    return std::chrono::duration<double>(instant.time_since_epoch()).count();
}

int64_t wholeSeconds(std::chrono::system_clock::time_point instant) {
    return static_cast<int64_t>(roundHalfEven(exactSeconds(instant)));
}

int64_t ProgressDisplay::elapsedSeconds() const { return secondsAt(m_host.now()); }

int64_t ProgressDisplay::secondsAt(std::chrono::system_clock::time_point instant) const {
    const double elapsed = exactSeconds(instant) - static_cast<double>(m_startSeconds);
    return static_cast<int64_t>(roundHalfEven(elapsed));
}

void ProgressDisplay::ShowCounters(int64_t itemsRead, int64_t itemsKept) {
    const std::pair<int64_t, int64_t> counters{itemsRead, itemsKept};
    if (m_shownCounters == counters) return;
    makeCountersText(m_countersText, itemsRead, itemsKept);
    m_host.setCountersText(m_countersText);
    m_shownCounters = counters;
}

void ProgressDisplay::ShowElapsed() {
    if (++m_callsSinceClock < m_callsPerClock) return;
    m_callsSinceClock = 0;
    const std::chrono::system_clock::time_point now = m_host.now();
    paceClockReads(now);
    // Same number, same text: the label is left alone without making the text.
    const int64_t seconds = secondsAt(now);
    if (m_shownSeconds == seconds) return;
    m_host.setElapsedText(elapsedText(seconds));
    m_shownSeconds = seconds;
}

void ProgressDisplay::paceClockReads(std::chrono::system_clock::time_point now) {
    // The label changes once a second, items come by the million: the clock is read every
    // m_callsPerClock calls, that number doubling while reads come less than 2 ms apart and
    // halving when they come more than 10 ms apart. The label so turns a few milliseconds
    // after the second at most, and with items slower than 2 ms each it is read every time.
    using std::chrono::milliseconds;
    constexpr int64_t kMostCallsPerClock = 4096;
    const auto sinceLastRead = now - m_lastClockRead;
    m_lastClockRead = now;
    if (sinceLastRead < milliseconds(2)) {
        if (m_callsPerClock < kMostCallsPerClock) m_callsPerClock *= 2;
    } else if (sinceLastRead > milliseconds(10) && m_callsPerClock > 1) {
        m_callsPerClock /= 2;
    }
}

void ProgressDisplay::ShowFilesDone(int64_t done, int64_t total) {
    m_host.setFilesText(filesDoneText(done, total));
}

void ProgressDisplay::ResetDisplay() {
    m_host.setStepText("Файл:");
    m_host.setFilesText("Обработано 0");
    m_host.setElapsedText("Прошло 0");
    m_shownSeconds.reset();
    m_callsPerClock = 1;
    m_callsSinceClock = 0;
    m_host.setCountersText("0 (0)");
    m_shownCounters.reset();
    m_host.showProgress(0, -1);
}

}  // namespace pipeline
