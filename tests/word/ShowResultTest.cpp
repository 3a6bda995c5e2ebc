// Showing the result: a new file in the user's cache folder, handed to an opener.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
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
    EnvironmentVariable(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_saved = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvironmentVariable() {
        if (m_saved) {
            setenv(m_name, m_saved->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

  private:
    const char* m_name;
    std::optional<std::string> m_saved;
};

class ShowTest : public ::testing::Test {
  protected:
    std::unique_ptr<ResultDocument> documentOpenedBy(bool openerSucceeds) {
        auto doc = createResultDocument([this, openerSucceeds](const std::string& path) {
            m_opened.push_back(path);
            return openerSucceeds;
        });
        doc->setText(u"\r\nслово\r\n");
        return doc;
    }

    ScratchFolder m_folder;
    EnvironmentVariable m_cache{"XDG_CACHE_HOME", m_folder.file("cache")};
    std::vector<std::string> m_opened;
};

TEST_F(ShowTest, WritesANewFileInTheCacheFolderAndOpensIt) {
    auto doc = documentOpenedBy(true);
    std::string first;
    std::string second;
    const Status shown = doc->show(&first);
    ASSERT_TRUE(shown.ok) << shown.error;
    ASSERT_TRUE(doc->show(&second).ok);

    const std::string folder = m_folder.file("cache/Wordsieve");
    EXPECT_EQ(m_opened, (std::vector<std::string>{first, second}));
    EXPECT_NE(first, second);
    ASSERT_EQ(first.rfind(folder + "/", 0), 0u) << first;
    EXPECT_TRUE(std::regex_match(first.substr(folder.size() + 1),
                                 std::regex("Словарь \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d"
                                            "( \\(2\\))?\\.docx")))
        << first;
    EXPECT_TRUE(testing_support::zipEntry(first, "word/document.xml"));
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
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
    testing_support::writeWholeFile(m_folder.file("cache"), "a file where the folder should be");
    std::string path = "stale";
    const Status shown = documentOpenedBy(true)->show(&path);
    EXPECT_FALSE(shown.ok);
    EXPECT_FALSE(shown.error.empty());
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(m_opened.empty());
}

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
    std::optional<std::string> cacheHome;
    std::string expected;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class ShownFolder : public ::testing::TestWithParam<FolderCase> {};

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
    const char* scriptEnd;
    bool opened;
};

void PrintTo(const OpenerCase& c, std::ostream* os) { *os << c.name; }

class DesktopOpener : public ::testing::TestWithParam<OpenerCase> {
  protected:
    void installOpener(const std::string& end) {
        const std::string script = m_bin.file("xdg-open");
        testing_support::writeWholeFile(script, "#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s' \"$1\" > '" +
                                            m_bin.file("argument") + "'\n" + end + "\n");
        chmod(script.c_str(), 0755);
    }

    ScratchFolder m_bin;
    EnvironmentVariable m_path{"PATH", m_bin.path()};
};

TEST_P(DesktopOpener, PassesThePathAsItIsAndTellsTheOutcome) {
    installOpener(GetParam().scriptEnd);
    // Shell syntax in the name would break a command line built for a shell.
    const std::string path = "/tmp/Словарь $HOME `id` 'q' \"d\"; x.docx";
    EXPECT_EQ(openWithDesktop(path), GetParam().opened);
    EXPECT_EQ(testing_support::readWholeFile(m_bin.file("argument")), path);
}

INSTANTIATE_TEST_SUITE_P(Cases, DesktopOpener,
                         ::testing::Values(OpenerCase{"Opens", "exit 0", true},
                                           OpenerCase{"NothingToOpenWith", "exit 3", false},
                                           // Still running when we stop waiting: taken as opened.
                                           OpenerCase{"KeepsRunning", "sleep 3", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopOpenerMissing, IsAFailure) {
    ScratchFolder empty;
    EnvironmentVariable path("PATH", empty.path());
    EXPECT_FALSE(openWithDesktop("/tmp/x.docx"));
}

}  // namespace
}  // namespace word
