/*
 * Tests that documents are recognised by their bytes and sent to the matching reader, both from
 * memory and from files on disk, and how an external office suite is used as a last resort. A
 * hand-built zip writer and fixed byte samples feed a parameterised detection suite. A second
 * check confirms that reading through detection gives the same result as calling each reader
 * directly. File tests run in a fresh temporary folder per test and use shell scripts in place of
 * the suite. Those scripts log their arguments, children and folders, so the tests can check the
 * converter's private folders, time limit, interruption and cleanup. A final test reads a shared
 * corpus when one is present.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "ReaderTestSupport.h"
#include "support/Processes.h"
#include "support/Unprivileged.h"
#include "word/CfbFixture.h"
#include "word/Contract.h"
#include "word/formats/DocumentFile.h"
#include "word/formats/Readers.h"

namespace word {
namespace {

namespace fs = std::filesystem;
using testing_support::goneOrZombie;
using testing_support::failureName;
using testing_support::utf8;
using testing_support::wellFormed;

// A zip archive with its entries stored uncompressed, in the given order.
std::string makeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    // Bitwise CRC-32 in the reflected form the zip format stores: start from all ones, shift each
    // bit out, and invert at the end; each entry's local header and directory record must carry
    // the same value.
    auto crc32 = [](std::string_view data) {
        uint32_t crc = 0xFFFFFFFFu;
        for (const char c : data) {
            crc ^= static_cast<unsigned char>(c);
            // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is XORed in only for set bits, without a branch.
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    // Writes the low 16 bits little-endian, as zip fields are stored; higher bits are dropped.
    auto u16 = [](std::string& out, uint32_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    // Two u16 halves, low half first, give a little-endian 32-bit field.
    auto u32 = [&](std::string& out, uint32_t v) {
        u16(out, v & 0xFFFF);
        u16(out, v >> 16);
    };
    std::string zip;
    std::string directory;
    for (const auto& [name, data] : entries) {
        // Offset of this entry's local header, which its central directory record must point to;
        // it has to be taken before anything of this entry is appended.
        const auto offset = static_cast<uint32_t>(zip.size());
        const uint32_t crc = crc32(data);
        const auto size = static_cast<uint32_t>(data.size());
        const auto nameLength = static_cast<uint32_t>(name.size());
        zip += "PK\x03\x04";
        // Compression method 0 means stored, so both size fields below are simply the data length.
        u16(zip, 20), u16(zip, 0), u16(zip, 0), u16(zip, 0), u16(zip, 0x21);
        u32(zip, crc), u32(zip, size), u32(zip, size), u16(zip, nameLength), u16(zip, 0);
        zip += name + data;
        // The central directory is built alongside the entries and appended only after all data,
        // since it has to follow every local entry.
        directory += "PK\x01\x02";
        u16(directory, 20), u16(directory, 20), u16(directory, 0), u16(directory, 0);
        u16(directory, 0), u16(directory, 0x21), u32(directory, crc), u32(directory, size);
        u32(directory, size), u16(directory, nameLength), u16(directory, 0), u16(directory, 0);
        u16(directory, 0), u16(directory, 0), u32(directory, 0), u32(directory, offset);
        directory += name;
    }
    // The end record gives the entry count twice, then the directory's size and the offset where
    // it starts; the trailing zero is an empty comment length.
    const auto directoryOffset = static_cast<uint32_t>(zip.size());
    zip += directory;
    zip += "PK\x05\x06";
    u16(zip, 0), u16(zip, 0), u16(zip, static_cast<uint32_t>(entries.size()));
    u16(zip, static_cast<uint32_t>(entries.size()));
    u32(zip, static_cast<uint32_t>(directory.size())), u32(zip, directoryOffset), u16(zip, 0);
    return zip;
}

// The mimetype value that marks an OpenDocument text; the template case appends a suffix to it.
const std::string kOdtMime = "application/vnd.oasis.opendocument.text";
// The start of a WordPerfect document: a format none of our readers knows but the suite does.
const std::string kWordPerfect = std::string("\xFFWPC\x10\x00\x00\x00\x01\x0A", 10);
// An RTF sample that declares code page 1251 and gives its text only as hex-escaped bytes, so
// reading it also exercises the code page conversion.
const std::string kRtfPrivet = R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2\par})";

// One detection sample: a name for the test, the bytes, and the kind they must be taken for.
struct KindCase {
    const char* name;
    std::string bytes;
    DocumentKind kind;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class DocumentKinds : public ::testing::TestWithParam<KindCase> {};

// Only the bytes go in; no file name is involved in detection.
TEST_P(DocumentKinds, AreToldByContent) {
    EXPECT_EQ(static_cast<int>(detectDocumentKind(GetParam().bytes)),
              static_cast<int>(GetParam().kind));
}

// The cases set out the rules. A zip whose mimetype entry is the ODF text type is OpenDocument
// wherever that entry stands. Any other zip, including a spreadsheet or one too broken to parse,
// goes to the OOXML reader. RTF is recognised after a byte order mark and blank lines. A near miss
// such as {\rtx1, or plain binary, falls back to text.
const KindCase kKindCases[] = {
    {"OfficeOpenXml",
     makeZip({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", "<w:document/>"}}),
     DocumentKind::OfficeOpenXml},
    {"OpenDocumentMimeTypeFirst", makeZip({{"mimetype", kOdtMime}, {"content.xml", "<x/>"}}),
     DocumentKind::OpenDocument},
    {"OpenDocumentMimeTypeLater", makeZip({{"content.xml", "<x/>"}, {"mimetype", kOdtMime}}),
     DocumentKind::OpenDocument},
    {"OpenDocumentTemplate", makeZip({{"mimetype", kOdtMime + "-template"}}),
     DocumentKind::OpenDocument},
    {"SpreadsheetZipGoesToTheOoxmlReader",
     makeZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}}),
     DocumentKind::OfficeOpenXml},
    {"BrokenZip", "PK\x03\x04garbage", DocumentKind::OfficeOpenXml},
    {"CompoundFile", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + std::string(504, '\0'),
     DocumentKind::CompoundFile},
    {"Rtf", kRtfPrivet, DocumentKind::Rtf},
    {"RtfAfterBomAndBlankLines", "\xEF\xBB\xBF\r\n  {\\rtf1 x}", DocumentKind::Rtf},
    {"TextThatStartsLikeRtf", "{\\rtx1 x}", DocumentKind::Text},
    {"Text", "Просто текст", DocumentKind::Text},
    {"Binary", std::string("\x00\x01\x02", 3), DocumentKind::Text},
};

// The lambda turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(DocumentFile, DocumentKinds, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// readDocumentBytes must give exactly what the reader for the case's kind gives directly: the same
// failure, detail and text.
TEST(DocumentFile, EachKindGoesToItsReader) {
    // at() throws for a kind missing from this map, so every kind used in kKindCases must be
    // listed here.
    const std::map<DocumentKind, ReadResult (*)(std::string_view)> readers = {
        {DocumentKind::OfficeOpenXml, readDocx},
        {DocumentKind::OpenDocument, readOdt},
        {DocumentKind::CompoundFile, readDoc},
        {DocumentKind::Rtf, readRtf},
        {DocumentKind::Text, readTxt}};
    for (const KindCase& c : kKindCases) {
        const ReadResult viaKind = readDocumentBytes(c.bytes);
        const ReadResult direct = readers.at(c.kind)(c.bytes);
        EXPECT_EQ(viaKind.failure, direct.failure) << c.name;
        EXPECT_EQ(viaKind.detail, direct.detail) << c.name;
        // ASSERT ends the test before story is dereferenced when only one side has a story.
        ASSERT_EQ(bool(viaKind.story), bool(direct.story)) << c.name;
        if (direct.story) {
            EXPECT_EQ(viaKind.story->text, direct.story->text) << c.name;
        }
    }
}

// Fixture giving each test a fresh folder under the system temp directory, which is removed
// afterwards with everything in it.
class TempFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "wordsieve-test-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place and creates the folder for the owner only; a null
        // result fails setup.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Resolved to its real path so that paths built from m_dir match the absolute paths the
        // converter is given, as the argument test checks.
        m_dir = fs::canonical(pattern);
    }
    void TearDown() override {
        std::error_code ignored;
        // Owner rights on the folder are put back before removal in case a test changed them;
        // errors go to ignored so cleanup cannot fail a test.
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_dir, ignored);
    }

    // Writes the bytes verbatim in binary mode, replacing any existing file, and returns the full
    // path.
    std::string write(const std::string& name, std::string_view bytes) {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    // A stand-in for the office suite: a shell script with the given body.
    std::string script(const std::string& name, const std::string& body) {
        // The body runs under /bin/sh; the appended newline ends its last command.
        const std::string path = write(name, "#!/bin/sh\n" + body + "\n");
        // Sets the mode to exactly owner read, write and execute so the script can be started
        // directly.
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    // Returns a log in the folder line by line; a missing file gives an empty list.
    std::vector<std::string> lines(const std::string& name) {
        std::ifstream in(m_dir / name);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    fs::path m_dir;
};

using DocumentFileOnDisk = TempFolder;

// Each name or extension disagrees with the content on purpose: every sample must give the same
// text, so the reader is chosen by the bytes alone. A text line ends with a single \r as its mark,
// whether it had none or had CR LF.
TEST_F(DocumentFileOnDisk, ReadsByContentWhateverTheName) {
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"letter.doc", kRtfPrivet},
             {"letter.docx", kRtfPrivet},
             {"notes.doc", "Привет"},
             {"notes.rtf", "Привет\r\n"},
             {"no-extension", "\xcf\xf0\xe8\xe2\xe5\xf2"}}) {
        // No converter is given, so only the built-in readers are tried.
        const ReadResult result = readDocumentFile(write(name, bytes), std::nullopt);
        ASSERT_TRUE(result.story) << name << ": " << failureName(result.failure) << " "
                                  << result.detail;
        EXPECT_EQ(utf8(result.story->text), "Привет\r") << name;
    }
}

TEST_F(DocumentFileOnDisk, EmptyFileIsAnEmptyDocument) {
    // What the desktop's "new document" menu makes: 0 bytes under a document's name. The
    // converter must not be asked about it.
    const std::string log = (m_dir / "converter-ran").string();
    const std::string fake = script("watch-office", "touch '" + log + "'");
    for (const char* name : {"new.docx", "new.doc", "new.rtf", "new.odt", "new.txt"}) {
        // A converter is passed, but an empty file must be settled as an empty document before any
        // converter is considered.
        const ReadResult result = readDocumentFile(write(name, ""), OfficeConverter{fake});
        ASSERT_TRUE(result.story) << name << ": " << result.detail;
        // An empty document is one empty paragraph, which is just its mark.
        EXPECT_EQ(utf8(result.story->text), "\r") << name;
    }
    EXPECT_FALSE(fs::exists(log));
}

TEST_F(DocumentFileOnDisk, PackagesGoToTheirReadersWhateverTheName) {
    const std::string docx =
        makeZip({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", "<w:document/>"}});
    const std::string odt = makeZip({{"mimetype", kOdtMime}, {"content.xml", "<x/>"}});
    const std::string cfb =
        std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + std::string(1016, '\0');
    // bytes is a reference bound to the local strings above, which outlive the loop.
    const struct {
        const char* name;
        const std::string& bytes;
        ReadResult (*reader)(std::string_view);
    } cases[] = {{"package.doc", docx, readDocx},
                 {"package.rtf", odt, readOdt},
                 {"compound.docx", cfb, readDoc}};
    // Each file's extension names a different format than its content; the file path must give
    // what the content's own reader gives.
    for (const auto& c : cases) {
        const ReadResult viaFile = readDocumentFile(write(c.name, c.bytes), std::nullopt);
        const ReadResult direct = c.reader(c.bytes);
        EXPECT_EQ(viaFile.failure, direct.failure) << c.name;
        EXPECT_EQ(viaFile.detail, direct.detail) << c.name;
        EXPECT_EQ(bool(viaFile.story), bool(direct.story)) << c.name;
    }
}

TEST_F(DocumentFileOnDisk, FileFailures) {
    const std::string sparse = write("huge.doc", "");
    // truncate grows the empty file to one byte over the limit without writing any data, which
    // makes it a sparse file.
    ASSERT_EQ(truncate(sparse.c_str(), static_cast<off_t>(kMaxDocumentFileBytes) + 1), 0);
    const std::string fifo = (m_dir / "pipe.doc").string();
    // A named pipe is not a regular file; like a folder, it is expected to be refused as NotFound.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* what;
        std::string path;
        ReadFailure failure;
    } cases[] = {
        {"missing file", (m_dir / "missing.doc").string(), ReadFailure::NotFound},
        {"folder", m_dir.string(), ReadFailure::NotFound},
        {"over the size limit", sparse, ReadFailure::TooLarge},
        {"pipe", fifo, ReadFailure::NotFound},
    };
    // failureName strings are compared so that a mismatch prints readable names.
    for (const auto& c : cases) {
        const ReadResult result = readDocumentFile(c.path, std::nullopt);
        EXPECT_FALSE(result.story) << c.what;
        EXPECT_STREQ(failureName(result.failure), failureName(c.failure)) << c.what;
    }
}

// Read as an ordinary user: root reads through the permission bits.
TEST_F(DocumentFileOnDisk, UnreadableFile) {
    // With no permissions, the file is unreadable to everyone except root, which is why the read
    // is done in an unprivileged run.
    const std::string path = write("locked.doc", "text");
    fs::permissions(path, fs::perms::none);
    // Only the failure's name comes back from runUnprivileged, as text in output; when the run
    // could not happen, ran is false and problem holds the reason.
    const testing_support::UnprivilegedRun read = testing_support::runUnprivileged(
        m_dir.string(),
        [&path] { return std::string(failureName(readDocumentFile(path, std::nullopt).failure)); });
    ASSERT_TRUE(read.ran) << read.problem;
    EXPECT_EQ(read.output, "Unreadable");
}

TEST_F(DocumentFileOnDisk, ConverterGetsPrivateFoldersAndAnAbsolutePath) {
    // The suite's argument vector, one per line, then the modes of its two folders.
    const std::string log = (m_dir / "args.log").string();
    // The script writes each argument on its own line, then the octal modes of $7's parent and of
    // $7 itself, which gives ten lines in all.
    const std::string fake =
        script("fake-office", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log +
                                  "'\nstat -c %a \"$(dirname \"$7\")\" \"$7\" >> '" + log + "'");
    // A name that starts with '-' and holds a space could be taken for an option or split apart;
    // the converter must receive it as an absolute path.
    write("-odd name.doc", kWordPerfect);
    const fs::path before = fs::current_path();
    // The working folder is changed so the relative name resolves inside m_dir; it is restored
    // right after the call.
    fs::current_path(m_dir);
    const ReadResult result =
        readDocumentFile("-odd name.doc", OfficeConverter{fake, std::chrono::seconds(20)});
    fs::current_path(before);

    // The fake suite writes no .docx, so the read still fails as NotThisFormat, and the detail
    // says why.
    EXPECT_EQ(result.failure, ReadFailure::NotThisFormat);
    EXPECT_NE(result.detail.find("produced no .docx"), std::string::npos) << result.detail;
    const std::vector<std::string> args = lines("args.log");
    ASSERT_EQ(args.size(), 10u);
    // The seventh argument is the output folder; its parent is the private folder for this run,
    // which holds both the suite's profile and the output.
    const std::string outDir = args[6];
    const fs::path privateFolder = fs::path(outDir).parent_path();
    EXPECT_EQ(args[0], "--headless");
    EXPECT_EQ(args[1], "--norestore");
    EXPECT_EQ(args[2], "-env:UserInstallation=file://" + privateFolder.string() + "/profile");
    EXPECT_EQ(args[3], "--convert-to");
    EXPECT_EQ(args[4], "docx");
    EXPECT_EQ(args[5], "--outdir");
    EXPECT_EQ(outDir, privateFolder.string() + "/out");
    EXPECT_EQ(args[7], (m_dir / "-odd name.doc").string());
    // 700 means the private folder and the output folder are open to the owner alone.
    EXPECT_EQ(args[8], "700");
    EXPECT_EQ(args[9], "700");
    // After the run, the private folder and everything in it are gone.
    EXPECT_FALSE(fs::exists(privateFolder)) << privateFolder;
}

// A suite that outlives its limit is killed with the children it started. The suite first
// writes its folder and starts a child; on a busy machine it may be killed before it got that
// far, which shows nothing about the children, so the limit grows until it did.
TEST_F(DocumentFileOnDisk, ConverterPastItsTimeLimitIsKilledWithItsChildren) {
    // The script logs $7, starts a background sleep, logs that sleep's pid and waits for it, so
    // the suite outlasts any limit used here.
    const std::string log = (m_dir / "run.log").string();
    const std::string fake =
        script("slow-office", "printf '%s\\n' \"$7\" > '" + log + "'\nsleep 120 &\necho $! >> '" +
                                  log + "'\nwait");
    const std::string input = write("odd.doc", kWordPerfect);
    std::vector<std::string> run;
    // Limits tried are 0.5 s, 2 s, 8 s and 32 s; the next one, 128 s, fails the assertion. The
    // loop stops once the log has both lines, which shows the child was started before the kill.
    for (auto limit = std::chrono::milliseconds(500); run.size() < 2; limit *= 4) {
        ASSERT_LE(limit, std::chrono::seconds(40)) << "the stand-in suite never got started";
        // The old log is removed so that a line left by an earlier attempt cannot count.
        fs::remove(log);
        const ReadResult result = readDocumentFile(input, OfficeConverter{fake, limit});
        EXPECT_EQ(result.failure, ReadFailure::NotThisFormat);
        EXPECT_NE(result.detail.find("timed out"), std::string::npos) << result.detail;
        run = lines("run.log");
        if (!run.empty()) {
            // Even when the suite is killed on time, the private folder holding the output folder
            // must be removed.
            EXPECT_FALSE(fs::exists(fs::path(run[0]).parent_path()));
        }
    }
    // This is the pid the script logged for its background sleep.
    const pid_t sleeper = std::stoi(run[1]);
    bool gone = false;
    // Polls up to 500 times at 20 ms intervals, about 10 s, for the child to exit or become a
    // zombie.
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = goneOrZombie(sleeper);
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(gone) << "the suite's child " << sleeper << " still runs after 10 s";
}

TEST_F(DocumentFileOnDisk, ConversionGivenUpBeforeItStartsIsNotStarted) {
    // A document read ahead and then no longer wanted: the suite is never started for it.
    const std::string started = (m_dir / "started").string();
    // The 'started' file would exist if the suite had been run at all.
    const std::string fake = script("slow-office", "touch '" + started + "'\nsleep 120");
    const std::string input = write("odd.doc", kWordPerfect);
    OfficeConverter converter{fake, std::chrono::seconds(60)};
    // The interrupt check answers yes at once, so the conversion is abandoned before the program
    // runs, and the reader's own failure is kept.
    converter.interrupted = [] { return true; };
    const ReadResult result = readDocumentFile(input, converter);
    EXPECT_EQ(result.failure, ReadFailure::NotThisFormat);
    EXPECT_FALSE(fs::exists(started));
}

// PATH set to one folder for as long as it lives.
class PathOnly {
  public:
    // The current PATH is saved, with an unset PATH saved as an empty string, and replaced by the
    // single folder; the destructor puts the saved value back.
    explicit PathOnly(const fs::path& folder) {
        const char* saved = std::getenv("PATH");
        m_saved = saved ? saved : "";
        setenv("PATH", folder.c_str(), 1);
    }
    ~PathOnly() { setenv("PATH", m_saved.c_str(), 1); }
    // Not copyable, so exactly one object restores PATH.
    PathOnly(const PathOnly&) = delete;
    PathOnly& operator=(const PathOnly&) = delete;

  private:
    std::string m_saved;
};

TEST_F(DocumentFileOnDisk, ReadAheadConversionEndsWhenTheWaitForItIsInterrupted) {
    // The suite (found on PATH by the reading thread) would convert for two minutes; the caller
    // waiting for the document is asked, on its own thread, and stops it after a few asks.
    fs::create_directory(m_dir / "bin");
    // Named soffice so it is found by name on PATH; exec makes the sleep become the suite's own
    // process.
    script("bin/soffice", "exec /bin/sleep 120");
    const std::string input = write("odd.doc", kWordPerfect);
    // PATH stays narrowed until the end of the test, while the engine's reading thread may look it
    // up.
    const PathOnly path(m_dir / "bin");
    const std::unique_ptr<Application> engine = startApplication();
    // openAhead starts reading at once; a null pending document ends the test here.
    std::unique_ptr<PendingDocument> pending = engine->openAhead(input, {});
    ASSERT_TRUE(pending);

    const std::thread::id caller = std::this_thread::get_id();
    int asked = 0;
    bool elsewhere = false;
    const auto begun = std::chrono::steady_clock::now();
    // take runs the check while it waits, and the fifth call answers yes, which must stop the
    // conversion and leave no document. elsewhere records whether any call came from a thread
    // other than the caller's.
    const std::unique_ptr<Document> document = pending->take([&] {
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
        return ++asked == 5;
    });
    EXPECT_FALSE(document);
    EXPECT_EQ(asked, 5);
    EXPECT_FALSE(elsewhere);
    // This is far below the two-minute sleep, so the wait ended because of the interrupt and not
    // because the suite finished.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(30));
}

TEST_F(DocumentFileOnDisk, InterruptedConversionEndsWithItsGroupAndItsTemporaryFiles) {
    // The suite's temporary folder, then its helper's pid; "ready" once it is waiting.
    const std::string log = (m_dir / "run.log").string();
    const std::string ready = (m_dir / "ready").string();
    // The script records $TMPDIR, makes a folder inside it, starts a background sleep and logs its
    // pid, then touches ready and waits.
    const std::string fake = script(
        "busy-office", "printf '%s\\n' \"$TMPDIR\" > '" + log +
                           "'\nmkdir \"$TMPDIR/lu1234abcd.tmp\"\nsleep 120 &\necho $! >> '" + log +
                           "'\ntouch '" + ready + "'\nwait");
    OfficeConverter converter{fake, std::chrono::minutes(10)};
    int asked = 0;
    // Counts every ask and answers yes only once ready exists, so both log lines are written
    // before the stop.
    converter.interrupted = [&] {
        ++asked;
        return fs::exists(ready);
    };

    const Outcome<std::string> converted =
        convertToDocx(write("odd.wps", std::string("\x00\x01", 2)), converter);

    EXPECT_FALSE(converted.ok());
    EXPECT_NE(converted.detail.find("stopped"), std::string::npos) << converted.detail;
    EXPECT_GT(asked, 0);
    const std::vector<std::string> run = lines("run.log");
    ASSERT_EQ(run.size(), 2u);
    const fs::path privateFolder = fs::path(run[0]).parent_path();
    // The suite's TMPDIR is a folder named tmp inside the private folder, so its temporary files
    // are removed along with it.
    EXPECT_EQ(fs::path(run[0]).filename(), "tmp");
    // rfind with position 0 tests whether the name starts with the prefix.
    EXPECT_EQ(privateFolder.filename().string().rfind("wordsieve-convert-", 0), 0u) << run[0];
    EXPECT_FALSE(fs::exists(privateFolder)) << "the suite's temporary files went with it";
    const pid_t helper = std::stoi(run[1]);
    bool gone = false;
    // Up to 250 polls at 20 ms intervals, about 5 s.
    for (int i = 0; i < 250 && !gone; ++i) {
        gone = goneOrZombie(helper);
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(gone) << "the suite's child " << helper << " still runs";
}

TEST_F(DocumentFileOnDisk, ConvertedDocumentComesBack) {
    // Writes the output into $7, the output folder, under the input's name with .docx; those bytes
    // are what convertToDocx returns.
    const std::string fake = script("good-office", "printf 'converted' > \"$7/odd.docx\"");
    const std::string input = write("odd.wps", std::string("\x00\x01", 2));
    const Outcome<std::string> converted = convertToDocx(input, OfficeConverter{fake});
    EXPECT_TRUE(converted.ok()) << converted.detail;
    EXPECT_EQ(converted.value, "converted");
}

TEST_F(DocumentFileOnDisk, CleanupDoesNotFollowLinksTheSuiteLeft) {
    fs::create_directory(m_dir / "keep");
    const std::string kept = write("keep/precious.txt", "keep me");
    // The script leaves a link to the kept folder inside the private folder, and makes the
    // expected output a link to the kept file.
    const std::string fake = script("sly-office", "ln -s '" + (m_dir / "keep").string() +
                                                      "' \"$(dirname \"$7\")/link\"\nln -s '" +
                                                      kept + "' \"$7/odd.docx\"");
    const Outcome<std::string> converted =
        convertToDocx(write("odd.wps", std::string("\x00", 1)), OfficeConverter{fake});
    // A link standing where the output should be counts as no output.
    EXPECT_FALSE(converted.ok());
    EXPECT_NE(converted.detail.find("produced no .docx"), std::string::npos) << converted.detail;
    // Removing the private folder must delete the links themselves, not what they point to.
    EXPECT_TRUE(fs::exists(kept));
}

TEST_F(DocumentFileOnDisk, ConverterOnlyForFilesNoReaderTakes) {
    const std::string log = (m_dir / "called.log").string();
    const std::string fake = script("watch-office", "touch '" + log + "'");
    // \bin999999 announces far more binary data than follows, so the RTF reader fails with
    // Truncated; a reader failure other than not-this-format keeps the converter out.
    const std::string truncatedRtf = write("cut.doc", R"({\rtf1 a{\pict\bin999999 ab}})");
    const ReadResult result = readDocumentFile(truncatedRtf, OfficeConverter{fake});
    EXPECT_EQ(result.failure, ReadFailure::Truncated);
    EXPECT_FALSE(fs::exists(log));
}

// One unreadable sample and whether the fake suite must be started for it.
struct SuiteCase {
    const char* name;
    std::string bytes;
    bool converted;  // the suite is asked to convert the file
};

void PrintTo(const SuiteCase& c, std::ostream* os) { *os << c.name; }

// A compound file with one 600-byte stream of the given name; the stream's name alone decides
// whether the suite is asked.
std::string compoundFileWith(const char* stream) {
    return testing_support::writeCompoundFile({{stream, std::string(600, 'x')}}).bytes;
}

// Combines the temp folder fixture with a SuiteCase parameter.
class SuiteFallback : public TempFolder, public ::testing::WithParamInterface<SuiteCase> {};

// Only a word-processing format the suite knows goes to it: anything else it would import as
// plain text (junk words) or as a spreadsheet or a picture (nothing), so it stays unreadable.
TEST_P(SuiteFallback, ConvertsOnlyWordProcessingFormatsItKnows) {
    const std::string log = (m_dir / "called.log").string();
    const std::string fake = script("watch-office", "touch '" + log + "'");
    // The built-in readers cannot read any of these cases, and the fake suite writes nothing even
    // when it runs, so the failure stays NotThisFormat; only the log shows whether the suite ran.
    const ReadResult result =
        readDocumentFile(write("source.doc", GetParam().bytes), OfficeConverter{fake});
    EXPECT_FALSE(result.story);
    EXPECT_EQ(result.failure, ReadFailure::NotThisFormat) << result.detail;
    EXPECT_EQ(fs::exists(log), GetParam().converted);
}

// WordPerfect, Word2 and a compound file with a MatOST stream go to the suite; random bytes, a
// picture, a workbook and a zip without word content do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, SuiteFallback,
    ::testing::Values(
        SuiteCase{"RandomBytes", std::string("n\x16\x97\x00\xff\x03\x88\x01\xc2\x00\x10", 11),
                  false},
        SuiteCase{"Picture", std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16), false},
        SuiteCase{"Workbook", compoundFileWith("Workbook"), false},
        SuiteCase{"OtherZip", makeZip({{"xl/workbook.xml", "<workbook/>"}}), false},
        SuiteCase{"WordPerfect", kWordPerfect, true},
        SuiteCase{"Word2", std::string("\xDB\xA5\x2D\x00\x00\x00\x09\x04", 8), true},
        SuiteCase{"Works", compoundFileWith("MatOST"), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentFileOnDisk, WithoutAWorkingSuiteTheReadersAnswerStays) {
    const std::string input = write("odd.doc", kWordPerfect);
    // With no converter, the reader's answer comes back unchanged.
    const ReadResult none = readDocumentFile(input, std::nullopt);
    EXPECT_EQ(none.failure, ReadFailure::NotThisFormat);
    // A program that does not exist cannot start; the failure stays the reader's, and the detail
    // says the suite did not start.
    const ReadResult missing =
        readDocumentFile(input, OfficeConverter{(m_dir / "no-such-office").string()});
    EXPECT_EQ(missing.failure, ReadFailure::NotThisFormat);
    EXPECT_NE(missing.detail.find("did not start"), std::string::npos) << missing.detail;
}

TEST_F(DocumentFileOnDisk, SuiteIsLookedForOnPath) {
    const char* saved = std::getenv("PATH");
    const std::string savedPath = saved ? saved : "";
    fs::create_directory(m_dir / "bin");
    const std::string fake = script("bin/soffice", "exit 0");
    // A missing folder comes first on PATH, so the search has to skip it and find soffice in the
    // second folder.
    setenv("PATH", ("/nonexistent:" + (m_dir / "bin").string()).c_str(), 1);
    const std::optional<std::string> found = findOfficeProgram();
    // A PATH whose only folder does not exist yields no program.
    setenv("PATH", (m_dir / "keep-out").string().c_str(), 1);
    const std::optional<std::string> absent = findOfficeProgram();
    // PATH is restored by hand before the expectations, since they do not stop the test when they
    // fail.
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(found, fake);
    EXPECT_EQ(absent, std::nullopt);
}

// Files the office suite reads that none of our readers takes: only the suite reads them, so
// they are checked only where it is installed.
const std::set<std::string> kReadOnlyThroughTheSuite = {
    "tm__winword2_simple.doc",  // Word 2: not a compound file
};

// Every real-world file must be read or refused with a reason, encrypted ones must say so, and
// every file the office suite reads must be read too: by our readers, or, for the few listed
// above, through the suite.
TEST(DocumentFileCorpus, EveryFileGivesAStoryOrAReason) {
    // The corpus lies beside the source folder; without its manifest or its files folder, the test
    // is skipped.
    const fs::path corpus = fs::path(WORDSIEVE_SOURCE_DIR) / ".." / "shared" / "corpus";
    std::ifstream manifest(corpus / "MANIFEST.tsv");
    if (!manifest || !fs::is_directory(corpus / "files")) GTEST_SKIP() << "no corpus at " << corpus;

    std::map<std::string, bool> encrypted;
    std::string line;
    std::getline(manifest, line);  // column names
    while (std::getline(manifest, line)) {
        std::vector<std::string> columns;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) columns.push_back(field);
        // Column 0 is the file name and column 7 says yes for encrypted files; lines with fewer
        // columns are skipped.
        if (columns.size() > 7) encrypted[columns[0]] = columns[7] == "yes";
    }
    std::optional<OfficeConverter> suite;
    // The suite is used only where findOfficeProgram finds one.
    if (std::optional<std::string> program = findOfficeProgram()) suite = OfficeConverter{*program};

    size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus / "files")) {
        // Only regular files count; folders and other entries are skipped.
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string name = entry.path().filename().string();
        // The first read uses our readers alone.
        ReadResult result = readDocumentFile(entry.path().string(), std::nullopt);
        if (result.story) {
            EXPECT_TRUE(wellFormed(*result.story)) << name;
        } else {
            EXPECT_NE(result.failure, ReadFailure::None) << name;
        }
        // operator[] gives false for files the manifest does not list.
        if (encrypted[name]) {
            EXPECT_STREQ(failureName(result.failure), "Encrypted") << name << ": " << result.detail;
        }
        // A text export under libreoffice-text marks a file the suite can read.
        const bool suiteReadsIt = fs::exists(corpus / "libreoffice-text" / (name + ".txt"));
        if (!suiteReadsIt) continue;
        if (!kReadOnlyThroughTheSuite.count(name)) {
            EXPECT_TRUE(result.story) << name << " is read by the office suite but not by us: "
                                      << failureName(result.failure) << " " << result.detail;
            continue;
        }
        // A listed file that our readers now read means the list is out of date.
        EXPECT_FALSE(result.story) << name << " is read by our readers now: take it off the list";
        if (suite) {
            // The second read goes through the suite, only for listed files and only where the
            // suite is installed.
            result = readDocumentFile(entry.path().string(), suite);
            EXPECT_TRUE(result.story) << name << " is not read even through the office suite: "
                                      << failureName(result.failure) << " " << result.detail;
        }
    }
    // Keeps an empty files folder from passing unnoticed.
    EXPECT_GT(files, 0u);
}

}  // namespace
}  // namespace word
