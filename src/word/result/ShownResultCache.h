#pragma once
// The shown results pile up in the cache folder, a new file each run. At start-up the oldest
// go: the newest stay, and so does any file younger than a day, any file a program holds open
// (the word processor showing it) and any the office suite has locked.

#include <chrono>
#include <cstddef>
#include <string>

namespace word {

inline constexpr size_t kKeptShownResults = 20;

// Removes from `folder` the shown results ("Словарь *.docx", regular files, links left alone)
// beyond the newest `keep` by modification time, except those modified less than `minimumAge`
// before `now`, those open in any process we may look into (/proc), and those with the office
// suite's lock file ".~lock.<name>#" beside them. Gives how many were removed; a file that
// cannot be removed stays. Nothing throws.
size_t pruneShownResults(const std::string& folder, size_t keep,
                         std::chrono::system_clock::time_point now,
                         std::chrono::seconds minimumAge = std::chrono::hours(24));

}  // namespace word
