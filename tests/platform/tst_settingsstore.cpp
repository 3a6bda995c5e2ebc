/*
 * Qt tests for SettingsStore, run against a file in a fresh temporary folder for each test. Qt
 * calls init() before every test function, and path() names the store file inside that folder. The
 * tests check that missing keys read as empty and that values survive into a new store on the same
 * file, with the last write winning. They also check that values sit under an [Options] group in
 * the file and that stores on different files stay apart. A store path that is a FIFO, a link to
 * one, a folder or a socket must read as empty without blocking, and must keep its file type.
 */
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "platform/SettingsStore.h"

using platform::SettingsStore;
namespace keys = platform::settings_keys;

class TestSettingsStore : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        // Replacing the pointer deletes the previous test's folder, so no test sees another test's
        // files.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void missingValuesReadEmpty() {
        SettingsStore store(path());
        for (const QString& key : {keys::kExcFile, keys::kDirExc, keys::kDirSouc, keys::kDirResult})
            QCOMPARE(store.read(key), QString());
    }

    void valuesSurviveANewStoreOnTheSameFile() {
        const QString exceptions = QStringLiteral("/home/юля/Исключения/список слов.txt");
        {
            SettingsStore first(path());
            first.write(keys::kExcFile, exceptions);
            first.write(keys::kDirSouc, QStringLiteral("/data"));
            // A second write to the same key replaces the first, so the value expected later is
            // "/data/new".
            first.write(keys::kDirSouc, QStringLiteral("/data/new"));
        }
        SettingsStore second(path());
        QCOMPARE(second.read(keys::kExcFile), exceptions);
        QCOMPARE(second.read(keys::kDirSouc), QStringLiteral("/data/new"));
        // A key that was never written still reads as empty when the file exists.
        QCOMPARE(second.read(keys::kDirExc), QString());
    }

    void valuesLiveInTheOptionsGroup() {
        // The temporary store is destroyed at the end of this statement, so the raw read below
        // checks what actually reached the disk.
        SettingsStore(path()).write(keys::kDirResult, QStringLiteral("/out"));
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.contains("[Options]"), text.constData());
        QVERIFY2(text.contains("DirResult=/out"), text.constData());
    }

    void storesOnDifferentFilesAreApart() {
        SettingsStore(path()).write(keys::kExcFile, QStringLiteral("/a.txt"));
        QCOMPARE(SettingsStore(m_dir->filePath(QStringLiteral("other.conf"))).read(keys::kExcFile),
                 QString());
    }

    // A store file that is not a regular file reads as empty at once and is never written over:
    // a FIFO would otherwise block the window's start for good.
    void storeThatIsNotARegularFileIsLeftAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << QStringLiteral("fifo");
        QTest::newRow("link to a fifo") << QStringLiteral("link");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("socket") << QStringLiteral("socket");
    }
    void storeThatIsNotARegularFileIsLeftAlone() {
        QFETCH(QString, kind);
        // The FIFO is made under another name and then renamed or linked onto the store path. In
        // the "link" case the store path is therefore a symbolic link whose target is the FIFO.
        const QByteArray fifo = QFile::encodeName(m_dir->filePath(QStringLiteral("pipe")));
        const QByteArray store = QFile::encodeName(path());
        if (kind == QStringLiteral("fifo") || kind == QStringLiteral("link")) {
            QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
            if (kind == QStringLiteral("fifo")) QCOMPARE(rename(fifo.constData(), store.constData()), 0);
            else QCOMPARE(symlink(fifo.constData(), store.constData()), 0);
        } else if (kind == QStringLiteral("folder")) {
            QCOMPARE(mkdir(store.constData(), 0700), 0);
        } else {
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // bind creates a socket file at the store path, and the file stays after the
            // descriptor is closed, so the store meets a socket with nothing listening.
            qstrncpy(address.sun_path, store.constData(), sizeof address.sun_path);
            QCOMPARE(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            close(fd);
        }
        struct stat before {};
        // stat follows links, so in the "link" case the recorded type is that of the FIFO.
        QCOMPARE(stat(store.constData(), &before), 0);

        std::promise<QString> read;
        std::future<QString> value = read.get_future();
        // The store runs on its own thread so that an open that blocks on the FIFO shows up as a
        // timeout instead of hanging the whole test.
        std::thread reader([&] {
            SettingsStore settings(path());
            settings.write(keys::kDirSouc, QStringLiteral("/data"));
            // The two reads are concatenated, so the result is empty only if both are empty. That
            // includes kDirSouc, which was just written, so the write must not have been stored.
            read.set_value(settings.read(keys::kExcFile) + settings.read(keys::kDirSouc));
        });
        const bool answered = value.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        if (!answered) {
            // Lets a reader blocked on the FIFO go before failing.
            const int writer = open(store.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) close(writer);
        }
        // The thread is joined before QVERIFY can return early, because destroying a joinable
        // std::thread calls std::terminate.
        reader.join();
        QVERIFY2(answered, "the store blocked on a file that is not a regular file");
        QCOMPARE(value.get(), QString());
        struct stat after {};
        QCOMPARE(stat(store.constData(), &after), 0);
        // Only the file-type bits are compared. A store that wrote a regular file over the path
        // would change them from FIFO, directory or socket.
        QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    }

  private:
    QString path() const { return m_dir->filePath(QStringLiteral("Wordsieve.conf")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
