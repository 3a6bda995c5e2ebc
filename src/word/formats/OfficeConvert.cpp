/*
 * Converts a document to .docx by running an office suite's command-line converter and reading
 * back the file it writes. convertToDocx makes a private temporary folder holding the suite's
 * output folder, its temporary folder and a fresh user profile. It then runs the program through
 * runWithTimeLimit, picks a .docx from the output folder and reads it with readFileBytes.
 * runWithTimeLimit spawns the program in a process group of its own, with standard streams on
 * /dev/null, and polls until the program exits, the time limit passes or an interruption is asked
 * for; then it kills the whole group. PrivateFolder's destructor removes everything when
 * convertToDocx returns.
 */
#include "word/formats/OfficeConvert.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "word/formats/FileBytes.h"

extern char** environ;

namespace word {

namespace fs = std::filesystem;

namespace {

// A folder of our own under the system's temporary folder, removed with everything in it when
// the object goes. remove_all deletes symbolic links themselves, never what they point to.
class PrivateFolder {
  public:
    // The base is TMPDIR when it is set and non-empty, otherwise /tmp. mkdtemp writes into its
    // argument, hence the mutable buffer. If it fails, m_path stays empty and made() is false.
    PrivateFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = (base && *base) ? base : "/tmp";
        pattern += "/wordsieve-convert-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) m_path = buffer.data();  // mkdtemp makes it 0700
    }
    // The error_code overload keeps remove_all from throwing out of the destructor.
    ~PrivateFolder() {
        if (m_path.empty()) return;
        std::error_code ignored;  // nothing more can be done about a folder that stays
        fs::remove_all(m_path, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool made() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }

  private:
    std::string m_path;
};

// file:// URL of an absolute path, with everything but unreserved characters and "/" escaped.
std::string fileUrl(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
                           (b >= '0' && b <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        if (plain) {
            url.push_back(c);
        } else {
            url.push_back('%');
            url.push_back(kHex[b >> 4]);
            url.push_back(kHex[b & 0xF]);
        }
    }
    return url;
}

class SpawnSettings {
  public:
    SpawnSettings() {
        // Both init calls are attempted. If either fails, ok() is false and runWithTimeLimit does
        // not spawn.
        m_ok = posix_spawn_file_actions_init(&m_actions) == 0;
        m_ok = posix_spawnattr_init(&m_attributes) == 0 && m_ok;
        if (!m_ok) return;
        // The child's stdin is /dev/null opened read-only, and its stdout and stderr are /dev/null
        // opened write-only, so it neither reads from nor writes to ours.
        for (int fd : {0, 1, 2}) {
            m_ok = m_ok && posix_spawn_file_actions_addopen(&m_actions, fd, "/dev/null",
                                                            fd == 0 ? O_RDONLY : O_WRONLY, 0) == 0;
        }
        // Its own process group, so a time-out can end the suite with all its helpers.
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        // The child starts with an empty signal mask and SIGPIPE at its default action, whatever
        // the caller has set. Process group 0 makes the child's group id equal its pid, which
        // kill(-pid) relies on.
        m_ok =
            m_ok && posix_spawnattr_setpgroup(&m_attributes, 0) == 0 &&
            posix_spawnattr_setsigmask(&m_attributes, &none) == 0 &&
            posix_spawnattr_setsigdefault(&m_attributes, &defaults) == 0 &&
            posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                        POSIX_SPAWN_SETSIGDEF) == 0;
    }
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    bool ok() const { return m_ok; }
    const posix_spawn_file_actions_t* actions() const { return &m_actions; }
    const posix_spawnattr_t* attributes() const { return &m_attributes; }

  private:
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
    bool m_ok = false;
};

enum class RunOutcome { Finished, TimedOut, Interrupted, NotStarted };

// Our environment with the temporary-folder variables pointing at `tempFolder`.
std::vector<std::string> environmentWithTemporaryFolder(const std::string& tempFolder) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text = *entry;
        const bool temporary = text.rfind("TMPDIR=", 0) == 0 || text.rfind("TMP=", 0) == 0 ||
                               text.rfind("TEMP=", 0) == 0;
        if (!temporary) entries.emplace_back(text);
    }
    for (const char* name : {"TMPDIR=", "TMP=", "TEMP="}) entries.push_back(name + tempFolder);
    return entries;
}

