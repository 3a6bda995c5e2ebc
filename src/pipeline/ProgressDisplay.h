#pragma once
// The texts of the progress labels, made here so that every front end shows the same, and the
// calls that put them on the host. Numbers are plain decimal unless grouped by groupedNumber.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "pipeline/RunHost.h"

namespace pipeline {

// The digits of n in groups of three from the right, one blank between groups; "" for 0.
std::string groupedNumber(int64_t n);
// "1 234 (56)"; "10 ()" when nothing is kept; " (5)" when nothing was read.
std::string countersText(int64_t itemsRead, int64_t itemsKept);
// "Прошло 12 c" (a Latin c).
std::string elapsedText(int64_t seconds);
// "Обработано 1 из 2 файлов".
std::string filesDoneText(int64_t done, int64_t total);

// Feeds the host's progress labels during one run.
class ProgressDisplay {
  public:
    ProgressDisplay(RunHost& host, int64_t startSeconds)
        : m_host(host), m_startSeconds(startSeconds) {}

    // These two write their label only when its text changes.
    void ShowCounters(int64_t itemsRead, int64_t itemsKept);
    void ShowElapsed();
    void ShowFilesDone(int64_t done, int64_t total);
    // After a stop answered No: every label back to its resting text, the bar empty.
    void ResetDisplay();

    // Whole seconds since the run started, rounded to the nearest (a half to even).
    int64_t elapsedSeconds() const;

  private:
    RunHost& m_host;
    int64_t m_startSeconds;
    // What this run last put on the elapsed and counters labels: the same text is not written
    // twice in a row.
    std::optional<int64_t> m_shownSeconds;
    std::optional<std::pair<int64_t, int64_t>> m_shownCounters;
};

// Seconds since the epoch of a clock reading, rounded to the nearest (a half to even).
int64_t wholeSeconds(std::chrono::system_clock::time_point instant);
double exactSeconds(std::chrono::system_clock::time_point instant);

}  // namespace pipeline
