/*
 * Places a result document where the user can open it. shownResultFolder picks the cache folder,
 * and writeShownFile creates it and writes the bytes under a time-stamped name that is not taken
 * yet. openWithDesktop then hands the returned path to xdg-open. The opener is polled for a
 * limited time; if it is still running after that, a detached thread waits for it instead.
 */
#include "word/result/ShowResult.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "word/result/AtomicFile.h"

// posix_spawnp is given this variable, so xdg-open runs with the same environment as this process.
extern char** environ;

namespace word {
namespace {

// The number of names tried for one time stamp (copies 1 to 1000) before writeShownFile gives up
// with EEXIST.
constexpr int kMaxCopies = 1000;
constexpr auto kOpenerPoll = std::chrono::milliseconds(20);

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}

// Creates `folder` and its missing parents, each with `mode`; an existing folder is kept as
// it is. On failure errno tells why.
bool makeFolders(const std::string& folder, mode_t mode) {
    // Walks the path's prefixes: for "/a/b" it checks "/a", then "/a/b". The search starts at
    // index 1 so a leading slash gives no empty prefix, and the last find returns npos, whose
    // substr is the whole path.
    size_t slash = 0;
    do {
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        struct stat info {};
        // continue in a do-while still tests the condition, so an existing prefix just moves on to
        // the next one.
        if (stat(part.c_str(), &info) == 0) continue;
        // EEXIST is accepted because another process may create the same folder between stat and
        // mkdir.
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    } while (slash != std::string::npos);
    struct stat info {};
    // An existing non-folder at the full path gets through the loop via stat, so only this check
    // catches it.
    if (stat(folder.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// Waits for the opener up to `wait`; true unless it ended with a failure.
bool reapOpener(pid_t pid, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the opener still runs, so the loop sleeps and
        // polls again.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 && errno != EINTR) return true;  // reaped elsewhere; nothing to tell
        std::this_thread::sleep_for(kOpenerPoll);
    }
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to reap it: it stays a zombie until we exit, which harms nothing else.
    }
    return true;
}

}  // namespace

std::string shownResultFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/') return std::string(cache) + "/Wordsieve";
    const std::string home = homeFolder();
    if (home.empty()) return {};
    return home + "/.cache/Wordsieve";
}

std::string shownFileName(const std::tm& when, int copy) {
    char stamp[96];
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets. Copy 1 gets no suffix.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d-%02d-%02d", when.tm_year + 1900,
                  when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    std::string name = "Словарь ";
    name += stamp;
    if (copy > 1) name += " (" + std::to_string(copy) + ")";
    return name + ".docx";
}

Status writeShownFile(const std::string& folder, const std::tm& when, std::string_view bytes,
                      std::string* path) {
    if (folder.empty()) return Status::failure("Не найдена домашняя папка");
    if (!makeFolders(folder, 0700)) return Status::failure(fileErrorReason(errno));
    for (int copy = 1; copy <= kMaxCopies; ++copy) {
        const std::string candidate = folder + "/" + shownFileName(when, copy);
        int error = 0;
        Status written = writeFileAtomically(candidate, bytes, ExistingFile::Keep, &error);
        if (written) {
            if (path) *path = candidate;
            return written;
        }
        // Only a taken name (EEXIST) moves on to the next copy number; any other error is returned
        // at once.
        if (error != EEXIST) return written;
    }
    return Status::failure(fileErrorReason(EEXIST));
}

bool openWithDesktop(const std::string& path, std::chrono::milliseconds wait) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    // No terminal input for the viewer, and a session of its own so that a terminal's Ctrl+C
    // does not close it with us.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

    std::string program = "xdg-open";
    std::string argument = path;
    // argv needs non-const char pointers, so the strings are copied into locals whose data() can
    // be passed.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // pid is meaningful only when posix_spawnp returned 0, so the opener is reaped only then. The
    // spawn objects are no longer needed once posix_spawnp has returned.
    return started == 0 && reapOpener(pid, wait);
}

}  // namespace word
