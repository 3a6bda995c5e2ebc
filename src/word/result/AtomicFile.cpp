#include "word/result/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

namespace word {
namespace {

constexpr int kNameAttempts = 100;
const char* const kNotAFileReason = "Под этим именем не обычный файл (устройство или канал)";

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a path names: the target of a symbolic link, the path itself otherwise (also when
// the link dangles: then the link is replaced).
std::string resolvedTarget(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) return path;
    return resolved;
}

std::string randomSuffix() {
    static constexpr char kAlphabet[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
    std::string suffix(10, 'x');
    for (char& c : suffix) c = kAlphabet[pick(generator)];
    return suffix;
}

// A temporary file of our own in `folder`: created exclusively, so an existing name is never
// reused, with the ordinary permissions of a new file (the umask applies).
int createTemporary(const std::string& folder, std::string& tempPath) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        tempPath = folder + "/.wordsieve-" + randomSuffix() + ".tmp";
        const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Writes, flushes and closes; on failure errno tells why and the descriptor is closed.
bool fillAndClose(int fd, std::string_view bytes, const struct stat* replaced) {
    // A replaced file keeps its permissions where we may set them (we may not own it).
    if (replaced) (void)fchmod(fd, replaced->st_mode & 07777);
    bool ok = writeAll(fd, bytes) && fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    errno = error;
    return ok;
}

// Puts the finished temporary file in place under `target`.
bool publish(const std::string& tempPath, const std::string& target, ExistingFile existing) {
    if (existing == ExistingFile::Replace) return rename(tempPath.c_str(), target.c_str()) == 0;
    if (link(tempPath.c_str(), target.c_str()) == 0) {
        unlink(tempPath.c_str());
        return true;
    }
    // Some file systems (FAT, some network mounts) have no hard links: check, then rename.
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK) return false;
    if (access(target.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(tempPath.c_str(), target.c_str()) == 0;
}

bool readAll(int fd, size_t size, std::string& out) {
    out.resize(size);
    size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(fd, out.data() + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

bool writeAllAt(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put =
            pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

bool replaceContent(int fd, std::string_view bytes) {
    return writeAllAt(fd, bytes) && ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
           fsync(fd) == 0;
}

// For a writable file in a folder where no temporary file can be made: the file is rewritten
// through its own descriptor. The old content is held in memory and put back when the write
// fails part-way; room for the growth is reserved first where the file system can, so a full
// disk is mostly found before a byte is overwritten. On failure errno tells why.
bool rewriteInPlace(const std::string& target, std::string_view bytes) {
    const int fd = open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat info {};
    std::string old;
    bool ok = fstat(fd, &info) == 0;
    if (ok && !S_ISREG(info.st_mode)) {
        ok = false;
        errno = EINVAL;
    }
    ok = ok && readAll(fd, static_cast<size_t>(info.st_size), old);
    if (ok && bytes.size() > old.size()) {
        const int reserved = fallocate(fd, 0, static_cast<off_t>(old.size()),
                                       static_cast<off_t>(bytes.size() - old.size()));
        ok = reserved == 0 || (errno != ENOSPC && errno != EDQUOT && errno != EFBIG);
    }
    if (ok && !replaceContent(fd, bytes)) {
        const int error = errno;
        (void)replaceContent(fd, old);  // best effort: the old content is what the user had
        errno = error;
        ok = false;
    }
    const int error = errno;
    close(fd);
    errno = error;
    return ok;
}

void syncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);  // best effort: the file itself is already on disk
    close(fd);
}

Status fail(int error, int* errorCode, std::string reason = {}) {
    if (errorCode) *errorCode = error;
    return Status::failure(reason.empty() ? fileErrorReason(error) : std::move(reason));
}

}  // namespace

std::string fileErrorReason(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "Нет доступа к папке";
        case ENOENT:
            return "Папка не найдена";
        case ENOTDIR:
            return "Путь к файлу указан неверно";
        case EISDIR:
            return "Под этим именем уже есть папка";
        case ENOSPC:
            return "Недостаточно места на диске";
        case EDQUOT:
            return "Превышена дисковая квота";
        case EFBIG:
            return "Файл слишком велик";
        case EROFS:
            return "Диск доступен только для чтения";
        case ENAMETOOLONG:
            return "Слишком длинное имя файла";
        case EEXIST:
            return "Файл с таким именем уже есть";
        case EBUSY:
        case ETXTBSY:
            return "Файл занят другой программой";
        case EIO:
            return "Ошибка ввода-вывода";
        case EMFILE:
        case ENFILE:
            return "Открыто слишком много файлов";
        case ENOMEM:
            return "Недостаточно памяти";
        default:
            return "Ошибка записи файла (код " + std::to_string(error) + ")";
    }
}

Status writeFileAtomically(const std::string& path, std::string_view bytes, ExistingFile existing,
                           int* errorCode) {
    if (errorCode) *errorCode = 0;
    if (path.empty() || path.back() == '/') return fail(ENOENT, errorCode);
    const std::string target = resolvedTarget(path);
    const std::string folder = folderOf(target);

    struct stat current {};
    const bool exists = stat(target.c_str(), &current) == 0;
    if (exists && existing == ExistingFile::Keep) return fail(EEXIST, errorCode);
    if (exists && S_ISDIR(current.st_mode)) return fail(EISDIR, errorCode);
    // A device, a pipe or a socket would be replaced by a regular file: never.
    if (exists && !S_ISREG(current.st_mode)) return fail(EINVAL, errorCode, kNotAFileReason);
    if (exists && access(target.c_str(), W_OK) != 0) {
        const int error = errno;
        return fail(error, errorCode, error == EACCES ? "Файл защищён от записи" : "");
    }

    std::string tempPath;
    const int fd = createTemporary(folder, tempPath);
    if (fd < 0) {
        const int error = errno;
        const bool folderClosed = error == EACCES || error == EPERM;
        if (!exists || !folderClosed) return fail(error, errorCode);
        if (!rewriteInPlace(target, bytes)) return fail(errno, errorCode);
        return Status::success();
    }
    const bool replacing = exists;
    if (!fillAndClose(fd, bytes, replacing ? &current : nullptr) ||
        !publish(tempPath, target, existing)) {
        const int error = errno;
        unlink(tempPath.c_str());
        return fail(error, errorCode);
    }
    syncFolder(folder);
    return Status::success();
}

}  // namespace word