// The pointers point into `texts`, so they stay valid only while it lives unchanged. The trailing
// nullptr is the terminator that argv and envp require.
std::vector<char*> pointersTo(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

RunOutcome runWithTimeLimit(const std::vector<std::string>& arguments,
                            const std::string& tempFolder, const OfficeConverter& converter) {
    SpawnSettings settings;
    if (!settings.ok()) return RunOutcome::NotStarted;
    const std::vector<char*> argv = pointersTo(arguments);
    const std::vector<std::string> environment = environmentWithTemporaryFolder(tempFolder);
    const std::vector<char*> envp = pointersTo(environment);

    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], settings.actions(), settings.attributes(), argv.data(),
                     envp.data()) != 0) {
        return RunOutcome::NotStarted;
    }
    // The deadline is counted from the moment of the spawn.
    const auto deadline = std::chrono::steady_clock::now() + converter.timeLimit;
    RunOutcome outcome = RunOutcome::TimedOut;
    while (true) {
        // Seen but not reaped: until it is, the group id stays ours, so helpers the suite left
        // behind in its group can still be ended with it.
        siginfo_t info{};
        const int waited = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        // A waitid error other than EINTR, such as ECHILD, is treated as Finished and returns
        // without the group kill below.
        if (waited < 0 && errno != EINTR) return RunOutcome::Finished;
        // With WNOHANG and no exited child, waitid returns 0 and leaves the zeroed si_pid at 0,
        // which is how an exit is told from a child still running.
        if (waited == 0 && info.si_pid == pid) {
            outcome = RunOutcome::Finished;
            break;
        }
        // interrupted is an optional callable, checked once per poll round.
        if (converter.interrupted && converter.interrupted()) {
            outcome = RunOutcome::Interrupted;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        // Polling every 20 ms means a time-out or an interruption is noticed within about that
        // long.
        const timespec pause{0, 20'000'000};
        nanosleep(&pause, nullptr);
    }
    // The leader is not reaped yet, so its group id cannot have been reused.
    kill(-pid, SIGKILL);
    int status = 0;
    // Reaping is retried on EINTR. The exit status is ignored: success is judged later by whether
    // a .docx appeared.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return outcome;
}

// The first regular .docx file in `folder`, or "" when there is none.
std::string producedDocx(const std::string& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::file_status status = it->symlink_status(error);
        if (error) break;
        if (fs::is_regular_file(status) && it->path().extension() == ".docx") {
            return it->path().string();
        }
    }
    return {};
}

// Every conversion failure is reported as Unreadable, with a reason text.
Outcome<std::string> failed(std::string why) {
    return Outcome<std::string>::fail(ReadFailure::Unreadable, std::move(why));
}

}  // namespace

// Empty PATH entries are skipped rather than taken as the current folder, and the first regular
// executable soffice found wins. For PATH "/usr/bin::/opt/x", /usr/bin/soffice is checked, then
// /opt/x/soffice.
std::optional<std::string> findOfficeProgram() {
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    std::string_view rest = path;
    while (true) {
        const size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        if (!dir.empty()) {
            std::string candidate = std::string(dir) + "/soffice";
            struct stat info {};
            if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

Outcome<std::string> convertToDocx(const std::string& path, const OfficeConverter& converter) {
    if (converter.program.empty()) return failed("no office suite");
    std::error_code error;
    // An absolute path starts with "/", so the suite cannot take a name like "-x" for an option.
    const std::string input = fs::absolute(path, error).string();
    if (error || input.empty()) return failed("cannot make the path absolute");

    PrivateFolder folder;
    if (!folder.made()) return failed("cannot make a temporary folder");
    // Output and the suite's temporary files go to separate folders, so producedDocx looks only at
    // what the conversion wrote.
    const std::string outDir = folder.path() + "/out";
    const std::string tempDir = folder.path() + "/tmp";
    if (mkdir(outDir.c_str(), 0700) != 0 || mkdir(tempDir.c_str(), 0700) != 0) {
        return failed("cannot make a temporary folder");
    }

    // The user profile is given as a file URL inside the private folder, so each run starts fresh
    // and the profile is removed afterwards.
    const std::vector<std::string> arguments = {
        converter.program,
        "--headless",
        "--norestore",
        "-env:UserInstallation=" + fileUrl(folder.path() + "/profile"),
        "--convert-to",
        "docx",
        "--outdir",
        outDir,
        input,
    };
    // Only Finished goes on to look for output.
    switch (runWithTimeLimit(arguments, tempDir, converter)) {
        case RunOutcome::NotStarted:
            return failed("the office suite did not start");
        case RunOutcome::TimedOut:
            return failed("the office suite timed out");
        case RunOutcome::Interrupted:
            return failed("the conversion was stopped");
        case RunOutcome::Finished:
            break;
    }
    const std::string produced = producedDocx(outDir);
    if (produced.empty()) return failed("the office suite produced no .docx");
    // readFileBytes applies its default size limit, and any read failure is replaced by a fixed
    // message.
    Outcome<std::string> file = readFileBytes(produced);
    if (!file.ok()) return failed("cannot read the converted file");
    return file;
}

}  // namespace word
