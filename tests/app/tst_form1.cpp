/*
 * Qt Test suite for the main window and the free helpers around it. Most tests build a
 * WindowFixture, which gives a window over a temporary settings file, scripted file dialogs and
 * message boxes, and no office engine. The tests act on controls found by object name and check
 * labels, enabled states, options and saved settings. Data-driven tests pair a *_data slot with
 * its test through QFETCH columns. A modal dialog is answered by queuing answerNextModal before
 * the call that opens it, because that call blocks until the dialog closes. Pure helpers are
 * called directly, including twips conversion, frame pacing, start arguments, result viewer choice
 * and line breaks.
 */
#include <QComboBox>
#include <optional>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QMimeData>
#include <QFileDialog>
#include <QFrame>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/CaptionFit.h"
#include "app/FramePacer.h"
#include "app/MessageBoxes.h"
#include "app/ResultOpener.h"
#include "app/StartArguments.h"
#include "app/Translations.h"
#include "app/WindowFixture.h"
#include "platform/FilePickers.h"
#include "platform/ModalAnswer.h"

using namespace testing_support;

namespace {

// These are the controls a run turns off. setControlsEnabled expects them to change in this same
// order.
const QStringList kInputs{"optW",       "optS",       "optP",       "chkExc",
                          "chkNum",     "chkTbl",     "chkReg",     "chkNoResult",
                          "cmdSource0", "cmdSource1", "cmdSource2", "cmdSource3",
                          "cmdSource4", "cmdClear",   "cmdExc",     "cmdStart",
                          "cmdExtras"};
// These stay enabled while the inputs above are off: the cancel button and the read-only path
// boxes.
const QStringList kAlwaysLive{"cmdCancel",  "txtExc",     "txtSource0", "txtSource1",
                              "txtSource2", "txtSource3", "txtSource4"};

// Whether `event` runs before the call returns, that is whether the call lets events through.
template <typename Call>
bool letsEventsThrough(Call call) {
    // The queued lambda can only run if the call processes events. When the local context object
    // is destroyed on return, Qt drops the lambda if it has not run, so it never touches `ran`
    // after it is gone.
    bool ran = false;
    QObject context;
    QMetaObject::invokeMethod(
        &context, [&ran] { ran = true; }, Qt::QueuedConnection);
    call();
    return ran;
}

// Records the order in which watched controls change their enabled state.
class EnabledChanges : public QObject {
  public:
    // Qt removes this filter by itself when this object is destroyed, so the controls may outlive
    // it.
    explicit EnabledChanges(const QList<QWidget*>& controls) {
        for (QWidget* control : controls) control->installEventFilter(this);
    }
    QStringList order;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt sends EnabledChange only when a control's effective state changes. A control that is
        // already disabled adds no entry.
        if (event->type() == QEvent::EnabledChange) order << watched->objectName();
        // Returning false lets the event reach the control.
        return false;
    }
};

// Runs `call` with programs looked up only in `root`/bin and installed data (desktop entries)
// only in `root`/share, then puts the environment back as it was.
template <typename Call>
auto withSystemFolders(const QString& root, Call call) {
    // Both variables are replaced together, each by its folder under `root`.
    const QByteArray names[] = {"PATH", "XDG_DATA_DIRS"};
    const QString folders[] = {root + "/bin", root + "/share"};
    QList<std::optional<QByteArray>> saved;
    for (int i = 0; i < 2; ++i) {
        // An optional tells an unset variable from one set to an empty value, so the restore below
        // can unset it rather than leave it empty.
        saved << (qEnvironmentVariableIsSet(names[i]) ? std::optional(qgetenv(names[i]))
                                                      : std::nullopt);
        qputenv(names[i], QFile::encodeName(folders[i]));
    }
    // `call` must return a value, because the result is kept and returned once the environment is
    // back.
    const auto result = call();
    for (int i = 0; i < 2; ++i) {
        if (saved[i]) qputenv(names[i], *saved[i]);
        else qunsetenv(names[i]);
    }
    return result;
}

}  // namespace

