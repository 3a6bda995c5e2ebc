// Shown results at start-up: the newest twenty stay, and so does every file that is young, open
// or locked by the office suite; nothing else in the folder is touched.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "ResultTestSupport.h"
#include "word/result/ShownResultCache.h"

namespace word {
namespace {

using testing_support::ScratchFolder;
using Clock = std::chrono::system_clock;

const Clock::time_point kNow = Clock::time_point(std::chrono::seconds(1'800'000'000));

// A shown result `hoursOld` hours before kNow, named after its age so the names sort apart.
std::string shown(const ScratchFolder& folder, int hoursOld) {
    const std::string name = "Словарь " + std::to_string(100000 - hoursOld) + ".docx";
    testing_support::writeWholeFile(folder.file(name), "docx");
    const auto when = Clock::to_time_t(kNow - std::chrono::hours(hoursOld));
    const timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, folder.file(name).c_str(), times, 0);
    return name;
}

bool has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(ShownResultCache, KeepsTheNewestTwentyAndWhateverIsYoungOpenOrLocked) {
    ScratchFolder folder;
    std::vector<std::string> byAge;  // newest first
    // Two from the last hours, then one a day apart from two days back.
    for (const int hours : {1, 5}) byAge.push_back(shown(folder, hours));
    for (int day = 2; day <= 24; ++day) byAge.push_back(shown(folder, day * 24));
    ASSERT_EQ(byAge.size(), 25u);
    const std::string open = byAge[21], locked = byAge[22];
    std::ifstream holding(folder.file(open));
    ASSERT_TRUE(holding.is_open());
    testing_support::writeWholeFile(folder.file(".~lock." + locked + "#"), "user");
    const std::string other = "notes.docx";
    testing_support::writeWholeFile(folder.file(other), "mine");
    symlink(folder.file(byAge[24]).c_str(), folder.file("Словарь link.docx").c_str());

    EXPECT_EQ(pruneShownResults(folder.path(), kKeptShownResults, kNow), 3u);

    const std::vector<std::string> left = folder.entries();
    for (size_t i = 0; i < 20; ++i) EXPECT_TRUE(has(left, byAge[i])) << "newest " << i;
    EXPECT_TRUE(has(left, open)) << "a file open in a program stays";
    EXPECT_TRUE(has(left, locked)) << "a file the office suite locked stays";
    EXPECT_FALSE(has(left, byAge[20]));
    EXPECT_FALSE(has(left, byAge[23]));
    EXPECT_FALSE(has(left, byAge[24]));
    EXPECT_TRUE(has(left, other));
    EXPECT_TRUE(has(left, "Словарь link.docx"));
}

TEST(ShownResultCache, NothingOlderThanADayGoesAndFewFilesStay) {
    ScratchFolder folder;
    for (int hours = 1; hours <= 23; ++hours) shown(folder, hours);
    EXPECT_EQ(pruneShownResults(folder.path(), kKeptShownResults, kNow), 0u);
    EXPECT_EQ(folder.entries().size(), 23u);
    EXPECT_EQ(pruneShownResults(folder.path() + "/missing", kKeptShownResults, kNow), 0u);
    EXPECT_EQ(pruneShownResults("", kKeptShownResults, kNow), 0u);
}

}  // namespace
}  // namespace word
