/*
 * Answers the run's file questions with POSIX calls: stat for existence and identity, and open
 * followed by fstat for the length. FileHandle closes the descriptor on every return.
 */
#include "pipeline/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pipeline {
namespace {

// Closes a descriptor on every path out.
class FileHandle {
  public:
    explicit FileHandle(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~FileHandle() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int fd() const { return m_fd; }

  private:
    int m_fd;
};

}  // namespace

bool isExistingFile(const std::string& path) {
    if (path.empty()) return false;
    const std::string_view name = fileNameOf(path);
    // Hidden names are turned away before the file system is asked at all.
    if (name.empty() || name.front() == '.') return false;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isSameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::optional<int64_t> openedFileLength(const std::string& path) {
    FileHandle file(path);
    if (file.fd() < 0) return std::nullopt;
    struct stat info {};
    // Asking the opened descriptor measures the very file that was opened.
    if (::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<int64_t>(info.st_size);
}

}  // namespace pipeline
