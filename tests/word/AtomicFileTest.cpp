// Saving atomically: a failure leaves an existing file as it was and no temporary file behind;
// a success replaces the file whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "ResultTestSupport.h"
#include "support/Unprivileged.h"
#include "word/result/AtomicFile.h"
#include "word/result/ResultDoc.h"

namespace word {
namespace {

using testing_support::ScratchFolder;

// These bytes are written into pre-existing files, and comparing against them later proves a file
// was left untouched.
const std::string kOldBytes = "old contents";

std::unique_ptr<ResultDocument> smallDocument() {
    auto doc = createResultDocument({});
    doc->setText(u"\r\nслово\r\n");
    return doc;
}

// A saved result counts as a .docx when its zip archive holds the entry word/document.xml.
bool isDocx(const std::string& path) {
    return testing_support::zipEntry(path, "word/document.xml").has_value();
}

// name becomes the instance's test name through the generator lambda and PrintTo, and reason is
// the exact error text the save must return.
struct FailureCase {
    const char* name;
    // Prepares the scratch folder and returns the path to save under.
    std::function<std::string(const ScratchFolder&)> prepare;
    const char* reason;
};

// PrintTo makes gtest print only the case name for a parameter instead of its raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class SaveFailure : public ::testing::TestWithParam<FailureCase> {};

// Saved as an ordinary user: root would write through the permission bits.
TEST_P(SaveFailure, LeavesEverythingAsItWas) {
    ScratchFolder folder;
    // prepare runs as the test's own user, possibly root, before runUnprivileged hands the folder
    // to user 65534.
    const std::string path = GetParam().prepare(folder);

    const testing_support::UnprivilegedRun saved =
        testing_support::runUnprivileged(folder.path(), [&path] {
            const Status status = smallDocument()->saveAs(path);
            // A successful save returns "(saved)", which equals none of the reasons, so a save
            // that succeeds fails the comparison.
            return status.ok ? std::string("(saved)") : status.error;
        });

    ASSERT_TRUE(saved.ran) << saved.problem;
    EXPECT_EQ(saved.output, GetParam().reason);
    for (const std::string& folderPath : {folder.path(), folder.file("sub")}) {
        for (const std::string& name : folder.entries(folderPath)) {
            EXPECT_EQ(name.find(".wordsieve-"), std::string::npos) << "temporary file left";
        }
    }
    // The old contents are checked only where a regular file exists, because cases such as
    // MissingFolder have nothing at the path.
    if (std::filesystem::is_regular_file(path)) {
        EXPECT_TRUE(testing_support::readWholeFile(path) == kOldBytes)
            << "the old file was replaced";
    }
}

// The file is created and its mode set before the folder's mode is applied. For example,
// existingIn(f, 0500, 0600) gives a writable result.doc inside a sub folder where no new entry can
// be made.
std::string existingIn(const ScratchFolder& folder, mode_t folderMode, mode_t fileMode) {
    mkdir(folder.file("sub").c_str(), 0700);
    const std::string path = folder.file("sub/result.doc");
    testing_support::writeWholeFile(path, kOldBytes);
    chmod(path.c_str(), fileMode);
    chmod(folder.file("sub").c_str(), folderMode);
    return path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFailure,
    ::testing::Values(
        FailureCase{"MissingFolder",
                    [](const ScratchFolder& f) { return f.file("missing/result.doc"); },
                    "Папка не найдена"},
        FailureCase{"FolderIsAFile",
                    [](const ScratchFolder& f) {
                        testing_support::writeWholeFile(f.file("sub"), kOldBytes);
                        return f.file("sub/result.doc");
                    },
                    "Путь к файлу указан неверно"},
        FailureCase{"NameIsAFolder",
                    [](const ScratchFolder& f) {
                        mkdir(f.file("sub").c_str(), 0700);
                        return f.file("sub");
                    },
                    "Под этим именем уже есть папка"},
        FailureCase{"NoFileName", [](const ScratchFolder& f) { return f.path() + "/"; },
                    "Папка не найдена"},
        FailureCase{"ReadOnlyFolderNewName",
                    [](const ScratchFolder& f) {
                        // In a folder with mode 0500 a new name can neither be created directly
                        // nor through a temporary file beside it, so the save must fail.
                        existingIn(f, 0500, 0600);
                        return f.file("sub/new.doc");
                    },
                    "Нет доступа к папке"},
        FailureCase{"ReadOnlyFile",
                    [](const ScratchFolder& f) { return existingIn(f, 0700, 0400); },
                    "Файл защищён от записи"}),
    [](const auto& info) { return std::string(info.param.name); });

// After the replacement the file must keep mode 0640, and only result.doc may remain in the
// folder, with no temporary file.
TEST(Save, ReplacesAnExistingFileKeepingItsPermissions) {
    ScratchFolder folder;
    const std::string path = folder.file("result.doc");
    testing_support::writeWholeFile(path, kOldBytes);
    chmod(path.c_str(), 0640);

    const Status saved = smallDocument()->saveAs(path);

    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_TRUE(isDocx(path));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"result.doc"});
}

