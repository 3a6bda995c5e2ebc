#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFrame>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "app/CaptionFit.h"
#include "app/MessageBoxes.h"
#include "app/Translations.h"
#include "app/WindowFixture.h"
#include "platform/FilePickers.h"
#include "platform/ModalAnswer.h"

using namespace testing_support;

namespace {

const QStringList kInputs{"optW",       "optS",       "optP",       "chkExc",
                          "chkNum",     "chkTbl",     "chkReg",     "chkNoResult",
                          "cmdSource0", "cmdSource1", "cmdSource2", "cmdSource3",
                          "cmdSource4", "cmdClear",   "cmdExc",     "cmdStart",
                          "cmdExtras"};
const QStringList kAlwaysLive{"cmdCancel",  "txtExc",     "txtSource0", "txtSource1",
                              "txtSource2", "txtSource3", "txtSource4"};

// Whether `event` runs before the call returns, that is whether the call lets events through.
template <typename Call>
bool letsEventsThrough(Call call) {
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
    explicit EnabledChanges(const QList<QWidget*>& controls) {
        for (QWidget* control : controls) control->installEventFilter(this);
    }
    QStringList order;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) order << watched->objectName();
        return false;
    }
};

}  // namespace

class TestForm1 : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);  // a file dialog's own history stays out of ~
    }

    void startUp_data() {
        QTest::addColumn<QString>("remembered");
        QTest::newRow("first start") << QString();
        QTest::newRow("remembered exceptions file")
            << QStringLiteral("/home/ann/Исключения/мои исключения.txt");
    }
    void startUp() {
        QFETCH(QString, remembered);
        WindowFixture f({}, remembered);
        app::Form1& w = *f.window;

        QCOMPARE(f.find<QLineEdit>("txtExc")->text(), remembered);
        QVERIFY(f.find<QRadioButton>("optW")->isChecked());
        QVERIFY(!f.find<QRadioButton>("optS")->isChecked());
        QVERIFY(!f.find<QRadioButton>("optP")->isChecked());
        QVERIFY(f.find<QCheckBox>("chkReg")->isChecked());
        for (const char* name : {"chkExc", "chkTbl", "chkNum", "chkNoResult"})
            QVERIFY2(!f.find<QCheckBox>(name)->isChecked(), name);
        for (const QString& name : kInputs + kAlwaysLive)
            QVERIFY2(f.find(name)->isEnabled(), qPrintable(name));
        for (int row = 0; row < app::Form1::kSourceRows; ++row)
            QVERIFY(f.source(row)->text().isEmpty());
        QVERIFY(!w.blnRunning());
        QVERIFY(!w.blnStop());

        QCOMPARE(f.text("lblFileName"), QStringLiteral("Файл: "));
        QCOMPARE(f.text("lblProcessing"), QStringLiteral("Обработано 0"));
        QCOMPARE(f.text("lblTimer"), QStringLiteral("Прошло: "));
        QCOMPARE(f.text("lblProc"), QStringLiteral(" 0 (0)"));
        QCOMPARE(f.text("lblType"), QString());

        const pipeline::RunOptions options = w.options();
        QCOMPARE(options.mode, pipeline::BuildMode::Words);
        QVERIFY(options.chkReg && !options.chkExc && !options.chkTbl && !options.chkNum &&
                !options.chkNoResult);
        QCOMPARE(w.sourceBoxes(), std::vector<std::string>(5));
        QCOMPARE(QString::fromStdString(w.exceptionsPath()), remembered);
    }

    void window() {
        WindowFixture f;
        app::Form1& w = *f.window;
        QCOMPARE(w.windowTitle(), QStringLiteral("Wordsieve"));
        QCOMPARE(w.size(), QSize(464, 300));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        const Qt::WindowFlags flags = w.windowFlags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        for (QPushButton* button : w.findChildren<QPushButton*>()) {
            QVERIFY2(!button->autoDefault() && !button->isDefault(),
                     qPrintable(button->objectName()));
        }
        for (QLineEdit* box : w.findChildren<QLineEdit*>())
            QVERIFY2(box->isReadOnly(), qPrintable(box->objectName()));
    }

    // Kind, caption and place of every control, the place in twips as the window was drawn
    // (15 twips to the pixel).
    void shownCentredWithTheFocusOnWords() {
        WindowFixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        const QPoint centre = f.window->screen()->availableGeometry().center();
        QVERIFY2((f.window->frameGeometry().center() - centre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2")
                                .arg(f.window->frameGeometry().center().x())
                                .arg(f.window->frameGeometry().center().y())));
        QCOMPARE(f.window->focusWidget(), f.find("optW"));
    }

    void controls_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("twips");
        const auto row = [](const char* name, const char* kind, const char* caption, QRect twips) {
            QTest::newRow(name) << kind << QString::fromUtf8(caption) << twips;
        };
        row("optW", "QRadioButton", "Слово", {225, 615, 1170, 405});
        row("optS", "QRadioButton", "Предложение", {1635, 660, 1920, 330});
        row("optP", "QRadioButton", "Абзац", {3765, 645, 990, 375});
        row("chkTbl", "QCheckBox", "без таблиц", {5235, 1605, 1470, 330});
        row("chkNum", "QCheckBox", "без чисел", {5235, 1965, 1575, 300});
        row("pctProgress", "QFrame", "", {105, 4140, 6705, 210});
        row("lblProgress", "QLabel", "", {-15, -30, 15, 315});
        row("cmdStart", "QPushButton", "Старт", {5265, 630, 1530, 420});
        row("cmdCancel", "QPushButton", "Отмена", {5265, 3180, 1545, 435});
        row("lblTimer", "QLabel", "Прошло: ", {5550, 3900, 1260, 240});
        row("cmdClear", "QPushButton", "Очистить источники", {105, 3165, 1875, 375});
        row("chkExc", "QCheckBox", "без исключений", {5235, 1230, 1590, 345});
        row("txtExc", "QLineEdit", "", {1590, 135, 4770, 285});
        row("Label3", "QLabel", "Файл исключений:", {105, 180, 1515, 270});
        row("cmdExc", "QPushButton", "...", {6390, 105, 390, 330});
        row("Label4", "QLabel", "Источники:", {165, 1095, 1245, 195});
        // Widened up to the timer, so "Обработано 5 из 5 файлов" keeps a readable font.
        row("lblProcessing", "QLabel", "Обработано 0", {3420, 3900, 5550 - 3420, 225});
        row("lblFileName", "QLabel", "Файл: ", {2100, 3285, 3120, 480});
        const int boxTop[] = {1305, 1672, 2039, 2406, 2775};
        const int buttonTop[] = {1290, 1657, 2024, 2391, 2760};
        for (int i = 4; i >= 0; --i) {
            const QByteArray box = "txtSource" + QByteArray::number(i);
            const QByteArray button = "cmdSource" + QByteArray::number(i);
            row(box.constData(), "QLineEdit", "", {120, boxTop[i], 4380, 300});
            row(button.constData(), "QPushButton", "...", {4515, buttonTop[i], 390, 330});
        }
        row("chkNoResult", "QCheckBox", "не показывать результат", {5235, 2505, 1575, 645});
        row("lblProc", "QLabel", " 0 (0)", {120, 3900, 1560, 195});
        row("lblType", "QLabel", "", {1710, 3915, 1065, 180});
        row("chkReg", "QCheckBox", "без региста", {5235, 2310, 1575, 300});
    }
    void controls() {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QRect, twips);
        WindowFixture f;
        QWidget* control = f.find(QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(control);
        QVERIFY2(control->inherits(kind.toLatin1()), control->metaObject()->className());
        if (auto line = qobject_cast<QLineEdit*>(control)) {
            QVERIFY(line->text().isEmpty() || line->objectName() == "txtExc");
        } else {
            QCOMPARE(app::captionOf(control), caption);
        }

        const auto px = [](int twips) { return qRound(twips / 15.0); };
        const QRect expected(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height()));
        QRect placed = control->geometry();
        if (control->objectName() == "lblProgress") {
            // The bar is placed in the frame's inside, within its border.
            QCOMPARE(control->parentWidget()->geometry(),
                     f.find<QFrame>("pctProgress")->contentsRect());
        } else {
            QCOMPARE(control->parentWidget(), f.window.get());
        }
        if (qobject_cast<QLabel*>(control) && control->objectName() != "lblProgress") {
            // A label lower than its font's line grows downwards; nothing else moves.
            QVERIFY2(placed.height() >= expected.height(), qPrintable(control->objectName()));
            placed.setHeight(expected.height());
        }
        QCOMPARE(placed, expected);
    }

    void tabOrder() {
        WindowFixture f;
        const QStringList expected{
            "optW",       "optS",       "optP",       "chkTbl",      "chkNum",     "cmdStart",
            "cmdCancel",  "cmdClear",   "chkExc",     "txtExc",      "cmdExc",     "txtSource4",
            "cmdSource4", "txtSource3", "cmdSource3", "txtSource2",  "cmdSource2", "txtSource1",
            "cmdSource1", "cmdSource0", "txtSource0", "chkNoResult", "chkReg", "cmdExtras"};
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
        QVERIFY(bar->autoFillBackground());
        QCOMPARE(bar->palette().color(QPalette::Window), blue);
        QCOMPARE(f.find("lblFileName")->palette().color(QPalette::WindowText), blue);
        QWidget* exceptions = f.find("txtExc");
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
        QCOMPARE(f.find<QLabel>("lblProc")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QVERIFY(!f.find("lblProc")->autoFillBackground());
        QVERIFY(f.find<QFrame>("pctProgress")->frameShape() != QFrame::NoFrame);
    }

    // Every caption is drawn whole in the rectangle the style gives it, and no font had to
    // shrink much to get there.
    void captionsFit() {
        WindowFixture f;
        for (QWidget* control : f.window->findChildren<QWidget*>()) {
            const QString caption = app::captionOf(control);
            if (caption.isEmpty()) continue;
            QVERIFY2(!caption.contains('&'), qPrintable(control->objectName()));
            QVERIFY2(app::captionFits(control), qPrintable(control->objectName()));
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
        f.find<QLabel>(label)->setText(text);
        QVERIFY(app::captionFits(f.find(label)));
    }

    void modeRule_data() {
        QTest::addColumn<bool>("numbersChecked");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("checked");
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
        for (const QString& option : clicks) QTest::mouseClick(f.find(option), Qt::LeftButton);
        QCOMPARE(numbers->isEnabled(), enabled);
        QCOMPARE(numbers->isChecked(), checked);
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
        f.find<QRadioButton>(mode)->click();
        f.find<QCheckBox>("chkNum")->setChecked(numbersChecked);

        QList<QWidget*> watched;
        for (const QString& name : kInputs) watched << f.find(name);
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
        const QString longPath = "/home/ann/Документы/" + QString(80, u'п') + "/отчёт.docx";
        f.dialogs().answer({longPath, "/texts/b.doc", ""});

        f.sourceButton(3)->click();
        QLineEdit* row3 = f.source(3);
        QCOMPARE(row3->text(), longPath);
        QCOMPARE(row3->cursorPosition(), longPath.size());
        QVERIFY(!row3->hasSelectedText());

        f.sourceButton(0)->click();
        QCOMPARE(f.dialogs().requests().at(1).startFolder, platform::FolderOfPath(longPath));
        QCOMPARE(f.source(0)->text(), QStringLiteral("/texts/b.doc"));
        QCOMPARE(f.window->sourceBoxes(),
                 (std::vector<std::string>{"/texts/b.doc", "", "", longPath.toStdString(), ""}));

        f.sourceButton(3)->click();  // cancelled: the row's source is removed
        QVERIFY(row3->text().isEmpty());
        QCOMPARE(f.settings().read(platform::settings_keys::kDirSouc), QStringLiteral("/texts"));
    }

    void exceptionsFile() {
        WindowFixture f({}, "/old/exceptions.txt");
        f.dialogs().answer({"", "/lists/мои.txt"});
        QLineEdit* box = f.find<QLineEdit>("txtExc");

        f.click("cmdExc");  // cancelled: the path stays
        QCOMPARE(box->text(), QStringLiteral("/old/exceptions.txt"));
        QCOMPARE(f.dialogs().requests().at(0).startFolder, QStringLiteral("/old"));

        f.click("cmdExc");
        QCOMPARE(box->text(), QStringLiteral("/lists/мои.txt"));
        QCOMPARE(box->cursorPosition(), box->text().size());

        // The next start shows it again.
        app::Form1 restarted(f.settings(), {std::make_unique<ScriptedFileDialogs>(),
                                            std::make_unique<ScriptedMessageBoxes>(),
                                            [] { return std::unique_ptr<word::Application>(); }});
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
        QVERIFY(seen);
        QCOMPARE(f.find<QLabel>("lblExtras")->toolTip(), line);

        const pipeline::RunOptions options = f.window->options();
        QCOMPARE(options.counts, accept && check.contains("chkCounts"));
        QCOMPARE(options.foldYo, accept && check.contains("chkFoldYo"));
        QCOMPARE(options.extraParts.has(word::DocumentPart::Notes), accept && check.contains("partNotes"));
        QCOMPARE(int(options.order), accept ? order : 0);

        // The next start has them again, from the group "Extras".
        app::Form1 restarted(f.settings(), {std::make_unique<ScriptedFileDialogs>(),
                                            std::make_unique<ScriptedMessageBoxes>(),
                                            [] { return std::unique_ptr<word::Application>(); }});
        QCOMPARE(restarted.findChild<QLabel*>("lblExtras")->toolTip(), line);
        QCOMPARE(restarted.options().counts, options.counts);
        QCOMPARE(int(restarted.options().order), int(options.order));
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
        f.dialogs().answer({"/a/0.doc", "/a/1.doc", "/a/2.doc", "/a/3.doc", "/a/4.doc"});
        for (int row = 0; row < app::Form1::kSourceRows; ++row) f.sourceButton(row)->click();
        f.click("cmdClear");
        for (int row = 0; row < app::Form1::kSourceRows; ++row)
            QVERIFY(f.source(row)->text().isEmpty());
        QCOMPARE(f.find<QLineEdit>("txtExc")->text(), QStringLiteral("/lists/exc.txt"));
        QCOMPARE(f.settings().read(platform::settings_keys::kDirSouc), QStringLiteral("/a"));
    }

    void cancelWhileIdleCloses() {
        WindowFixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.click("cmdCancel");
        QVERIFY(!f.window->isVisible());
    }

    void cancelCloseAndEscapeDuringARun() {
        WindowFixture f;
        f.window->show();
        f.window->setRunning(true);

        QTest::keyClick(f.window.get(), Qt::Key_Escape);
        QVERIFY(f.window->isVisible());
        QVERIFY(!f.window->blnStop());

        f.click("cmdCancel");
        QVERIFY(f.window->isVisible());
        QVERIFY(f.window->blnStop());

        f.window->setStopRequested(false);
        QVERIFY(!f.window->close());
        QVERIFY(f.window->isVisible());
        QVERIFY(f.window->blnStop());
        f.window->setRunning(false);
    }

    void escapeWhileIdleDoesNothing() {
        WindowFixture f;
        f.window->show();
        QTest::keyClick(f.window.get(), Qt::Key_Escape);
        QTest::keyClick(f.find("cmdStart"), Qt::Key_Escape);
        QVERIFY(f.window->isVisible());
    }

    void progress_data() {
        QTest::addColumn<QList<QPoint>>("before");  // (end, position) calls made first
        QTest::addColumn<QPoint>("call");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("eventsRun");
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
        for (const QPoint& earlier : before) f.window->showProgress(earlier.x(), earlier.y());

        QCOMPARE(letsEventsThrough([&] { f.window->showProgress(call.x(), call.y()); }), eventsRun);
        QCOMPARE(f.window->barWidth(), width);
        const int shown = f.find("lblProgress")->width();
        QVERIFY(width > 15 ? shown > 0 : shown <= 1);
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
        QTest::newRow("escape leaves the question open")
            << int(MessageIcon::Warning) << int(MessageButtons::YesNo) << "Esc" << int(Answer::Yes)
            << QStringList{"Да", "Нет"} << int(QMessageBox::Warning);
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
        QWidget owner;
        app::QtMessageBoxes boxes(&owner);
        QString title, text, defaultText;
        QStringList buttonTexts;
        int shownIcon = -1;
        answerNextModal(
            [&](QWidget* modal) {
                auto box = qobject_cast<QMessageBox*>(modal);
                if (!box) return;
                title = box->windowTitle();
                text = box->text();
                shownIcon = box->icon();
                for (QAbstractButton* button : box->buttons()) buttonTexts << button->text();
                if (box->defaultButton()) defaultText = box->defaultButton()->text();
            },
            [&](QWidget* modal) {
                auto box = qobject_cast<QMessageBox*>(modal);
                if (press == "Esc") {
                    QTest::keyClick(modal, Qt::Key_Escape);
                    if (!modal->isVisible()) return;  // Esc answered: the row fails on the answer
                    for (QAbstractButton* button : box->buttons())
                        if (button->text() == "Да") button->click();
                    return;
                }
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == press) button->click();
            });

        const pipeline::Answer got =
            boxes.show("Обработка остановлена.\rПоказать частичный результат?",
                       pipeline::MessageIcon(icon), pipeline::MessageButtons(buttons));

        QCOMPARE(int(got), answer);
        QCOMPARE(title, QStringLiteral("Словарь"));
        QCOMPARE(text, QStringLiteral("Обработка остановлена.\nПоказать частичный результат?"));
        QCOMPARE(shownIcon, qtIcon);
        buttonTexts.sort();
        texts.sort();
        QCOMPARE(buttonTexts, texts);
        if (texts.size() == 2) QCOMPARE(defaultText, QStringLiteral("Да"));
    }

    // The file dialogs speak Russian: Qt's own texts in them come translated.
    void qtTextsInRussian() {
        QVERIFY2(app::installRussianTranslations(*qApp), "Qt's Russian translations are missing");
        QFileDialog dialog(nullptr, QStringLiteral("Укажите источник"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        auto buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QStringList texts;
        for (QAbstractButton* button : buttons->buttons()) texts << button->text().remove(u'&');
        texts.sort();
        QCOMPARE(texts, (QStringList{"Открыть", "Отмена"}));
        QCOMPARE(dialog.labelText(QFileDialog::LookIn), QStringLiteral("Перейти к:"));
    }

    void lineBreaks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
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

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
