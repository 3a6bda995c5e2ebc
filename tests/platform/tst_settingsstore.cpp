#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "platform/SettingsStore.h"

using platform::SettingsStore;
namespace keys = platform::settings_keys;

class TestSettingsStore : public QObject {
    Q_OBJECT

  private slots:
    void init() {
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
            first.write(keys::kDirSouc, QStringLiteral("/data/new"));
        }
        SettingsStore second(path());
        QCOMPARE(second.read(keys::kExcFile), exceptions);
        QCOMPARE(second.read(keys::kDirSouc), QStringLiteral("/data/new"));
        QCOMPARE(second.read(keys::kDirExc), QString());
    }

    void valuesLiveInTheOptionsGroup() {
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

  private:
    QString path() const { return m_dir->filePath(QStringLiteral("Wordsieve.conf")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
