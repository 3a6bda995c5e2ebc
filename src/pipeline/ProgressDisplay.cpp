#include "pipeline/ProgressDisplay.h"

#include "pipeline/ProgressBar.h"

namespace pipeline {

std::string groupedNumber(int64_t n) {
    if (n == 0) return {};
    const bool negative = n < 0;
    std::string digits = std::to_string(n);
    if (negative) digits.erase(0, 1);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(' ');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

std::string countersText(int64_t itemsRead, int64_t itemsKept) {
    return groupedNumber(itemsRead) + " (" + groupedNumber(itemsKept) + ")";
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

int64_t ProgressDisplay::elapsedSeconds() const {
    const double elapsed = exactSeconds(m_host.now()) - static_cast<double>(m_startSeconds);
    return static_cast<int64_t>(roundHalfEven(elapsed));
}

void ProgressDisplay::ShowCounters(int64_t itemsRead, int64_t itemsKept) {
    const std::pair<int64_t, int64_t> counters{itemsRead, itemsKept};
    if (m_shownCounters == counters) return;
    m_host.setCountersText(countersText(itemsRead, itemsKept));
    m_shownCounters = counters;
}

void ProgressDisplay::ShowElapsed() {
    // Same number, same text: the label is left alone without making the text.
    const int64_t seconds = elapsedSeconds();
    if (m_shownSeconds == seconds) return;
    m_host.setElapsedText(elapsedText(seconds));
    m_shownSeconds = seconds;
}

void ProgressDisplay::ShowFilesDone(int64_t done, int64_t total) {
    m_host.setFilesText(filesDoneText(done, total));
}

void ProgressDisplay::ResetDisplay() {
    m_host.setStepText("Файл:");
    m_host.setFilesText("Обработано 0");
    m_host.setElapsedText("Прошло 0");
    m_shownSeconds.reset();
    m_host.setCountersText("0 (0)");
    m_shownCounters.reset();
    m_host.showProgress(0, -1);
}

}  // namespace pipeline
