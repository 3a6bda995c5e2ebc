/*
 * Drives platform::QtFileDialogs and the dialog helpers against real Qt dialogs. Each test
 * schedules a look callback and an answer callback with answerNextModal before the blocking call,
 * and these run on the modal dialog once its event loop starts. Whatever the look callback saw is
 * stored in SeenDialog and compared after the call returns. initTestCase fills one temporary
 * folder with two empty files that every test function shares. The column tests build a
 * QFileDialog directly, to check the Russian file list and how it is sized.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/FileDialogs.h"
#include "platform/ModalAnswer.h"

using namespace testing_support;

namespace {

// Creates the file, or truncates it, and reports whether it could be opened for writing.
bool touch(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// What the look callback read from the dialog before it was answered.
struct SeenDialog {
    QString title;
    QStringList filters;
    QString folder;
    QStringList selected;
    bool open = false;
    bool qtsOwn = false;  // Qt's dialog, whose texts Qt's translations make Russian
};

// Answers the next file dialog: records how it looks, then picks `choose` (or cancels when
// it is empty).
void answerFileDialog(SeenDialog& seen, const QString& choose) {
    // The first lambda only reads the dialog and ignores a modal that is not a QFileDialog. The
    // second closes any such modal, or cancels when `choose` is empty, so the blocking call always
    // returns.
    answerNextModal(
        [&seen](QWidget* modal) {
            auto dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) return;
            seen.title = dialog->windowTitle();
            seen.filters = dialog->nameFilters();
            seen.folder = dialog->directory().absolutePath();
            seen.selected = dialog->selectedFiles();
            seen.open = dialog->acceptMode() == QFileDialog::AcceptOpen;
            // The test expects this option set, because only Qt's own dialog exposes widgets that
            // can be read and driven here.
            seen.qtsOwn = dialog->testOption(QFileDialog::DontUseNativeDialog);
        },
        [choose](QWidget* modal) {
            auto dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog || choose.isEmpty()) {
                modal->close();
                return;
            }
            dialog->selectFile(choose);
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
        });
}

}  // namespace

class TestFileDialogs : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);  // the dialog's own history stays out of ~
        // m_dir is created with the test object, so its validity is checked once, before any test
        // uses it.
        QVERIFY(m_dir.isValid());
        QVERIFY(touch(m_dir.filePath("a.doc")));
        QVERIFY(touch(m_dir.filePath("Result.doc")));
    }

    // The ";;"-joined filter must arrive as two separate name filters, and the start folder must
    // become the dialog's directory.
    void openShowsTitleFiltersAndFolder() {
        QWidget owner;
        platform::QtFileDialogs dialogs(&owner);
        SeenDialog seen;
        answerFileDialog(seen, m_dir.filePath("a.doc"));

        const QString chosen = dialogs.showOpen(
            "Укажите источник", "Word файлы (*.doc *.txt);;Все файлы (*)", m_dir.path(), QString());

        QCOMPARE(chosen, m_dir.filePath("a.doc"));
        QVERIFY(seen.open);
        QVERIFY(seen.qtsOwn);
        QCOMPARE(seen.title, QStringLiteral("Укажите источник"));
        QCOMPARE(seen.filters, (QStringList{"Word файлы (*.doc *.txt)", "Все файлы (*)"}));
        QCOMPARE(seen.folder, m_dir.path());
    }

    // An empty filter still leaves the dialog with the single all-files filter, and a cancelled
    // dialog returns an empty string.
    void cancelGivesEmptyText() {
        QWidget owner;
        platform::QtFileDialogs dialogs(&owner);
        SeenDialog seen;
        answerFileDialog(seen, QString());
        QCOMPARE(dialogs.showOpen("Укажите источник", QString(), m_dir.path(), QString()),
                 QString());
        QCOMPARE(seen.filters, QStringList{"Все файлы (*)"});
    }

    // The dialog itself asks nothing about an existing file: the name it returns may still get an
    // extension, and the picker asks about the final name (confirmReplace).
    void saveStartsWithTheNameAndLeavesTheQuestionToThePicker() {
        QWidget owner;
        platform::QtFileDialogs dialogs(&owner);
        SeenDialog seen;
        answerFileDialog(seen, m_dir.filePath("Result.doc"));
        bool askedToOverwrite = false;
        // Started before showSave, so it fires during the dialog's modal loop. It clicks Yes on
        // any message box that appears, so an overwrite question cannot block the test, and it
        // records that one came.
        QTimer watch;  // answers an overwrite question, should one come
        connect(&watch, &QTimer::timeout, [&askedToOverwrite] {
            if (auto question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                askedToOverwrite = true;
                question->button(QMessageBox::Yes)->click();
            }
        });
        watch.start(10);

        const QString chosen = dialogs.showSave("Укажите файл результата", "Word файлы (*.doc)",
                                                m_dir.path(), "Result.doc");

        QCOMPARE(chosen, m_dir.filePath("Result.doc"));
        QVERIFY(!askedToOverwrite);
        QVERIFY(!seen.open);
        QVERIFY(seen.qtsOwn);
        // The initial name is preselected as a full path inside the start folder.
        QCOMPARE(seen.selected, QStringList{m_dir.filePath("Result.doc")});
        QCOMPARE(seen.folder, m_dir.path());
    }

    // On any system locale the file list writes sizes, dates and a folder's kind the Russian
    // way, and no column is narrower than what it shows.
    void fileListInRussian() {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir("папка"));
        QFile file(folder.filePath("отчёт.doc"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1536, 'x'));
        file.close();
        // The default locale is set to US English, so the Russian texts checked below can only
        // come from russianFileList, not from the machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QFileDialog dialog(nullptr, "Укажите источник", folder.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        platform::russianFileList(dialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.setDirectory(folder.path());
        auto details = dialog.findChild<QTreeView*>("treeView");
        QVERIFY(details);
        QAbstractItemModel* model = details->model();
        // Scans the root rows for a name in column 0. It gives an invalid index while the name is
        // not listed yet, because the file model fills the list in the background.
        const auto rowOf = [&](const QString& name) {
            QModelIndex found;
            const QModelIndex root = details->rootIndex();
            for (int row = 0; row < model->rowCount(root); ++row) {
                const QModelIndex index = model->index(row, 0, root);
                if (index.data().toString() == name) found = index;
            }
            return found;
        };
        // Polls for up to 5 s until both entries are listed.
        QTRY_VERIFY_WITH_TIMEOUT(rowOf("отчёт.doc").isValid() && rowOf("папка").isValid(), 5000);
        const QModelIndex doc = rowOf("отчёт.doc");
        const QModelIndex sub = rowOf("папка");

        // 1536 bytes is 1.5 KiB, shown with a decimal comma.
        QCOMPARE(doc.siblingAtColumn(1).data().toString(), QStringLiteral("1,5 кБ"));
        QCOMPARE(sub.siblingAtColumn(2).data().toString(), QStringLiteral("Папка"));
        const QString modified = doc.siblingAtColumn(3).data().toString();
        QVERIFY2(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$").match(modified).hasMatch(),
                 qPrintable(modified));

        // Starting at column 1 skips the name column. Each column must be strictly wider than both
        // its header title, measured in the header font, and the texts of both rows.
        const QFontMetrics metrics(details->font());
        QHeaderView* header = details->header();
        for (int column = 1; column < header->count(); ++column) {
            const QString title = model->headerData(column, Qt::Horizontal).toString();
            int widest = QFontMetrics(header->font()).horizontalAdvance(title);
            for (const QModelIndex& row : {doc, sub})
                widest = std::max(widest, metrics.horizontalAdvance(
                                              row.siblingAtColumn(column).data().toString()));
            QTRY_VERIFY2_WITH_TIMEOUT(header->sectionSize(column) > widest, qPrintable(title), 5000);
        }
        // Puts back the system locale for the test functions that follow.
        QLocale::setDefault(QLocale::system());
    }

    // Qt sizes its dialog for English columns; opened as the pickers open it, the dialog shows
    // the Russian ones whole, with nothing past the view's right edge, and stays on its screen.
    void fileListShowsEveryColumn_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }
    // The dialog is prepared the way the pickers prepare it, shown, and measured only after it is
    // exposed and both entries are listed.
    void fileListShowsEveryColumn() {
        QFETCH(bool, save);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir("папка"));
        QVERIFY(touch(folder.filePath("отчёт за квартал.docx")));
        QFileDialog dialog;
        platform::prepareFileDialog(dialog, save, "Укажите источник", "", folder.path(), "");
        dialog.setViewMode(QFileDialog::Detail);
        auto details = dialog.findChild<QTreeView*>("treeView");
        QVERIFY(details);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_VERIFY_WITH_TIMEOUT(details->model()->rowCount(details->rootIndex()) == 2, 5000);
        // Lets pending layout events run before the header is measured.
        QApplication::processEvents();

        QHeaderView* header = details->header();
        // The right edge of a column in viewport coordinates: where its section starts plus its
        // width.
        const auto columnEnd = [header](int column) {
            return header->sectionViewportPosition(column) + header->sectionSize(column);
        };
        for (int column = 0; column < header->count(); ++column) {
            const QString title = details->model()->headerData(column, Qt::Horizontal).toString();
            // Both conditions are polled together, because column widths can still change after
            // later events.
            QTRY_VERIFY2_WITH_TIMEOUT(details->horizontalScrollBar()->maximum() == 0 &&
                                          columnEnd(column) <= details->viewport()->width(),
                                      qPrintable(QString("%1 ends at %2 of %3")
                                                     .arg(title)
                                                     .arg(columnEnd(column))
                                                     .arg(details->viewport()->width())),
                                      5000);
        }
        // The whole frame, title bar included, must fit inside the usable area of the dialog's
        // screen.
        QVERIFY(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
    }

    // `press` is the button text to click, or "Esc" to close the box with the Escape key.
    void replaceQuestion_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("replace");
        QTest::newRow("yes replaces") << "Да" << true;
        QTest::newRow("no keeps") << "Нет" << false;
        QTest::newRow("escape keeps") << "Esc" << false;
    }
    // The title passed in becomes the box title, and the path goes into the question text. The
    // buttons must be Да and Нет, with Нет as the default; Escape counts as Нет.
    void replaceQuestion() {
        QFETCH(QString, press);
        QFETCH(bool, replace);
        QWidget owner;
        platform::QtFileDialogs dialogs(&owner);
        QString title, text, defaultText;
        QStringList buttonTexts;
        answerNextModal(
            [&](QWidget* modal) {
                auto box = qobject_cast<QMessageBox*>(modal);
                if (!box) return;
                title = box->windowTitle();
                text = box->text();
                for (QAbstractButton* button : box->buttons()) buttonTexts << button->text();
                if (box->defaultButton()) defaultText = box->defaultButton()->text();
            },
            [&](QWidget* modal) {
                if (press == "Esc") {
                    // Escape is sent to the box itself, so the result does not depend on which
                    // window has focus.
                    QTest::keyClick(modal, Qt::Key_Escape);
                    return;
                }
                if (auto box = qobject_cast<QMessageBox*>(modal)) {
                    // Clicks the button whose text matches, which returns from the question's
                    // modal loop.
                    for (QAbstractButton* button : box->buttons())
                        if (button->text() == press) button->click();
                }
            });

        const bool answer = dialogs.confirmReplace("Укажите файл результата", "/out/Словарь.doc");

        QCOMPARE(answer, replace);
        QCOMPARE(title, QStringLiteral("Укажите файл результата"));
        QCOMPARE(text, QStringLiteral("Файл /out/Словарь.doc уже существует. Заменить его?"));
        // Sorting makes the check independent of the order in which the style lays out the
        // buttons.
        buttonTexts.sort();
        QCOMPARE(buttonTexts, (QStringList{"Да", "Нет"}));
        QCOMPARE(defaultText, QStringLiteral("Нет"));
    }

  private:
    // One folder for the whole run, holding a.doc and Result.doc for every test function.
    QTemporaryDir m_dir;
};

// QTEST_MAIN is used because the dialogs need a full QApplication.
QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
