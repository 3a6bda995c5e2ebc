// Showing the result: a new file in the user's cache folder, handed to an opener.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ResultTestSupport.h"
#include "word/result/ResultDoc.h"
#include "word/result/ShowResult.h"

namespace word {
namespace {

using testing_support::ScratchFolder;

// Sets (or, with no value, removes) an environment variable for one test.
class EnvironmentVariable {
  public:
    // Copies the old value before changing anything, because the pointer getenv returns may not
    // stay valid after setenv or unsetenv; the destructor puts back exactly this copy.
    EnvironmentVariable(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_saved = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Restores the saved value, or removes the variable if it did not exist before, so each test
    // leaves the process environment as it found it.
    ~EnvironmentVariable() {
        if (m_saved) {
            setenv(m_name, m_saved->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

  private:
    // Only the caller's pointer is kept, so the name must outlive this object; every use here
    // passes a string literal.
    const char* m_name;
    std::optional<std::string> m_saved;
};

// Each test gets a fresh scratch folder with XDG_CACHE_HOME pointed at its "cache" subfolder, so
// show() writes there and not into the real user cache.
class ShowTest : public ::testing::Test {
  protected:
    // The opener records each path it is handed in m_opened and returns openerSucceeds, so tests
    // can check both what show() tried to open and how it reports an opener that fails.
    std::unique_ptr<ResultDocument> documentOpenedBy(bool openerSucceeds) {
        auto doc = createResultDocument([this, openerSucceeds](const std::string& path) {
            m_opened.push_back(path);
            return openerSucceeds;
        });
        // A short non-ASCII text wrapped in CRLF line breaks gives the writer something real to
        // put into the document.
        doc->setText(u"\r\nслово\r\n");
        return doc;
    }

    ScratchFolder m_folder;
    // Members are built in declaration order, so m_folder exists before this initializer calls
    // m_folder.file("cache"). They are destroyed in reverse, so the variable is restored before
    // the folder is removed.
    EnvironmentVariable m_cache{"XDG_CACHE_HOME", m_folder.file("cache")};
    std::vector<std::string> m_opened;
};

TEST_F(ShowTest, WritesANewFileInTheCacheFolderAndOpensIt) {
    auto doc = documentOpenedBy(true);
    std::string first;
    std::string second;
    // Two shows in the same second get the same timestamp. The second path must still differ,
    // which the optional " (2)" in the pattern below allows for.
    const Status shown = doc->show(&first);
    ASSERT_TRUE(shown.ok) << shown.error;
    ASSERT_TRUE(doc->show(&second).ok);

    const std::string folder = m_folder.file("cache/Wordsieve");
    EXPECT_EQ(m_opened, (std::vector<std::string>{first, second}));
    EXPECT_NE(first, second);
    // rfind with position 0 returns 0 only when first begins with folder + "/", so the file lies
    // under the expected folder. The substr below then cuts off that prefix and its slash.
    ASSERT_EQ(first.rfind(folder + "/", 0), 0u) << first;
    // The pattern is the fixed name prefix, the date as YYYY-MM-DD, the time as HH-MM-SS with
    // dashes, an optional copy number and the .docx extension.
    EXPECT_TRUE(std::regex_match(first.substr(folder.size() + 1),
                                 std::regex("Словарь \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d"
                                            "( \\(2\\))?\\.docx")))
        << first;
    EXPECT_TRUE(testing_support::zipEntry(first, "word/document.xml"));
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // Masking with 0777 drops the file-type bits, so only the permission bits are compared: read,
    // write and search for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Every show leaves its document and nothing else: no temporary file of the write, whether
// the opener works or not.
TEST_F(ShowTest, CacheFolderHoldsOnlyTheShownDocuments) {
    std::string opened;
    std::string notOpened;
    ASSERT_TRUE(documentOpenedBy(true)->show(&opened).ok);
    // The opener fails here, but the document must still have been written, so both paths should
    // name files.
    EXPECT_FALSE(documentOpenedBy(false)->show(&notOpened).ok);

    const std::string folder = m_folder.file("cache/Wordsieve");
    // Directory order is unspecified, so both lists are sorted. Equality then shows that the
    // folder holds exactly the two shown files and no leftover temporary file.
    std::vector<std::string> names = m_folder.entries(folder);
    std::sort(names.begin(), names.end());
    std::vector<std::string> shown = {opened.substr(folder.size() + 1),
                                      notOpened.substr(folder.size() + 1)};
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(names, shown);
}

TEST_F(ShowTest, OpenerFailureStillTellsWhereTheFileIs) {
    std::string path;
    const Status shown = documentOpenedBy(false)->show(&path);
    EXPECT_FALSE(shown.ok);
    EXPECT_EQ(shown.error, "Не найдена программа для открытия документа");
    EXPECT_EQ(m_opened, std::vector<std::string>{path});
    EXPECT_TRUE(testing_support::zipEntry(path, "word/document.xml"));
}

TEST_F(ShowTest, UnwritableCacheFolderOpensNothing) {
    // A plain file at the "cache" path makes it impossible to create cache/Wordsieve beneath it.
    testing_support::writeWholeFile(m_folder.file("cache"), "a file where the folder should be");
    // Starting from a non-empty value checks that a failed show() clears the out-parameter instead
    // of leaving an old path behind.
    std::string path = "stale";
    const Status shown = documentOpenedBy(true)->show(&path);
    EXPECT_FALSE(shown.ok);
    EXPECT_FALSE(shown.error.empty());
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(m_opened.empty());
}

// writeShownFile is called directly with a fixed time. tm_year counts from 1900 and tm_mon from 0,
// so the 11 gives month 12 and the name 2026-12-13 14-05-09. Three writes in the same second give
// the plain name, then (2), then (3).
TEST(ShownFile, TakenNamesGetACopyNumber) {
    ScratchFolder folder;
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 13;
    when.tm_hour = 14;
    when.tm_min = 5;
    when.tm_sec = 9;
    std::vector<std::string> paths(3);
    for (std::string& path : paths) ASSERT_TRUE(writeShownFile(folder.path(), when, "x", &path).ok);
    EXPECT_EQ(paths,
              (std::vector<std::string>{folder.file("Словарь 2026-12-13 14-05-09.docx"),
                                        folder.file("Словарь 2026-12-13 14-05-09 (2).docx"),
                                        folder.file("Словарь 2026-12-13 14-05-09 (3).docx")}));
}

struct FolderCase {
    const char* name;
    // std::nullopt means the variable is unset for that case.
    std::optional<std::string> cacheHome;
    std::string expected;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class ShownFolder : public ::testing::TestWithParam<FolderCase> {};

// HOME is fixed so the fallback is predictable. Only an absolute XDG_CACHE_HOME is used; a
// relative or empty value falls back to HOME/.cache, just like an unset one.
TEST_P(ShownFolder, FollowsTheCacheHome) {
    EnvironmentVariable home("HOME", "/home/редактор");
    EnvironmentVariable cache("XDG_CACHE_HOME", GetParam().cacheHome);
    EXPECT_EQ(shownResultFolder(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShownFolder,
    ::testing::Values(FolderCase{"CacheHomeSet", "/var/cache/u", "/var/cache/u/Wordsieve"},
                      FolderCase{"RelativeCacheHomeIgnored", "cache",
                                 "/home/редактор/.cache/Wordsieve"},
                      FolderCase{"EmptyCacheHomeIgnored", "", "/home/редактор/.cache/Wordsieve"},
                      FolderCase{"NoCacheHome", std::nullopt, "/home/редактор/.cache/Wordsieve"}),
    [](const auto& info) { return std::string(info.param.name); });

// The desktop opener, with a stand-in xdg-open first on the PATH that records its argument.
struct OpenerCase {
    const char* name;
    const char* scriptEnd;  // $GATE: a pipe the test opens once the call has returned
    // wait bounds how long openWithDesktop waits for the opener to end; opened is the result it
    // must return.
    std::chrono::milliseconds wait;
    bool opened;
};

void PrintTo(const OpenerCase& c, std::ostream* os) { *os << c.name; }

class DesktopOpener : public ::testing::TestWithParam<OpenerCase> {
  protected:
    // The script resets PATH to system folders so its own commands still run even though the
    // test's PATH holds only m_bin. It writes "$1" without a trailing newline into the "argument"
    // file, then runs the case's last line.
    void installOpener(const std::string& end) {
        const std::string script = m_bin.file("xdg-open");
        testing_support::writeWholeFile(script, "#!/bin/sh\nPATH=/usr/bin:/bin\nGATE='" + m_gate +
                                                    "'\nprintf '%s' \"$1\" > '" +
                                                    m_bin.file("argument") + "'\n" + end + "\n");
        // Without execute permission, the script would not be found on PATH and run as xdg-open.
        chmod(script.c_str(), 0755);
    }

    // Lets an opener waiting at the gate end: true once it was there (so its argument is
    // written), false when it did not come within the bound.
    bool openGate(std::chrono::seconds bound) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < deadline) {
            // A non-blocking write-only open of a FIFO fails while no reader has it open, so
            // success means the script is blocked in its read at the gate. Closing the descriptor
            // gives that read end-of-file.
            const int fd = open(m_gate.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                close(fd);  // the opener reads the end of the pipe and finishes
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    ScratchFolder m_bin;
    const std::string m_gate = m_bin.file("gate");
    // PATH holds only m_bin, so the script is the only xdg-open that can be found.
    EnvironmentVariable m_path{"PATH", m_bin.path()};
};

TEST_P(DesktopOpener, PassesThePathAsItIsAndTellsTheOutcome) {
    // The FIFO must exist before the script runs, or its read from "$GATE" would fail at once
    // instead of blocking.
    ASSERT_EQ(mkfifo(m_gate.c_str(), 0600), 0);
    installOpener(GetParam().scriptEnd);
    // Shell syntax in the name would break a command line built for a shell.
    const std::string path = "/tmp/Словарь $HOME `id` 'q' \"d\"; x.docx";
    EXPECT_EQ(openWithDesktop(path, GetParam().wait), GetParam().opened);
    // The script writes its argument before it reaches the read, so once openGate succeeds the
    // argument file is complete and the script is allowed to exit.
    if (std::string(GetParam().scriptEnd).find("$GATE") != std::string::npos) {
        ASSERT_TRUE(openGate(std::chrono::seconds(60))) << "the opener never reached its gate";
    }
    EXPECT_EQ(testing_support::readWholeFile(m_bin.file("argument")), path);
}

// Openers that end are waited for, however slowly they start; one that is still running when
// the wait is over (it waits at its gate until the call has returned) counts as opened.
constexpr std::chrono::milliseconds kAsLongAsItTakes{120'000};
// exit 0 counts as opened and exit 3 as not, with a wait long enough to see each script end.
// KeepsRunning is still blocked at its gate after 10 ms, so it must count as opened.
INSTANTIATE_TEST_SUITE_P(Cases, DesktopOpener,
                         ::testing::Values(OpenerCase{"Opens", "exit 0", kAsLongAsItTakes, true},
                                           OpenerCase{"NothingToOpenWith", "exit 3",
                                                      kAsLongAsItTakes, false},
                                           OpenerCase{"KeepsRunning", "read line < \"$GATE\"",
                                                      std::chrono::milliseconds(10), true}),
                         [](const auto& info) { return std::string(info.param.name); });

// With PATH pointing at an empty folder, no xdg-open can be found, and the call must report
// failure.
TEST(DesktopOpenerMissing, IsAFailure) {
    ScratchFolder empty;
    EnvironmentVariable path("PATH", empty.path());
    EXPECT_FALSE(openWithDesktop("/tmp/x.docx"));
}

}  // namespace
}  // namespace word
