#pragma once
// Runs a piece of a test as an ordinary user, so that file permissions hold for it. Root reads
// and writes whatever the permission bits say, and the test machines run as root: there the
// piece runs in a forked child that has handed the test's files to the unprivileged user 65534
// and dropped to that user before it starts.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

namespace testing_support {

inline constexpr uid_t kUnprivilegedUser = 65534;  // "nobody"

struct UnprivilegedRun {
    bool ran = false;    // false: `problem` tells why the piece could not run
    std::string output;  // what the piece returned
    std::string problem;
};

namespace unprivileged_detail {

// Gives `tree` and everything in it (links themselves, not what they name) to `id`.
inline bool handOver(const std::string& tree, uid_t id) {
    if (lchown(tree.c_str(), id, id) != 0) return false;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(tree, error), end; !error && it != end;
         it.increment(error)) {
        if (lchown(it->path().c_str(), id, id) != 0) return false;
    }
    return !error;
}

inline bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The child's side: hand over, drop, run, report. Never returns.
[[noreturn]] inline void runInChild(int out, const std::string& tree,
                                    const std::function<std::string()>& piece) {
    auto fail = [out](const std::string& why) {
        writeAll(out, why);
        _exit(2);
    };
    if (!handOver(tree, kUnprivilegedUser)) fail("cannot hand " + tree + " to user 65534");
    if (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedUser) != 0 ||
        setuid(kUnprivilegedUser) != 0 || geteuid() != kUnprivilegedUser) {
        fail("cannot drop to user 65534");
    }
    if (access(tree.c_str(), R_OK | W_OK | X_OK) != 0) {
        fail("user 65534 cannot reach " + tree + " (is TMPDIR under a private folder?)");
    }
    std::string output;
    try {
        output = piece();
    } catch (...) {
        fail("the piece threw");
    }
    _exit(writeAll(out, output) ? 0 : 3);
}

}  // namespace unprivileged_detail

// Runs `piece` and gives back the text it returned. As an ordinary user: in this process. As
// root: in a child process that first gives the folder `tree` and its content to user 65534,
// then drops its groups, group and user to 65534; the text comes back through a pipe, and the
// files stay owned by that user (root still removes them).
inline UnprivilegedRun runUnprivileged(const std::string& tree,
                                       const std::function<std::string()>& piece) {
    if (geteuid() != 0) return {true, piece(), {}};
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {false, {}, "no pipe"};
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return {false, {}, "cannot fork"};
    }
    if (child == 0) {
        close(pipeEnds[0]);
        unprivileged_detail::runInChild(pipeEnds[1], tree, piece);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {true, std::move(text), {}};
    if (text.empty()) text = "the child ended with status " + std::to_string(status);
    return {false, {}, std::move(text)};
}

}  // namespace testing_support