// The link target "real.docx" is relative, so it resolves inside the link's own folder. Afterwards
// the link must still be a link and the real file must hold the docx.
TEST(Save, ThroughASymbolicLinkReplacesTheFileItNames) {
    ScratchFolder folder;
    testing_support::writeWholeFile(folder.file("real.docx"), kOldBytes);
    ASSERT_EQ(symlink("real.docx", folder.file("link.docx").c_str()), 0);

    ASSERT_TRUE(smallDocument()->saveAs(folder.file("link.docx")).ok);

    EXPECT_TRUE(isDocx(folder.file("real.docx")));
    struct stat info {};
    ASSERT_EQ(lstat(folder.file("link.docx").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// Lets a test make writes fail part-way: a file size limit with SIGXFSZ ignored turns writes
// past the limit into EFBIG errors.
class FileSizeLimit {
  public:
    // Only the soft limit is lowered; the hard limit is left as saved. This lets the destructor
    // raise the limit back even without privileges. Ignoring SIGXFSZ makes a write past the limit
    // fail with EFBIG instead of killing the process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // The limit and the signal handler are restored in the reverse order of setting them, when the
    // owning scope ends.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        signal(SIGXFSZ, m_savedHandler);
    }

  private:
    rlimit m_saved{};
    sighandler_t m_savedHandler{};
};

TEST(Save, WriteFailingPartWayKeepsTheOldFile) {
    ScratchFolder folder;
    const std::string path = folder.file("result.doc");
    testing_support::writeWholeFile(path, kOldBytes);
    Status saved;
    {
        // The limit covers only saveAs. The block ends before the checks, so the assertions run
        // with the original limit.
        FileSizeLimit limit(64);
        saved = smallDocument()->saveAs(path);
    }
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.error, "Файл слишком велик");
    EXPECT_EQ(testing_support::readWholeFile(path), kOldBytes);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"result.doc"});
}

// A name that is not a regular file is refused and stays what it was: a regular file written
// over it would replace a device or the pipe someone reads.
struct SpecialCase {
    const char* name;
    std::function<std::string(const ScratchFolder&)> prepare;  // the path to save under
    mode_t type;                                               // of the final target
};

void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }

std::string fifoIn(const ScratchFolder& f) {
    mkfifo(f.file("pipe").c_str(), 0600);
    return f.file("pipe");
}

std::string socketIn(const ScratchFolder& f) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = f.file("socket");
    // copy stops one byte short of the end, so the zero-initialised last byte of sun_path stays as
    // the terminator.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(fd);
    return path;
}

class NotARegularFile : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(NotARegularFile, IsRefusedAndLeftAlone) {
    ScratchFolder folder;
    const std::string path = GetParam().prepare(folder);
    // The listing is taken after prepare, so the FIFO, link or socket itself is part of it, and
    // the save may add or remove nothing.
    const std::vector<std::string> before = folder.entries();