// Each private slot is a test; a slot named X_data supplies the rows for slot X.
class TestForm1 : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before any test, so every dialog and window in the run uses the test-mode standard
    // locations.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);  // a file dialog's own history stays out of ~
    }

    // An empty row writes nothing to the settings, because the fixture stores only a non-empty
    // path. The Cyrillic path with a space checks a full round trip.
    void startUp_data() {
        QTest::addColumn<QString>("remembered");
        QTest::newRow("first start") << QString();
        QTest::newRow("remembered exceptions file")
            << QStringLiteral("/home/ann/Исключения/мои исключения.txt");
    }
    void startUp() {
        QFETCH(QString, remembered);
        // The empty first argument makes the fixture supply an engine starter that returns null.
        WindowFixture f({}, remembered);
        app::Form1& w = *f.window;

        QCOMPARE(f.find<QLineEdit>("txtExc")->text(), remembered);
        QVERIFY(f.find<QRadioButton>("optW")->isChecked());
        QVERIFY(!f.find<QRadioButton>("optS")->isChecked());
        QVERIFY(!f.find<QRadioButton>("optP")->isChecked());
        QVERIFY(f.find<QCheckBox>("chkReg")->isChecked());
        for (const char* name : {"chkExc", "chkTbl", "chkNum", "chkNoResult"})
            QVERIFY2(!f.find<QCheckBox>(name)->isChecked(), name);
        // Words mode is the default, so even chkNum starts enabled.
        for (const QString& name : kInputs + kAlwaysLive)
            QVERIFY2(f.find(name)->isEnabled(), qPrintable(name));
        for (int row = 0; row < app::Form1::kSourceRows; ++row)
            QVERIFY(f.source(row)->text().isEmpty());
        QVERIFY(!w.blnRunning());
        QVERIFY(!w.blnStop());

        // The expected texts include the trailing space after "Файл:" and the leading space in " 0
        // (0)".
        QCOMPARE(f.text("lblFileName"), QStringLiteral("Файл: "));
        QCOMPARE(f.text("lblProcessing"), QStringLiteral("Обработано 0"));
        QCOMPARE(f.text("lblTimer"), QStringLiteral("Прошло: "));
        QCOMPARE(f.text("lblProc"), QStringLiteral(" 0 (0)"));
        QCOMPARE(f.text("lblType"), QString());

        const pipeline::RunOptions options = w.options();
        QCOMPARE(options.mode, pipeline::BuildMode::Words);
        QVERIFY(options.chkReg && !options.chkExc && !options.chkTbl && !options.chkNum &&
                !options.chkNoResult);
        // Empty rows keep their place as empty strings, so the vector always has one entry per
        // row.
        QCOMPARE(w.sourceBoxes(), std::vector<std::string>(5));
        QCOMPARE(QString::fromStdString(w.exceptionsPath()), remembered);
    }

    void window() {
        WindowFixture f;
        app::Form1& w = *f.window;
        QCOMPARE(w.windowTitle(), QStringLiteral("Wordsieve"));
        // 6960 x 4500 twips.
        QCOMPARE(w.size(), QSize(464, 300));
        // Equal minimum and maximum sizes fix the window's size.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        const Qt::WindowFlags flags = w.windowFlags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        // No push button is, or becomes, a default button, so pressing Enter in the window
        // triggers none of them.
        for (QPushButton* button : w.findChildren<QPushButton*>()) {
            QVERIFY2(!button->autoDefault() && !button->isDefault(),
                     qPrintable(button->objectName()));
        }
        // Every path box is read-only: paths arrive only through dialogs, drops or code.
        for (QLineEdit* box : w.findChildren<QLineEdit*>())
            QVERIFY2(box->isReadOnly(), qPrintable(box->objectName()));
    }

    void shownCentredWithTheFocusOnWords() {
        WindowFixture f;
        f.window->show();
        // Geometry is read only after the window is exposed, once it has been placed on the
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        const QPoint centre = f.window->screen()->availableGeometry().center();
        // Two pixels of Manhattan distance absorb rounding. On failure the actual centre is
        // printed.
        QVERIFY2((f.window->frameGeometry().center() - centre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2")
                                .arg(f.window->frameGeometry().center().x())
                                .arg(f.window->frameGeometry().center().y())));
        QCOMPARE(f.window->focusWidget(), f.find("optW"));
    }

    // Kind, caption and place of every control as the user sees it: where it is, not the
    // number it was given. Every control lies inside the window and its caption is whole.
    void controls_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        // Each row's tag is the control's object name, which controls() looks up through
        // currentDataTag.
        const auto row = [](const char* name, const char* kind, const char* caption) {
            QTest::newRow(name) << kind << QString::fromUtf8(caption);
        };
        row("optW", "QRadioButton", "Слово");
        row("optS", "QRadioButton", "Предложение");
        row("optP", "QRadioButton", "Абзац");
        row("chkTbl", "QCheckBox", "без таблиц");
        row("chkNum", "QCheckBox", "без чисел");
        row("pctProgress", "QFrame", "");
        row("lblProgress", "QLabel", "");
        row("cmdStart", "QPushButton", "Старт");
        row("cmdCancel", "QPushButton", "Отмена");
        row("lblTimer", "QLabel", "Прошло: ");
        row("cmdClear", "QPushButton", "Очистить источники");
        row("chkExc", "QCheckBox", "без исключений");
        row("txtExc", "QLineEdit", "");
        row("Label3", "QLabel", "Файл исключений:");
        row("cmdExc", "QPushButton", "...");
        row("Label4", "QLabel", "Источники:");
        row("lblProcessing", "QLabel", "Обработано 0");
        row("lblFileName", "QLabel", "Файл: ");
        // The source rows are added from 4 down to 0; each row adds its box, then its button.
        for (int i = 4; i >= 0; --i) {
            row(("txtSource" + QByteArray::number(i)).constData(), "QLineEdit", "");
            row(("cmdSource" + QByteArray::number(i)).constData(), "QPushButton", "...");
        }
        row("chkNoResult", "QCheckBox", "не показывать результат");
        row("lblProc", "QLabel", " 0 (0)");
        row("lblType", "QLabel", "");
        row("chkReg", "QCheckBox", "без региста");
    }
    void controls() {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        WindowFixture f;
        // The data tag is the object name given in controls_data.
        QWidget* control = f.find(QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(control);
        // inherits() matches the named class or any subclass, and the failure message prints the
        // real class name.
        QVERIFY2(control->inherits(kind.toLatin1()), control->metaObject()->className());
        // Line edits have no caption. Only txtExc may hold text, because it can carry a remembered
        // path.
        if (auto line = qobject_cast<QLineEdit*>(control)) {
            QVERIFY(line->text().isEmpty() || line->objectName() == "txtExc");
        } else {
            QCOMPARE(app::captionOf(control), caption);
            QVERIFY2(app::captionFits(control), "the caption is cut");
        }
        // The bar is not a direct child of the window. Its parent fills exactly the frame's
        // contents rect, so the bar stays inside the border, and the window checks below do not
        // apply.
        if (control->objectName() == "lblProgress") {
            // The bar grows inside the frame, within its border.
            QCOMPARE(control->parentWidget()->geometry(),
                     f.find<QFrame>("pctProgress")->contentsRect());
            return;
        }
        // Every other control is placed directly on the window.
        QCOMPARE(control->parentWidget(), f.window.get());
        QVERIFY2(f.window->rect().contains(control->geometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 is not inside the window")
                                .arg(control->x())
                                .arg(control->y())
                                .arg(control->width())
                                .arg(control->height())));
        QVERIFY(control->width() > 0 && control->height() > 0);
    }

    // The layout is given in twips; at 96 dpi 15 twips make a pixel, rounded to the nearest.
    void pixelsFromTwips_data() {
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QRect>("pixels");
        // Worked rows: 7/15 ≈ 0.47 rounds to 0 and 8/15 ≈ 0.53 to 1. Likewise 37 gives 2 and 38
        // gives 3. Both 4507/15 ≈ 300.47 and 4493/15 ≈ 299.53 round to 300.
        QTest::newRow("whole pixels") << QRect(15, 30, 150, 6960) << QRect(1, 2, 10, 464);
        QTest::newRow("rounded down") << QRect(7, 22, 37, 4507) << QRect(0, 1, 2, 300);
        QTest::newRow("rounded up") << QRect(8, 23, 38, 4493) << QRect(1, 2, 3, 300);
        // Negative values scale the same way: -15 becomes -1 and -30 becomes -2.
        QTest::newRow("left of the origin") << QRect(-15, -30, 0, 0) << QRect(-1, -2, 0, 0);
    }
    void pixelsFromTwips() {
        QFETCH(QRect, twips);
        QFETCH(QRect, pixels);
        // Each of the four values is converted on its own; a rounded x does not shift the width.
        QCOMPARE(app::fromTwips(twips.x(), twips.y(), twips.width(), twips.height()), pixels);
    }

    // What the user reads as rows: the five source rows top to bottom, each box with its "..."
    // at its right on the same line; the exceptions path likewise, its caption at its left.
    void rowsAsTheUserReadsThem() {
        WindowFixture f;
        // Two controls share a line when their vertical spans overlap.
        const auto sameLine = [](QWidget* a, QWidget* b) {
            return a->geometry().top() < b->geometry().bottom() &&
                   b->geometry().top() < a->geometry().bottom();
        };
        // Comparing a's centre, not its right edge, with b's left edge allows a slight overlap.
        const auto leftOf = [](QWidget* a, QWidget* b) {
            return a->geometry().center().x() < b->geometry().left();
        };
        for (int i = 0; i < app::Form1::kSourceRows; ++i) {
            QWidget* box = f.find("txtSource" + QString::number(i));
            QWidget* button = f.find("cmdSource" + QString::number(i));
            QVERIFY2(sameLine(box, button) && leftOf(box, button), qPrintable(box->objectName()));
            // Each row lies strictly below the one before, so row 0 is at the top.
            if (i > 0) {
                QWidget* above = f.find("txtSource" + QString::number(i - 1));
                QVERIFY2(above->geometry().bottom() < box->geometry().top(),
                         qPrintable(box->objectName()));
            }
        }
        QWidget* exceptions = f.find("txtExc");
        QVERIFY(sameLine(f.find("Label3"), exceptions) && leftOf(f.find("Label3"), exceptions));
        QVERIFY(sameLine(exceptions, f.find("cmdExc")) && leftOf(exceptions, f.find("cmdExc")));
        QVERIFY(leftOf(f.find("optW"), f.find("optS")) && leftOf(f.find("optS"), f.find("optP")));
    }

    void tabOrder() {
        WindowFixture f;
        const QStringList expected{
            "optW",       "optS",       "optP",       "chkTbl",      "chkNum",     "cmdStart",
            "cmdCancel",  "cmdClear",   "chkExc",     "txtExc",      "cmdExc",     "txtSource4",
            "cmdSource4", "txtSource3", "cmdSource3", "txtSource2",  "cmdSource2", "txtSource1",
            "cmdSource1", "cmdSource0", "txtSource0", "chkNoResult", "chkReg", "cmdExtras"};
        // The walk starts at optW and skips widgets with no focus, such as labels and frames. Any
        // other focusable control found between two expected ones fails the comparison.
        QWidget* control = f.find(expected.front());
        for (qsizetype i = 1; i < expected.size(); ++i) {
            control = control->nextInFocusChain();
            while (control->focusPolicy() == Qt::NoFocus) control = control->nextInFocusChain();
            QCOMPARE(control->objectName(), expected[i]);
        }
    }

    void coloursAndFonts() {
        WindowFixture f;
        const QColor blue(0, 0, 192);
        QLabel* bar = f.find<QLabel>("lblProgress");
        // A QLabel paints its Window colour only when autoFillBackground is on, so the bar would
        // be invisible without it.
        QVERIFY(bar->autoFillBackground());
        QCOMPARE(bar->palette().color(QPalette::Window), blue);
        QCOMPARE(f.find("lblFileName")->palette().color(QPalette::WindowText), blue);
        QWidget* exceptions = f.find("txtExc");
        // The exceptions box takes the button background. The source boxes keep the application's
        // default base colour.
        QCOMPARE(exceptions->palette().color(QPalette::Base),
                 exceptions->palette().color(QPalette::Button));
        QWidget* source = f.find("txtSource0");
        QCOMPARE(source->palette().color(QPalette::Base),
                 QApplication::palette(source).color(QPalette::Base));
        for (const char* name : {"optW", "optS", "optP", "cmdStart"})
            QVERIFY2(f.find(name)->font().bold(), name);
        // The faces the window was drawn with come first; installed look-alikes follow.
        for (const char* name : {"optW", "optS", "optP"})
            QCOMPARE(f.find(name)->font().families().value(0), QStringLiteral("Tahoma"));
        QCOMPARE(f.find("cmdStart")->font().families().value(0), QStringLiteral("MS Sans Serif"));
        QCOMPARE(f.find("lblProc")->font().families().value(0), QStringLiteral("Arial"));
        QVERIFY(!f.find("lblProc")->font().bold());
        // Only the horizontal bits are compared, so a vertical alignment flag does not matter.
        QCOMPARE(f.find<QLabel>("lblProc")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QVERIFY(!f.find("lblProc")->autoFillBackground());
        QVERIFY(f.find<QFrame>("pctProgress")->frameShape() != QFrame::NoFrame);
    }

    // Every caption is drawn whole in the rectangle the style gives it, and no font had to
    // shrink much to get there.
    void captionsFit() {
        WindowFixture f;
        for (QWidget* control : f.window->findChildren<QWidget*>()) {
            // Controls with no caption, such as boxes and frames, are skipped.
            const QString caption = app::captionOf(control);
            if (caption.isEmpty()) continue;
            // A '&' would mark a mnemonic, and captions must not carry one.
            QVERIFY2(!caption.contains('&'), qPrintable(control->objectName()));
            QVERIFY2(app::captionFits(control), qPrintable(control->objectName()));
            // captionFits may shrink a font, but never below 7 points.
            QVERIFY2(control->font().pointSizeF() >= 7.0, qPrintable(control->objectName()));
            QVERIFY2(control->geometry().intersects(f.window->rect()),
                     qPrintable(control->objectName()));
        }
    }

    // The longest texts a run writes into the progress labels (for a few thousand items and a
    // few hours) are still shown whole.
    void runTextsFit_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        // Each row pairs a label with the longest text a run writes into it.
        QTest::newRow("step") << "lblFileName"
                              << "Запись словаря в файл результата...";
        QTest::newRow("long file name") << "lblFileName"
                                        << "Файл: Годовой отчёт отдела продаж.docx";
        QTest::newRow("files done") << "lblProcessing"
                                    << "Обработано 5 из 5 файлов";
        QTest::newRow("elapsed") << "lblTimer"
                                 << "Прошло 99999 c";
        QTest::newRow("counters") << "lblProc"
                                  << "123 456 (12 345)";
        QTest::newRow("type") << "lblType"
                              << "предложений";
    }
    void runTextsFit() {
        QFETCH(QString, label);
        QFETCH(QString, text);
        WindowFixture f;
        // The text is set directly on the label, without a run.
        f.find<QLabel>(label)->setText(text);
        QVERIFY(app::captionFits(f.find(label)));
    }

    void modeRule_data() {
        QTest::addColumn<bool>("numbersChecked");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("checked");
        // Sentences or paragraphs uncheck and disable chkNum. Returning to words enables it but
        // leaves it unchecked. Clicking words while already in words changes nothing.
        QTest::newRow("sentences clears the number filter")
            << true << QStringList{"optS"} << false << false;
        QTest::newRow("paragraphs clears the number filter")
            << true << QStringList{"optP"} << false << false;
        QTest::newRow("back to words enables it unchecked")
            << true << QStringList{"optS", "optW"} << true << false;
        QTest::newRow("words again keeps it") << true << QStringList{"optW"} << true << true;
        QTest::newRow("between the other two")
            << false << QStringList{"optS", "optP"} << false << false;
    }
    void modeRule() {
        QFETCH(bool, numbersChecked);
        QFETCH(QStringList, clicks);
        QFETCH(bool, enabled);
        QFETCH(bool, checked);
        WindowFixture f;
        QCheckBox* numbers = f.find<QCheckBox>("chkNum");
        numbers->setChecked(numbersChecked);
        // Real mouse clicks go through the radio buttons' own event handling.
        for (const QString& option : clicks) QTest::mouseClick(f.find(option), Qt::LeftButton);
        QCOMPARE(numbers->isEnabled(), enabled);
        QCOMPARE(numbers->isChecked(), checked);
        // The run's options follow the box, so an unchecked box means no number filter.
        QCOMPARE(f.window->options().chkNum, checked);
    }

    void setControlsEnabled_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("numbersChecked");
        QTest::addColumn<bool>("numbersEnabledAfter");
        QTest::newRow("words, numbers checked") << "optW" << true << true;
        QTest::newRow("words, numbers clear") << "optW" << false << true;
        QTest::newRow("sentences") << "optS" << false << false;
        QTest::newRow("paragraphs") << "optP" << false << false;
    }
    void setControlsEnabled() {
        QFETCH(QString, mode);
        QFETCH(bool, numbersChecked);
        QFETCH(bool, numbersEnabledAfter);
        WindowFixture f;
        // The mode is set first. setChecked still works on the disabled chkNum, and the sentence
        // and paragraph rows leave it unchecked anyway.
        f.find<QRadioButton>(mode)->click();
        f.find<QCheckBox>("chkNum")->setChecked(numbersChecked);

        QList<QWidget*> watched;
        for (const QString& name : kInputs) watched << f.find(name);
        // The filter is installed after the setup, so only changes made by setControlsEnabled are
        // recorded.
        EnabledChanges changes(watched);
        f.window->setControlsEnabled(false);
        QStringList order{"optW",       "optS",       "optP",       "chkExc",
                          "chkNum",     "chkTbl",     "chkReg",     "chkNoResult",
                          "cmdSource0", "cmdSource1", "cmdSource2", "cmdSource3",
                          "cmdSource4", "cmdClear",   "cmdExc",     "cmdStart",
                          "cmdExtras"};
        if (mode != "optW") order.removeOne("chkNum");  // the mode rule has it disabled already
        QCOMPARE(changes.order, order);
        for (const QString& name : kInputs) QVERIFY2(!f.find(name)->isEnabled(), qPrintable(name));
        for (const QString& name : kAlwaysLive)
            QVERIFY2(f.find(name)->isEnabled(), qPrintable(name));

        // Re-enabling applies the mode rule rather than enabling chkNum blindly; its checked state
        // is kept either way.
        f.window->setControlsEnabled(true);
        for (const QString& name : kInputs) {
            if (name == "chkNum") continue;
            QVERIFY2(f.find(name)->isEnabled(), qPrintable(name));
        }
        QCOMPARE(f.find("chkNum")->isEnabled(), numbersEnabledAfter);
        QCOMPARE(f.find<QCheckBox>("chkNum")->isChecked(), numbersChecked);
    }

    void sourceRows() {
        WindowFixture f;
        // The 80 repeated letters make the path longer than the box, so the cursor position shows
        // which end of the path is in view.
        const QString longPath = "/home/ann/Документы/" + QString(80, u'п') + "/отчёт.docx";
        // The answers are used in order, one per dialog; the empty string stands for a cancelled
        // dialog.
        f.dialogs().answer({longPath, "/texts/b.doc", ""});

        f.sourceButton(3)->click();
        QLineEdit* row3 = f.source(3);
        QCOMPARE(row3->text(), longPath);
        QCOMPARE(row3->cursorPosition(), longPath.size());
        QVERIFY(!row3->hasSelectedText());

        f.sourceButton(0)->click();
        // The second dialog opens in the folder of the first chosen file.
        QCOMPARE(f.dialogs().requests().at(1).startFolder, platform::FolderOfPath(longPath));
        QCOMPARE(f.source(0)->text(), QStringLiteral("/texts/b.doc"));
        QCOMPARE(f.window->sourceBoxes(),
                 (std::vector<std::string>{"/texts/b.doc", "", "", longPath.toStdString(), ""}));

        // The third answer is empty, so this click cancels the dialog.
        f.sourceButton(3)->click();  // cancelled: the row's source is removed
        QVERIFY(row3->text().isEmpty());
        // A cancel does not clear the remembered source folder, which stays the folder of the last
        // chosen file.
        QCOMPARE(f.settings().read(platform::settings_keys::kDirSouc), QStringLiteral("/texts"));
    }

    void exceptionsFile() {
        WindowFixture f({}, "/old/exceptions.txt");
        f.dialogs().answer({"", "/lists/мои.txt"});
        QLineEdit* box = f.find<QLineEdit>("txtExc");

        f.click("cmdExc");  // cancelled: the path stays
        QCOMPARE(box->text(), QStringLiteral("/old/exceptions.txt"));
        // The dialog opens in the folder of the remembered path.
        QCOMPARE(f.dialogs().requests().at(0).startFolder, QStringLiteral("/old"));

        f.click("cmdExc");
        QCOMPARE(box->text(), QStringLiteral("/lists/мои.txt"));
        QCOMPARE(box->cursorPosition(), box->text().size());

        // The next start shows it again.
        app::Form1 restarted(f.settings(), {std::make_unique<ScriptedFileDialogs>(),
                                            std::make_unique<ScriptedMessageBoxes>(),
                                            [] { return std::unique_ptr<word::Application>(); },
                                            {},
                                            {}});
        QCOMPARE(restarted.findChild<QLineEdit*>("txtExc")->text(),
                 QStringLiteral("/lists/мои.txt"));
    }

    // "Дополнительно...": the dialog's choices go into the run's options, are remembered in a
    // group of their own, and are named in the window's one line; a cancel changes nothing.
    void extras_data() {
        QTest::addColumn<QStringList>("check");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("line");
        // The order column is the combo box index. Each row lists the boxes to tick and whether
        // the dialog is accepted; "line" is the expected tooltip.
        QTest::newRow("nothing on") << QStringList{} << 0 << true << QString();
        QTest::newRow("counts by frequency")
            << QStringList{"chkCounts"} << 3 << true
            << QStringLiteral("Дополнительно: с частотой, по частоте");
        QTest::newRow("folds and parts")
            << QStringList{"chkFoldYo", "chkNoStress", "partNotes", "partTextBoxes"} << 1 << true
            << QStringLiteral(
                   "Дополнительно: в порядке появления, ё = е, без ударений, со сносками, с "
                   "надписями");
        QTest::newRow("cancelled") << QStringList{"chkCounts"} << 2 << false << QString();
    }
    void extras() {
        QFETCH(QStringList, check);
        QFETCH(int, order);
        QFETCH(bool, accept);
        QFETCH(QString, line);
        WindowFixture f;
        QCOMPARE(f.text("lblExtras"), QString());
        bool seen = false;
        // The answer is queued before the click because the click does not return until the dialog
        // closes. `look` sets the choices, and `answer` accepts or rejects.
        answerNextModal(
            [&](QWidget* modal) {
                seen = modal->objectName() == "ExtrasDialog" &&
                       modal->windowTitle() == QStringLiteral("Дополнительно");
                for (const QString& name : check) modal->findChild<QCheckBox*>(name)->setChecked(true);
                modal->findChild<QComboBox*>("cmbOrder")->setCurrentIndex(order);
            },
            [&](QWidget* modal) {
                auto dialog = qobject_cast<QDialog*>(modal);
                accept ? dialog->accept() : dialog->reject();
            });
        f.click("cmdExtras");
        // If the queued check never met the dialog, `seen` stays false.
        QVERIFY(seen);
        QCOMPARE(f.find<QLabel>("lblExtras")->toolTip(), line);

        const pipeline::RunOptions options = f.window->options();
        QCOMPARE(options.counts, accept && check.contains("chkCounts"));
        QCOMPARE(options.foldYo, accept && check.contains("chkFoldYo"));
        QCOMPARE(options.extraParts.has(word::DocumentPart::Notes), accept && check.contains("partNotes"));
        // A cancel leaves the order at index 0, the default.
        QCOMPARE(int(options.order), accept ? order : 0);

        // The next start has them again, from the group "Extras".
        app::Form1 restarted(f.settings(), {std::make_unique<ScriptedFileDialogs>(),
                                            std::make_unique<ScriptedMessageBoxes>(),
                                            [] { return std::unique_ptr<word::Application>(); },
                                            {},
                                            {}});
        QCOMPARE(restarted.findChild<QLabel*>("lblExtras")->toolTip(), line);
        QCOMPARE(restarted.options().counts, options.counts);
        QCOMPARE(int(restarted.options().order), int(options.order));
        // The saved key is checked only for rows that were accepted with something turned on.
        if (accept && !check.isEmpty()) {
            QVERIFY(!f.settings().readIn(QStringLiteral("Extras"), QStringLiteral("Order")).isNull());
        }
    }

    // The extras' button and line stay clear of every specified control.
    void extrasKeepTheLayout() {
        WindowFixture f;
        for (const char* extra : {"cmdExtras", "lblExtras"}) {
            const QRect placed = f.find(extra)->geometry();
            QVERIFY2(f.window->rect().contains(placed), extra);
            // Only the window's direct children are compared, and the two extras are not compared
            // with each other.
            for (QWidget* control : f.window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                const QString name = control->objectName();
                if (name == "cmdExtras" || name == "lblExtras") continue;
                QVERIFY2(!control->geometry().intersects(placed),
                         qPrintable(QString::fromLatin1(extra) + " / " + name));
            }
        }
    }

    void clearEmptiesSourcesOnly() {
        WindowFixture f({}, "/lists/exc.txt");
        // There is one answer per row, used in row order.
        f.dialogs().answer({"/a/0.doc", "/a/1.doc", "/a/2.doc", "/a/3.doc", "/a/4.doc"});
        for (int row = 0; row < app::Form1::kSourceRows; ++row) f.sourceButton(row)->click();
        f.click("cmdClear");
        for (int row = 0; row < app::Form1::kSourceRows; ++row)
            QVERIFY(f.source(row)->text().isEmpty());
        QCOMPARE(f.find<QLineEdit>("txtExc")->text(), QStringLiteral("/lists/exc.txt"));
        // Clearing the rows does not clear the remembered source folder.
        QCOMPARE(f.settings().read(platform::settings_keys::kDirSouc), QStringLiteral("/a"));
    }

    // Files dropped on a row, or elsewhere on the window, fill the source rows.
    void dropSources_data() {
        QTest::addColumn<QStringList>("before");   // the rows' paths before the drop
        QTest::addColumn<QString>("target");       // the control dropped on, "" the window
        QTest::addColumn<QStringList>("dropped");  // file: URLs, or other URLs as they are
        QTest::addColumn<QStringList>("after");
        const QStringList empty{"", "", "", "", ""};
        // On the window, files go to the empty rows from the top. Files beyond the empty rows are
        // dropped.
        QTest::newRow("one file on the window takes the first row")
            << empty << "" << QStringList{"/d/a.doc"}
            << QStringList{"/d/a.doc", "", "", "", ""};
        QTest::newRow("files on the window fill the empty rows in order")
            << QStringList{"/d/x.doc", "", "/d/y.doc", "", ""} << ""
            << QStringList{"/d/a.doc", "/d/b.doc", "/d/c.doc"}
            << QStringList{"/d/x.doc", "/d/a.doc", "/d/y.doc", "/d/b.doc", "/d/c.doc"};
        QTest::newRow("more than the rows: the rest left out")
            << QStringList{"/d/x.doc", "/d/y.doc", "/d/z.doc", "", ""} << ""
            << QStringList{"/d/a.doc", "/d/b.doc", "/d/c.doc"}
            << QStringList{"/d/x.doc", "/d/y.doc", "/d/z.doc", "/d/a.doc", "/d/b.doc"};
        QTest::newRow("a file on a filled row replaces its source")
            << QStringList{"/d/x.doc", "/d/y.doc", "", "", ""} << "txtSource1"
            << QStringList{"/d/a.doc"} << QStringList{"/d/x.doc", "/d/a.doc", "", "", ""};
        // On a row's button, the first file replaces that row (3). The rest fill empty rows from
        // the top (row 1).
        QTest::newRow("on a row's button, the others fill the empty rows")
            << QStringList{"/d/x.doc", "", "", "", ""} << "cmdSource3"
            << QStringList{"/d/a.doc", "/d/b.doc"}
            << QStringList{"/d/x.doc", "/d/b.doc", "", "/d/a.doc", ""};
        QTest::newRow("remote places are no sources")
            << empty << "" << QStringList{"https://example.org/a.doc"} << empty;
    }
    void dropSources() {
        QFETCH(QStringList, before);
        QFETCH(QString, target);
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, after);
        WindowFixture f;
        // The starting paths are set straight into the boxes.
        for (int row = 0; row < app::Form1::kSourceRows; ++row) f.source(row)->setText(before[row]);
        QList<QUrl> urls;
        for (const QString& path : dropped)
            urls << (path.startsWith('/') ? QUrl::fromLocalFile(path) : QUrl(path));
        QMimeData data;
        data.setUrls(urls);
        // Point (5, 5) stands for a drop on the window; otherwise the drop lands at the target
        // control's centre.
        const QPoint at = target.isEmpty() ? QPoint(5, 5)
                                           : f.find(target)->geometry().center();

        // Both events go to the window, which must find the row or button under the point itself.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.window.get(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.window.get(), &drop);

        QStringList rows;
        for (int row = 0; row < app::Form1::kSourceRows; ++row) rows << f.source(row)->text();
        QCOMPARE(rows, after);
    }

    void noSourcesTakenDuringARun() {
        WindowFixture f;
        f.window->setControlsEnabled(false);
        f.window->setRunning(true);
        // addSources returns how many rows it filled: 0 during a run, 1 afterwards.
        QCOMPARE(f.window->addSources({"/d/a.doc"}), 0);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile("/d/a.doc")});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.window.get(), &enter);
        // During a run the window refuses the drag from the start.
        QVERIFY(!enter.isAccepted());
        QVERIFY(f.source(0)->text().isEmpty());
        f.window->setRunning(false);
        f.window->setControlsEnabled(true);
        QCOMPARE(f.window->addSources({"/d/a.doc"}), 1);
    }

    void startArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("sources");
        // Relative paths resolve against the base folder, with ".." collapsed: "../c.rtf" lands in
        // the base's parent.
        QTest::newRow("absolute and relative paths")
            << QStringList{"/d/a.doc", "b.docx", "../c.rtf"}
            << QStringList{"/d/a.doc", "/home/ann/b.docx", "/home/c.rtf"};
        // A file URL is percent-decoded into a plain path.
        QTest::newRow("a file URL is its path")
            << QStringList{"file:///d/%D0%B0.doc"} << QStringList{"/d/а.doc"};
        QTest::newRow("other URLs and empty texts are left out")
            << QStringList{"https://example.org/a.doc", "", "x.txt"}
            << QStringList{"/home/ann/x.txt"};
        // "a:b.doc" is treated as a relative name, not as a URL with a scheme.
        QTest::newRow("a colon in a plain name") << QStringList{"a:b.doc"}
                                                 << QStringList{"/home/ann/a:b.doc"};
    }
    void startArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, sources);
        QCOMPARE(app::sourcesFromArguments(arguments, "/home/ann"), sources);
    }

    // A shown result opens untitled in the office suite when the suite is what the desktop
    // would open it with, or nothing is set and the suite is installed.
    void resultViewer_data() {
        QTest::addColumn<QString>("defaultEntry");
        QTest::addColumn<QString>("officeSuite");
        QTest::addColumn<bool>("untitled");
        const QString soffice = "/usr/bin/soffice";
        // Only the suite's own word processor entry counts as the suite being the default. A
        // differently named entry, such as the sandboxed one, does not.
        QTest::newRow("the suite is the default") << "libreoffice-writer.desktop" << soffice << true;
        QTest::newRow("no default, the suite installed") << "" << soffice << true;
        QTest::newRow("another default") << "abiword.desktop" << soffice << false;
        QTest::newRow("a sandboxed suite") << "org.libreoffice.LibreOffice.writer.desktop"
                                           << soffice << false;
        // An empty suite path means no suite was found, so the untitled way is never chosen.
        QTest::newRow("no suite installed") << "libreoffice-writer.desktop" << "" << false;
        QTest::newRow("nothing at all") << "" << "" << false;
    }
    void resultViewer() {
        QFETCH(QString, defaultEntry);
        QFETCH(QString, officeSuite);
        QFETCH(bool, untitled);
        QCOMPARE(app::chooseResultViewer(defaultEntry, officeSuite) ==
                     app::ResultViewer::OfficeSuiteUntitled,
                 untitled);
    }

    // The suite counts for showing only with its word processor's desktop entry: a suite
    // installed to convert documents has soffice without it, and crashes on a shown table.
    void officeSuiteForShowing_data() {
        QTest::addColumn<bool>("soffice");
        QTest::addColumn<bool>("wordProcessorEntry");
        QTest::addColumn<bool>("found");
        QTest::newRow("the whole suite") << true << true << true;
        QTest::newRow("only the converting suite") << true << false << false;
        QTest::newRow("an entry without soffice") << false << true << false;
        QTest::newRow("no suite") << false << false << false;
    }
    void officeSuiteForShowing() {
        QFETCH(bool, soffice);
        QFETCH(bool, wordProcessorEntry);
        QFETCH(bool, found);
        // A throwaway root gets bin and share/applications, the folders withSystemFolders points
        // PATH and XDG_DATA_DIRS at.
        QTemporaryDir system;
        QVERIFY(QDir(system.path()).mkpath("bin") && QDir(system.path()).mkpath("share/applications"));
        const QString program = system.filePath("bin/soffice");
        if (soffice) {
            QFile file(program);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n");
            file.close();
            // Without the owner's execute bit, a PATH lookup would not take the script for a
            // program.
            QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
        }
        // The entry's file is closed when `entry` goes out of scope, before the lookup runs.
        if (wordProcessorEntry) {
            QFile entry(system.filePath("share/applications/libreoffice-writer.desktop"));
            QVERIFY(entry.open(QIODevice::WriteOnly));
            entry.write("[Desktop Entry]\nType=Application\nName=Writer\nExec=soffice --writer %U\n");
        }
        const QString suite = withSystemFolders(system.path(), [] {
            return app::officeSuiteForShowing();
        });
        // When found, the result is the script's full path in the temporary bin folder.
        QCOMPARE(suite, found ? program : QString());
    }

    void cancelWhileIdleCloses() {
        WindowFixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // While idle, cancel closes the window.
        f.click("cmdCancel");
        QVERIFY(!f.window->isVisible());
    }

    void cancelCloseAndEscapeDuringARun() {
        WindowFixture f;
        f.window->show();
        f.window->setRunning(true);

        // During a run, Escape neither closes the window nor asks to stop.
        QTest::keyClick(f.window.get(), Qt::Key_Escape);
        QVERIFY(f.window->isVisible());
        QVERIFY(!f.window->blnStop());

        // During a run, cancel only sets the stop request.
        f.click("cmdCancel");
        QVERIFY(f.window->isVisible());
        QVERIFY(f.window->blnStop());

        // The stop flag is cleared first, so the check below shows that close() sets it again.
        f.window->setStopRequested(false);
        // close() is refused during a run, and the refusal asks the run to stop.
        QVERIFY(!f.window->close());
        QVERIFY(f.window->isVisible());
        QVERIFY(f.window->blnStop());
        // The window leaves the running state it entered at the start.
        f.window->setRunning(false);
    }

    void escapeWhileIdleDoesNothing() {
        WindowFixture f;
        f.window->show();
        QTest::keyClick(f.window.get(), Qt::Key_Escape);
        // Escape is also ignored with the focus on a button.
        QTest::keyClick(f.find("cmdStart"), Qt::Key_Escape);
        QVERIFY(f.window->isVisible());
    }

    void progress_data() {
        QTest::addColumn<QList<QPoint>>("before");  // (end, position) calls made first
        QTest::addColumn<QPoint>("call");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("eventsRun");
        // The bar never shrinks, except that -1 empties it. End 0 is ignored, and a position past
        // the end gives the full 6704. Tiny or negative shares give 15, with no events let
        // through.
        QTest::newRow("a half goes to the even neighbour")
            << QList<QPoint>{} << QPoint(1000, 500) << 3351 << true;
        QTest::newRow("the same share again still lets events through")
            << QList<QPoint>{{1000, 500}} << QPoint(1000, 500) << 3351 << true;
        QTest::newRow("a smaller share changes nothing")
            << QList<QPoint>{{1000, 500}} << QPoint(1000, 400) << 3351 << false;
        QTest::newRow("minus one empties whatever the end")
            << QList<QPoint>{{1000, 500}} << QPoint(0, -1) << 0 << false;
        QTest::newRow("end zero changes nothing")
            << QList<QPoint>{{1000, 500}} << QPoint(0, 800) << 3351 << false;
        QTest::newRow("beyond the end fills the frame")
            << QList<QPoint>{} << QPoint(10, 25) << 6704 << true;
        QTest::newRow("a share narrower than the hidden bar")
            << QList<QPoint>{} << QPoint(1000, 2) << 15 << false;
        QTest::newRow("a negative position") << QList<QPoint>{} << QPoint(1000, -7) << 15 << false;
    }
    void progress() {
        QFETCH(QList<QPoint>, before);
        QFETCH(QPoint, call);
        QFETCH(int, width);
        QFETCH(bool, eventsRun);
        WindowFixture f;
        // The earlier calls set the state that the checked call is measured against.
        for (const QPoint& earlier : before) f.window->showProgress(earlier.x(), earlier.y());

        // Events are let through only when the call reports progress that is not smaller, as the
        // rows show.
        QCOMPARE(letsEventsThrough([&] { f.window->showProgress(call.x(), call.y()); }), eventsRun);
        QCOMPARE(f.window->barWidth(), width);
        const int shown = f.find("lblProgress")->width();
        // A width above 15 must show at least one pixel; 15 or less shows at most one.
        QVERIFY(width > 15 ? shown > 0 : shown <= 1);
    }

    // During a run the labels and the bar reach the screen, and events are let through, only
    // when a frame is due; outside a run at once.
    void framesDuringARun() {
        WindowFixture f;
        // Both frame clocks stay at zero until advanced by hand.
        f.holdFrameClock();
        f.window->setRunning(true);
        f.window->setCountersText("10 (5)");
        // During a run a new text waits for the next frame.
        QCOMPARE(f.text("lblProc"), QStringLiteral(" 0 (0)"));

        // The first progress of a run always draws a frame.
        QVERIFY(letsEventsThrough([&] { f.window->showProgress(1000, 100); }));
        QCOMPARE(f.text("lblProc"), QStringLiteral("10 (5)"));
        const int firstPixels = f.find("lblProgress")->width();

        f.window->setCountersText("20 (5)");
        // At the same clock value no frame is due, so the new counters and bar pixels are not
        // drawn.
        QVERIFY(!letsEventsThrough([&] { f.window->showProgress(1000, 500); }));
        QCOMPARE(f.window->barWidth(), 3351);  // the bar's own width moves on
        QCOMPARE(f.text("lblProc"), QStringLiteral("10 (5)"));
        QCOMPARE(f.find("lblProgress")->width(), firstPixels);

        // Both clocks move by 40 ms, past the 33 ms interval and the 8 ms of work that
        // framePacer_data sets as the edges.
        f.advanceFrameClock(std::chrono::milliseconds(40));
        QVERIFY(letsEventsThrough([&] { f.window->showProgress(1000, 501); }));
        QCOMPARE(f.text("lblProc"), QStringLiteral("20 (5)"));
        QVERIFY(f.find("lblProgress")->width() > firstPixels);

        f.window->setElapsedText("Прошло 2 c");
        // Ending the run draws the texts that were waiting. After that, texts are shown at once.
        f.window->setRunning(false);  // the end of a run shows what it left
        QCOMPARE(f.text("lblTimer"), QStringLiteral("Прошло 2 c"));
        f.window->setTypeText("слов");
        QCOMPARE(f.text("lblType"), QStringLiteral("слов"));
    }

    // A frame needs both the interval and some work of the run since the last one.
    void framePacer_data() {
        QTest::addColumn<int>("timeMs");
        QTest::addColumn<int>("workMs");
        QTest::addColumn<bool>("due");
        // The rows put the edges at 33 ms of time and 8 ms of work: 32 ms or 7 ms is not enough,
        // even when the other clock has gone far past.
        QTest::newRow("nothing passed") << 0 << 0 << false;
        QTest::newRow("the interval and the work") << 33 << 8 << true;
        QTest::newRow("the interval without the work") << 200 << 7 << false;
        QTest::newRow("the work within the interval") << 32 << 32 << false;
    }
    void framePacer() {
        QFETCH(int, timeMs);
        QFETCH(int, workMs);
        QFETCH(bool, due);
        using std::chrono::milliseconds;
        // Time starts at one second, not zero, so the first frame does not depend on a zero
        // reading.
        std::chrono::nanoseconds time{1'000'000'000}, work{0};
        app::FramePacer pacer([&] { return time; }, [&] { return work; });
        // The first frame is due at once.
        QVERIFY(pacer.frameDue());
        time += milliseconds(timeMs);
        work += milliseconds(workMs);
        QCOMPARE(pacer.frameDue(), due);
        if (!due) {
            // Later, with the interval and the work both passed, the frame comes.
            time += milliseconds(40);
            work += milliseconds(8);
            QVERIFY(pacer.frameDue());
        }
    }

    void labelsTakeTheRunsTexts() {
        WindowFixture f;
        // A document's name is shown as it is, never read as markup.
        for (QLabel* label : f.window->findChildren<QLabel*>())
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
        f.window->setStepText("Файл: отчёт.docx");
        f.window->setTypeText("слов");
        f.window->setCountersText("1 234 (56)");
        f.window->setElapsedText("Прошло 3 c");
        f.window->setFilesText("Обработано 1 из 2 файлов");
        QCOMPARE(f.text("lblFileName"), QStringLiteral("Файл: отчёт.docx"));
        QCOMPARE(f.text("lblType"), QStringLiteral("слов"));
        QCOMPARE(f.text("lblProc"), QStringLiteral("1 234 (56)"));
        QCOMPARE(f.text("lblTimer"), QStringLiteral("Прошло 3 c"));
        QCOMPARE(f.text("lblProcessing"), QStringLiteral("Обработано 1 из 2 файлов"));
    }

    void messageBox_data() {
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("press");  // a button's text, or "Esc"
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("qtIcon");
        using pipeline::Answer;
        using pipeline::MessageButtons;
        using pipeline::MessageIcon;
        QTest::newRow("stop box") << int(MessageIcon::Stop) << int(MessageButtons::Ok) << "ОК"
                                  << int(Answer::Ok) << QStringList{"ОК"}
                                  << int(QMessageBox::Critical);
        QTest::newRow("question answered yes")
            << int(MessageIcon::Question) << int(MessageButtons::YesNo) << "Да" << int(Answer::Yes)
            << QStringList{"Да", "Нет"} << int(QMessageBox::Question);
        QTest::newRow("warning answered no")
            << int(MessageIcon::Warning) << int(MessageButtons::YesNo) << "Нет" << int(Answer::No)
            << QStringList{"Да", "Нет"} << int(QMessageBox::Warning);
        // Escape and the close button do not answer a question. The box stays open until "Да" is
        // clicked, so the expected answer is Yes.
        QTest::newRow("escape leaves the question open")
            << int(MessageIcon::Warning) << int(MessageButtons::YesNo) << "Esc" << int(Answer::Yes)
            << QStringList{"Да", "Нет"} << int(QMessageBox::Warning);
        QTest::newRow("closing leaves the question open")
            << int(MessageIcon::Question) << int(MessageButtons::YesNo) << "Close"
            << int(Answer::Yes) << QStringList{"Да", "Нет"} << int(QMessageBox::Question);
        QTest::newRow("information box")
            << int(MessageIcon::Information) << int(MessageButtons::Ok) << "ОК" << int(Answer::Ok)
            << QStringList{"ОК"} << int(QMessageBox::Information);
    }
    void messageBox() {
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(QString, press);
        QFETCH(int, answer);
        QFETCH(QStringList, texts);
        QFETCH(int, qtIcon);
        // The owner is a parent for the boxes.
        QWidget owner;
        app::QtMessageBoxes boxes(&owner);
        QString title, text, defaultText;
        QStringList buttonTexts;
        int shownIcon = -1;
        bool closeButton = false;
        // The answer is queued before show(), which does not return until the box closes.
        answerNextModal(
            [&](QWidget* modal) {
                auto box = qobject_cast<QMessageBox*>(modal);
                // Another modal widget is only inspected if it is a message box.
                if (!box) return;
                title = box->windowTitle();
                text = box->text();
                shownIcon = box->icon();
                closeButton = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
                for (QAbstractButton* button : box->buttons()) buttonTexts << button->text();
                if (box->defaultButton()) defaultText = box->defaultButton()->text();
            },
            [&](QWidget* modal) {
                auto box = qobject_cast<QMessageBox*>(modal);
                if (press == "Esc" || press == "Close") {
                    if (press == "Esc") QTest::keyClick(modal, Qt::Key_Escape);
                    if (press == "Close") modal->close();
                    if (!modal->isVisible()) return;  // it answered: the row fails on the answer
                    for (QAbstractButton* button : box->buttons())
                        if (button->text() == "Да") button->click();
                    return;
                }
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == press) button->click();
            });

        // The text uses '\r' as its line break, and the box must show '\n' instead.
        const pipeline::Answer got =
            boxes.show("Обработка остановлена.\rПоказать частичный результат?",
                       pipeline::MessageIcon(icon), pipeline::MessageButtons(buttons));

        QCOMPARE(int(got), answer);
        QCOMPARE(title, QStringLiteral("Словарь"));
        QCOMPARE(text, QStringLiteral("Обработка остановлена.\nПоказать частичный результат?"));
        QCOMPARE(shownIcon, qtIcon);
        // Both lists are sorted, so only the set of buttons is compared, not their order.
        buttonTexts.sort();
        texts.sort();
        QCOMPARE(buttonTexts, texts);
        // A Yes/No box must have "Да" as its default button and no close button.
        if (texts.size() == 2) {
            QCOMPARE(defaultText, QStringLiteral("Да"));
            QVERIFY2(!closeButton, "a question box has a close button");
        }
    }

    // The file dialogs speak Russian: Qt's own texts in them come translated.
    void qtTextsInRussian() {
        // It returns false when Qt's Russian translation files cannot be loaded.
        QVERIFY2(app::installRussianTranslations(*qApp), "Qt's Russian translations are missing");
        QFileDialog dialog(nullptr, QStringLiteral("Укажите источник"));
        // A non-native dialog builds Qt's own widgets, so its buttons and labels can be inspected.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        auto buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QStringList texts;
        // Mnemonic '&' marks are removed before comparing.
        for (QAbstractButton* button : buttons->buttons()) texts << button->text().remove(u'&');
        texts.sort();
        QCOMPARE(texts, (QStringList{"Открыть", "Отмена"}));
        QCOMPARE(dialog.labelText(QFileDialog::LookIn), QStringLiteral("Перейти к:"));
    }

    void lineBreaks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Each bare '\r' becomes '\n', and a "\r\n" pair becomes a single '\n'.
        QTest::newRow("carriage return") << "a\rb"
                                         << "a\nb";
        QTest::newRow("two carriage returns") << "a\r\rb"
                                              << "a\n\nb";
        QTest::newRow("carriage return line feed") << "a\r\nb"
                                                   << "a\nb";
        QTest::newRow("none") << "ab"
                              << "ab";
    }
    void lineBreaks() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(app::withLineBreaks(text), shown);
    }
};

// QTEST_MAIN creates the QApplication the widgets need. The moc include is required because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
