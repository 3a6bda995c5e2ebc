/*
 * Deletes surplus result documents from the cache folder. shownFiles lists regular files named
 * "Словарь *.docx" with their lstat data, newerFirst orders them by modification time, and
 * pruneShownResults walks those past the first `keep`. Each candidate is checked against the
 * device and inode pairs gathered from /proc, and against an office-suite lock file, before it is
 * unlinked.
 */
#include "word/result/ShownResultCache.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace word {
namespace {

struct ShownFile {
    std::string name;
    struct stat info;
};

using FileId = std::pair<dev_t, ino_t>;

bool isShownResultName(std::string_view name) {
    constexpr std::string_view kPrefix = "Словарь ";
    constexpr std::string_view kSuffix = ".docx";
    // The sizes are byte counts; the strict > requires at least one byte between prefix and
    // suffix.
    return name.size() > kPrefix.size() + kSuffix.size() && name.substr(0, kPrefix.size()) == kPrefix &&
           name.substr(name.size() - kSuffix.size()) == kSuffix;
}

template <typename Visit>
void forEachEntry(const std::string& folder, Visit visit) {
    // An unreadable folder yields no entries. The entries include "." and "..", which each caller
    // filters out.
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) visit(std::string_view(entry->d_name));
    closedir(dir);
}

std::vector<ShownFile> shownFiles(const std::string& folder) {
    std::vector<ShownFile> files;
    forEachEntry(folder, [&](std::string_view name) {
        if (!isShownResultName(name)) return;
        ShownFile file{std::string(name), {}};
        const std::string path = folder + "/" + file.name;
        // lstat does not follow links, so a link named like a result is not a regular file here
        // and is never listed.
        if (lstat(path.c_str(), &file.info) == 0 && S_ISREG(file.info.st_mode)) {
            files.push_back(std::move(file));
        }
    });
    return files;
}

bool newerFirst(const ShownFile& a, const ShownFile& b) {
    if (a.info.st_mtim.tv_sec != b.info.st_mtim.tv_sec) {
        return a.info.st_mtim.tv_sec > b.info.st_mtim.tv_sec;
    }
    if (a.info.st_mtim.tv_nsec != b.info.st_mtim.tv_nsec) {
        return a.info.st_mtim.tv_nsec > b.info.st_mtim.tv_nsec;
    }
    // Equal times fall back to the name, descending, so the order is fixed even within one second.
    return a.name > b.name;  // the names hold the time too
}

// Every file open in a process whose descriptors we may see: there is no other way to learn
// on Linux that the word processor still has a result open.
std::set<FileId> openFiles() {
    std::set<FileId> open;
    forEachEntry("/proc", [&](std::string_view pid) {
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string_view::npos) return;
        const std::string fdFolder = "/proc/" + std::string(pid) + "/fd";
        forEachEntry(fdFolder, [&](std::string_view fd) {
            struct stat info {};
            // stat follows the descriptor's link to the open file, so device and inode match the
            // result whatever path opened it. Processes whose fd folder cannot be read add
            // nothing.
            if (fd.front() != '.' && stat((fdFolder + "/" + std::string(fd)).c_str(), &info) == 0) {
                open.insert({info.st_dev, info.st_ino});
            }
        });
    });
    return open;
}

bool lockedByTheOfficeSuite(const std::string& folder, const std::string& name) {
    struct stat info {};
    return lstat((folder + "/.~lock." + name + "#").c_str(), &info) == 0;
}

}  // namespace

size_t pruneShownResults(const std::string& folder, size_t keep,
                         std::chrono::system_clock::time_point now,
                         std::chrono::seconds minimumAge) {
    if (folder.empty()) return 0;
    std::vector<ShownFile> files = shownFiles(folder);
    if (files.size() <= keep) return 0;
    std::sort(files.begin(), files.end(), newerFirst);

    // A file is too young when its modification second is after now minus minimumAge. With the
    // default of 24 hours, a file modified an hour before `now` is kept.
    const auto youngest = std::chrono::system_clock::to_time_t(now - minimumAge);
    // /proc is scanned only once something may be removed, and once for all candidates.
    const std::set<FileId> open = openFiles();
    size_t removed = 0;
    // Indices below `keep` are always kept, and each one from `keep` on is judged alone, so a
    // protected file does not spare an older one.
    for (size_t i = keep; i < files.size(); ++i) {
        const ShownFile& file = files[i];
        if (file.info.st_mtim.tv_sec > youngest) continue;
        if (open.count({file.info.st_dev, file.info.st_ino}) != 0) continue;
        if (lockedByTheOfficeSuite(folder, file.name)) continue;
        if (unlink((folder + "/" + file.name).c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace word
