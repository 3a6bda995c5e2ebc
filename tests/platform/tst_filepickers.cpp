/*
 * Checks the file pickers against scripted dialogs and a settings file in a fresh temporary folder
 * for each test. The pickers are source, exceptions and result, plus FolderOfPath, which they use
 * to find start folders and remembered folders. For each picker the tests check the dialog's start
 * folder, title, filter and initial name, and what the picker returns. They also check which
 * settings keys are written and which are left alone after an accept, a cancel or a refused
 * replace.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "platform/FilePickers.h"
#include "platform/ScriptedFileDialogs.h"

using namespace testing_support;

using platform::SettingsStore;
namespace keys = platform::settings_keys;

class TestFilePickers : public QObject {
    Q_OBJECT

  private slots:
    // Runs before each test function. Assigning new unique_ptrs destroys the previous folder and
    // settings, so each test starts with empty keys.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_settings = std::make_unique<SettingsStore>(m_dir->filePath(QStringLiteral("s.conf")));
    }

    // The folder is the text before the last slash. It is empty when there is no slash or only the
    // root's slash, and a backslash is an ordinary character.
    void folderOfPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::newRow("file in a folder") << "/home/ann/texts/a.doc"
                                          << "/home/ann/texts";
        QTest::newRow("name alone") << "a.doc"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("file under the root") << "/a.doc"
                                             << "";
        QTest::newRow("trailing slash") << "/home/ann/"
                                        << "/home/ann";
        QTest::newRow("relative path") << "texts/sub/a.doc"
                                       << "texts/sub";
        QTest::newRow("backslash is a plain character") << "/d/C:\\x\\a.doc"
                                                        << "/d";
    }
    void folderOfPath() {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QCOMPARE(platform::FolderOfPath(path), folder);
    }

    // Columns: the row's current path, the remembered kDirSouc, the dialog's answer, the expected
    // start folder, the returned path, and kDirSouc afterwards.
    void sourcePicker_data() {
        QTest::addColumn<QString>("rowPath");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("startFolder");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("rememberedAfter");

        QTest::newRow("first pick, nothing remembered") << ""
                                                        << ""
                                                        << "/docs/a.doc"
                                                        << ""
                                                        << "/docs/a.doc"
                                                        << "/docs";
        QTest::newRow("empty row starts in the remembered folder") << ""
                                                                   << "/old"
                                                                   << "/docs/a.doc"
                                                                   << "/old"
                                                                   << "/docs/a.doc"
                                                                   << "/docs";
        // The start folder comes from the row's own path when that path has a folder; otherwise it
        // is the remembered one.
        QTest::newRow("row's own folder beats the remembered one") << "/mine/x.doc"
                                                                   << "/old"
                                                                   << "/docs/a.doc"
                                                                   << "/mine"
                                                                   << "/docs/a.doc"
                                                                   << "/docs";
        QTest::newRow("row without a folder falls back") << "x.doc"
                                                         << "/old"
                                                         << "/docs/a.doc"
                                                         << "/old"
                                                         << "/docs/a.doc"
                                                         << "/docs";
        // The answer's folder is empty for a file under the root, so the remembered folder is left
        // as it was.
        QTest::newRow("file under the root remembers the starting folder") << ""
                                                                           << "/old"
                                                                           << "/a.doc"
                                                                           << "/old"
                                                                           << "/a.doc"
                                                                           << "/old";
        // A cancel returns an empty path, which empties the row, and leaves kDirSouc untouched.
        QTest::newRow("cancel empties the row and remembers nothing") << "/mine/x.doc"
                                                                      << "/old"
                                                                      << ""
                                                                      << "/mine"
                                                                      << ""
                                                                      << "/old";
    }
    void sourcePicker() {
        QFETCH(QString, rowPath);
        QFETCH(QString, remembered);
        QFETCH(QString, answer);
        QFETCH(QString, startFolder);
        QFETCH(QString, result);
        QFETCH(QString, rememberedAfter);
        // The key is written only when a value is given, so the "nothing remembered" rows start
        // with no key at all.
        if (!remembered.isEmpty()) m_settings->write(keys::kDirSouc, remembered);
        ScriptedFileDialogs dialogs({answer});

        QCOMPARE(platform::pickSourceFile(dialogs, *m_settings, rowPath), result);

        // Exactly one dialog is opened per pick.
        QCOMPARE(dialogs.requests().size(), size_t(1));
        const DialogRequest& asked = dialogs.requests().front();
        QVERIFY(!asked.save);
        QCOMPARE(asked.title, QStringLiteral("Укажите источник"));
        QCOMPARE(asked.filter,
                 QStringLiteral("Word файлы (*.doc *.docx *.odt *.rtf *.txt);;Все файлы (*)"));
        QCOMPARE(asked.startFolder, startFolder);
        QCOMPARE(asked.initialName, QString());
        QCOMPARE(m_settings->read(keys::kDirSouc), rememberedAfter);
        // Picking a source never writes the exceptions-file key.
        QCOMPARE(m_settings->read(keys::kExcFile), QString());
    }

    // The script is consumed in order. The first pick starts with no folder, and the second starts
    // in the folder of the first answer.
    void secondSourceStartsWhereTheFirstWasFound() {
        ScriptedFileDialogs dialogs({"/texts/third.doc", "/texts/first.doc"});
        platform::pickSourceFile(dialogs, *m_settings, QString());
        platform::pickSourceFile(dialogs, *m_settings, QString());
        QCOMPARE(dialogs.requests().at(0).startFolder, QString());
        QCOMPARE(dialogs.requests().at(1).startFolder, QStringLiteral("/texts"));
    }

    // The start folder is the shown path's folder, or the remembered kDirExc when no path is
    // shown. An accept writes both the folder and the full path; a cancel gives no value and
    // changes neither key.
    void exceptionsPicker_data() {
        QTest::addColumn<QString>("shownPath");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("startFolder");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("dirAfter");
        QTest::addColumn<QString>("fileAfter");

        QTest::newRow("chosen file is remembered with its folder")
            << ""
            << "/lists/exc.txt"
            << "/remembered" << true << "/lists"
            << "/lists/exc.txt";
        QTest::newRow("shown path's folder starts the dialog") << "/cur/e.txt"
                                                               << "/lists/exc.txt"
                                                               << "/cur" << true << "/lists"
                                                               << "/lists/exc.txt";
        QTest::newRow("cancel keeps everything") << "/cur/e.txt"
                                                 << ""
                                                 << "/cur" << false << "/remembered"
                                                 << "/cur/e.txt";
    }
    void exceptionsPicker() {
        QFETCH(QString, shownPath);
        QFETCH(QString, answer);
        QFETCH(QString, startFolder);
        QFETCH(bool, chosen);
        QFETCH(QString, dirAfter);
        QFETCH(QString, fileAfter);
        // The remembered folder is always set, so the first row can show that it is used and then
        // overwritten.
        m_settings->write(keys::kDirExc, QStringLiteral("/remembered"));
        // kExcFile is preset to the shown path, so the cancel row proves that it keeps its value.
        if (!shownPath.isEmpty()) m_settings->write(keys::kExcFile, shownPath);
        ScriptedFileDialogs dialogs({answer});

        const auto result = platform::pickExceptionsFile(dialogs, *m_settings, shownPath);

        QCOMPARE(result.has_value(), chosen);
        if (chosen) QCOMPARE(*result, answer);
        const DialogRequest& asked = dialogs.requests().at(0);
        QCOMPARE(asked.title, QStringLiteral("Укажите файл исключений"));
        QCOMPARE(asked.filter, QStringLiteral("Word файлы (*.txt)"));
        QCOMPARE(asked.startFolder, startFolder);
        QCOMPARE(m_settings->read(keys::kDirExc), dirAfter);
        QCOMPARE(m_settings->read(keys::kExcFile), fileAfter);
        // Exceptions picking never writes the source-folder key.
        QCOMPARE(m_settings->read(keys::kDirSouc), QString());
    }

    // ".doc" is added only when the last name has no extension. A dot that starts or ends the
    // name, or one in a folder name, does not count, and any existing extension stays whatever its
    // case. kDirResult becomes the result's folder unless that folder is empty; for example, "doc"
    // and "/Report" keep the remembered folder.
    void resultFile_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("dirAfter");

        QTest::newRow("name without extension gets .doc")
            << "/out/Report" << false << "/out/Report.doc"
            << "/out";
        QTest::newRow("upper-case extension stays")
            << "/out/REPORT.DOC" << false << "/out/REPORT.DOC"
            << "/out";
        QTest::newRow("another extension stays")
            << "/out/Report.docx" << false << "/out/Report.docx"
            << "/out";
        QTest::newRow("a dot in a folder is no extension")
            << "/out/v1.2/Report" << false << "/out/v1.2/Report.doc"
            << "/out/v1.2";
        QTest::newRow("a leading dot is no extension") << "/out/.Report" << false
                                                       << "/out/.Report.doc"
                                                       << "/out";
        // A trailing dot is kept as typed, so the extension follows it: "Report." becomes
        // "Report..doc".
        QTest::newRow("a trailing dot is no extension") << "/out/Report." << false
                                                        << "/out/Report..doc"
                                                        << "/out";
        QTest::newRow("mixed-case extension stays") << "/out/a.Doc" << false << "/out/a.Doc"
                                                    << "/out";
        QTest::newRow("name shorter than the extension") << "doc" << false << "doc.doc"
                                                         << "/remembered";
        QTest::newRow("file under the root keeps the remembered folder")
            << "/Report" << false << "/Report.doc"
            << "/remembered";
        QTest::newRow("cancel ends the run and remembers nothing") << "" << true << ""
                                                                   << "/remembered";
    }
    void resultFile() {
        QFETCH(QString, answer);
        QFETCH(bool, cancelled);
        QFETCH(QString, result);
        QFETCH(QString, dirAfter);
        m_settings->write(keys::kDirResult, QStringLiteral("/remembered"));
        ScriptedFileDialogs dialogs({answer});

        // The third argument set to true means the dialog is shown; with false the picker asks
        // nothing, as resultShownAsksNothing checks.
        const auto path = platform::PickResultFile(dialogs, *m_settings, true);

        QCOMPARE(!path.has_value(), cancelled);
        if (!cancelled) QCOMPARE(*path, result);
        const DialogRequest& asked = dialogs.requests().at(0);
        QVERIFY(asked.save);
        QCOMPARE(asked.title, QStringLiteral("Укажите файл результата"));
        QCOMPARE(asked.filter, QStringLiteral("Word файлы (*.doc);;Таблица CSV (*.csv);;"
                                              "Текст (*.txt);;Книга Excel (*.xlsx)"));
        QCOMPARE(asked.startFolder, QStringLiteral("/remembered"));
        // The save dialog starts in the remembered folder with "Result.doc" already filled in.
        QCOMPARE(asked.initialName, QStringLiteral("Result.doc"));
        QCOMPARE(m_settings->read(keys::kDirResult), dirAfter);
    }

    // An existing result file is replaced only after a Yes; a No shows the dialog again where
    // the user left it, and nothing is remembered until a file is accepted.
    void resultReplacesOnlyAfterYes_data() {
        QTest::addColumn<QStringList>("answers");    // names typed, in the folder
        QTest::addColumn<QList<bool>>("replace");     // answers to the replace question
        QTest::addColumn<QString>("result");          // name accepted, "" for a cancel
        QTest::addColumn<int>("questions");
        QTest::newRow("new file, nothing asked") << QStringList{"new.doc"} << QList<bool>{}
                                                 << "new.doc" << 0;
        QTest::newRow("existing file, yes") << QStringList{"old.doc"} << QList<bool>{true}
                                            << "old.doc" << 1;
        // The replace question is about the name after ".doc" is added, so typing "old" asks about
        // old.doc.
        QTest::newRow("existing after the extension, yes")
            << QStringList{"old"} << QList<bool>{true} << "old.doc" << 1;
        QTest::newRow("existing file, no, then another")
            << QStringList{"old.doc", "new.doc"} << QList<bool>{false} << "new.doc" << 1;
        QTest::newRow("existing file, no, then cancel")
            << QStringList{"old.doc", ""} << QList<bool>{false} << "" << 1;
        QTest::newRow("a folder is not asked about") << QStringList{"folder.doc"} << QList<bool>{}
                                                     << "folder.doc" << 0;
    }
    void resultReplacesOnlyAfterYes() {
        QFETCH(QStringList, answers);
        QFETCH(QList<bool>, replace);
        QFETCH(QString, result);
        QFETCH(int, questions);
        const QString out = m_dir->filePath("out");
        // mkpath creates both out and the folder.doc folder inside it in one call.
        QVERIFY(QDir().mkpath(out + "/folder.doc"));
        QFile old(out + "/old.doc");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        ScriptedFileDialogs dialogs;
        // Each name is queued as its own dialog answer; an empty name stays empty, so that dialog
        // answers as cancelled.
        for (const QString& name : answers) dialogs.answer({name.isEmpty() ? "" : out + "/" + name});
        for (bool yes : replace) dialogs.answerReplace({yes});

        const auto path = platform::PickResultFile(dialogs, *m_settings, true);

        QCOMPARE(path.has_value(), !result.isEmpty());
        if (path) QCOMPARE(*path, out + "/" + result);
        QCOMPARE(dialogs.replaceAsked().size(), questions);
        if (questions > 0) QCOMPARE(dialogs.replaceAsked().front(), out + "/old.doc");
        // One dialog is opened per scripted answer, so a No leads to exactly one more dialog.
        QCOMPARE(dialogs.requests().size(), size_t(answers.size()));
        if (answers.size() > 1) {
            // After a No, the next dialog starts in the refused file's folder with that file's
            // name filled in.
            QCOMPARE(dialogs.requests().at(1).startFolder, out);
            QCOMPARE(dialogs.requests().at(1).initialName, QStringLiteral("old.doc"));
        }
        // kDirResult is written only when a result path is accepted; a refusal followed by a
        // cancel leaves it unset.
        QCOMPARE(m_settings->read(keys::kDirResult), path ? out : QString());
    }

    void resultShownAsksNothing() {
        ScriptedFileDialogs dialogs({"/out/unused.doc"});
        // With false, the result is present but empty: no dialog is opened and nothing is
        // remembered.
        const auto path = platform::PickResultFile(dialogs, *m_settings, false);
        QVERIFY(path.has_value());
        QCOMPARE(*path, QString());
        QVERIFY(dialogs.requests().empty());
        QCOMPARE(m_settings->read(keys::kDirResult), QString());
    }

  private:
    // Held by unique_ptr so that init can replace both with fresh ones before every test function.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
};

// A QCoreApplication is enough here, because the scripted dialogs create no widgets.
QTEST_GUILESS_MAIN(TestFilePickers)
#include "tst_filepickers.moc"
