/*
 * Reads a whole regular file into memory, refusing anything larger than a byte limit, and gives
 * the last segment of a path. The descriptor is owned by a small wrapper, so every return path
 * closes it. The size from fstat is checked first, then the read loop grows its buffer, because
 * the file can change while it is read.
 */
#include "word/formats/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace word {
namespace {

// Closes the descriptor when it goes out of scope, so early returns release it; copying is deleted
// so it is closed only once.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

}  // namespace

Outcome<std::string> readFileBytes(const std::string& path, size_t maxBytes) {
    using Bytes = Outcome<std::string>;
    // O_NONBLOCK: opening a pipe or a device must not wait; such files are refused below.
    const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        const bool missing = errno == ENOENT || errno == ENOTDIR || errno == ELOOP;
        return Bytes::fail(missing ? ReadFailure::NotFound : ReadFailure::Unreadable,
                           "cannot open the file");
    }
    struct stat info {};
    // Directories, pipes and devices are reported as NotFound, like a failed fstat.
    if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return Bytes::fail(ReadFailure::NotFound, "no such regular file");
    }
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        return Bytes::fail(ReadFailure::TooLarge, "file over the size limit");
    }
    // The file may change while it is read: read to its end, within the limit.
    Bytes file;
    std::string& bytes = file.value;
    // One byte past the stated size, so a read that fills the buffer shows the file grew.
    bytes.resize(static_cast<size_t>(info.st_size) + 1);
    size_t filled = 0;
    while (true) {
        if (filled == bytes.size()) {
            if (bytes.size() > maxBytes) {
                return Bytes::fail(ReadFailure::TooLarge, "file over the size limit");
            }
            // Capped at maxBytes + 1 so filling it trips the check above: limit 10, size 4 grows
            // 5, 10, 11, then fails.
            bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
        }
        const ssize_t got = read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Bytes::fail(ReadFailure::Unreadable, "read error");
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    bytes.resize(filled);
    return file;
}

std::string_view fileNameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    // A path ending in a slash gives an empty name.
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace word