    const Status saved = smallDocument()->saveAs(path);

    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.error, "Под этим именем не обычный файл (устройство или канал)");
    struct stat info {};
    // stat follows the link, so LinkToFifo compares the FIFO's type and not the link's.
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IFMT, GetParam().type);
    EXPECT_EQ(folder.entries(), before) << "nothing made or left beside it";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotARegularFile,
    ::testing::Values(SpecialCase{"Fifo", fifoIn, S_IFIFO},
                      SpecialCase{"LinkToFifo",
                                  [](const ScratchFolder& f) {
                                      // The link's target is the absolute path that fifoIn
                                      // returns.
                                      symlink(fifoIn(f).c_str(), f.file("link").c_str());
                                      return f.file("link");
                                  },
                                  S_IFIFO},
                      SpecialCase{"Socket", socketIn, S_IFSOCK}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Save, WritableFileInAReadOnlyFolderIsRewrittenInPlace) {
    ScratchFolder folder;
    const std::string path = existingIn(folder, 0700, 0640);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    const testing_support::UnprivilegedRun saving =
        testing_support::runUnprivileged(folder.path(), [&] {
            // The folder becomes read-only only inside the piece, after the files belong to the
            // user who runs it. From then on no temporary file can be created beside result.doc.
            chmod(folder.file("sub").c_str(), 0500);
            const Status saved = smallDocument()->saveAs(path);
            return saved.ok ? std::string("saved") : saved.error;
        });

    ASSERT_TRUE(saving.ran) << saving.problem;
    ASSERT_EQ(saving.output, "saved");
    EXPECT_TRUE(isDocx(path));
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // An unchanged inode number shows the file was rewritten in place and not replaced by a
    // rename.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, rewritten";
    EXPECT_EQ(after.st_mode & 0777, 0640u);
    EXPECT_EQ(folder.entries(folder.file("sub")), std::vector<std::string>{"result.doc"});
}

// In a read-only folder a failed in-place write has no temporary file to fall back on. Even so,
// the test requires the old bytes to be back afterwards.
TEST(Save, InPlaceWriteFailingPartWayPutsTheOldContentBack) {
    ScratchFolder folder;
    const std::string path = existingIn(folder, 0700, 0600);

    const testing_support::UnprivilegedRun saving =
        testing_support::runUnprivileged(folder.path(), [&] {
            chmod(folder.file("sub").c_str(), 0500);
            // The limit is set inside the piece so that it applies to whichever process does the
            // save, the child when running as root.
            FileSizeLimit limit(64);
            const Status saved = smallDocument()->saveAs(path);
            return saved.ok ? std::string("saved") : saved.error;
        });

    ASSERT_TRUE(saving.ran) << saving.problem;
    EXPECT_EQ(saving.output, "Файл слишком велик");
    EXPECT_EQ(testing_support::readWholeFile(path), kOldBytes);
    EXPECT_EQ(folder.entries(folder.file("sub")), std::vector<std::string>{"result.doc"});
}

TEST(Save, KeepModeNeverReplaces) {
    ScratchFolder folder;
    const std::string path = folder.file("shown.docx");
    testing_support::writeWholeFile(path, kOldBytes);
    int error = 0;
    // With ExistingFile::Keep an existing name is refused: the call fails and reports EEXIST
    // through the out-parameter, and the file stays as it was.
    const Status written = writeFileAtomically(path, "new", ExistingFile::Keep, &error);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(testing_support::readWholeFile(path), kOldBytes);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"shown.docx"});
}

TEST(Save, UnknownErrorsNameTheirNumber) {
    EXPECT_EQ(fileErrorReason(ENOSPC), "Недостаточно места на диске");
    // An errno value with no text of its own gets a generic message that ends with its number, as
    // in the expected string for EPROTO.
    EXPECT_EQ(fileErrorReason(EPROTO), "Ошибка записи файла (код " + std::to_string(EPROTO) + ")");
}

}  // namespace
}  // namespace word
