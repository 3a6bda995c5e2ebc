// Runs from the window: the Start button drives the whole run on the window's thread, and a
// click of "Отмена" (or closing the window) reaches it from inside the progress update.

#include <QFile>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <csignal>

#include "app/FakeWord.h"
#include "app/TerminationWatcher.h"
#include "app/WindowFixture.h"

using namespace testing_support;

namespace {

// The inputs a finished or stopped run must leave enabled. Several tests walk this list and name
// the first disabled input in the failure message.
const QStringList kInputs{"optW",       "optS",       "optP",       "chkExc",
                          "chkNum",     "chkTbl",     "chkReg",     "chkNoResult",
                          "cmdSource0", "cmdSource1", "cmdSource2", "cmdSource3",
                          "cmdSource4", "cmdClear",   "cmdExc",     "cmdStart"};

// Returns true only when the file opened for writing and every byte was written. The callers in
// this file do not check the result.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A window whose engine is the fake one, with an exceptions file and `sources` existing
// source files filled into the first rows.
struct FakeRun {
    // The fixture's engine factory counts each engine start in log and hands the fake engine these
    // items and this log, so the tests read what the engine did through log. Members are built in
    // declaration order, so log and items exist before f is built.
    explicit FakeRun(int sources = 1, int words = 200)
        : items(distinctWords(words)), f([this] {
              ++log.starts;
              return std::make_unique<FakeApplication>(items, log);
          }) {
        // The exceptions file holds one word under its words section and empty sentence and
        // paragraph sections. Its path is scripted as the dialog answer before cmdExc is clicked,
        // so the click that opens the dialog finds it.
        const QString exceptions = f.folder() + "/исключения.txt";
        writeFile(exceptions, "[слова]\r\nисключение\r\n[предложения]\r\n[абзацы]\r\n");
        f.dialogs().answer({exceptions});
        f.click("cmdExc");
        // Each row's source file is written and scripted as the answer for that row's source
        // button, so row n gets источник<n>.docx. With the default of one source, only row 0 is
        // filled.
        for (int row = 0; row < sources; ++row) {
            const QString source = f.folder() + QStringLiteral("/источник%1.docx").arg(row);
            writeFile(source, "any bytes: the fake engine reads none");
            f.dialogs().answer({source});
            f.sourceButton(row)->click();
        }
    }
    // Queues `what` to happen at the first point the run lets events through.
    template <typename What>
    void duringTheRun(What what) {
        // The queued connection defers `what` until the window's thread next handles posted
        // events. Called directly, it would run before the Start click instead of inside the run.
        QMetaObject::invokeMethod(f.window.get(), what, Qt::QueuedConnection);
    }

    FakeWordLog log;
    std::vector<std::u16string> items;
    // Declared last, so the fixture, whose engine factory uses log and items, is destroyed before
    // them.
    WindowFixture f;
};

}  // namespace

class TestRun : public QObject {
    Q_OBJECT

  private slots:
    // Each row pairs the run mode with the scripted answer to the stop question. Save mode comes
    // from ticking chkNoResult, and the expected question differs by mode.
    void stopRequest_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        const QString show = "Обработка остановлена.\rПоказать частичный результат?";
        const QString save = "Записать частичный результат?";
        QTest::newRow("save mode, yes") << true << int(pipeline::Answer::Yes) << save;
        QTest::newRow("save mode, no") << true << int(pipeline::Answer::No) << save;
        QTest::newRow("show mode, yes") << false << int(pipeline::Answer::Yes) << show;
        QTest::newRow("show mode, no") << false << int(pipeline::Answer::No) << show;
    }
    void stopRequest() {
        QFETCH(bool, save);
        QFETCH(int, answer);
        QFETCH(QString, question);
        const bool yes = pipeline::Answer(answer) == pipeline::Answer::Yes;
        FakeRun run;
        WindowFixture& f = run.f;
        const QString resultFile = f.folder() + "/Словарь";
        // With chkNoResult ticked, Start asks for a result path, answered with resultFile. The
        // saved path is then expected with ".doc" appended.
        if (save) {
            f.click("chkNoResult");
            f.dialogs().answer({resultFile});
        }
        f.messages().answer({pipeline::Answer(answer)});
        bool runningWhenClicked = false;
        // The cancel click arrives while blnRunning is true, so it counts as a stop request rather
        // than closing the idle window. runningWhenClicked confirms the run was under way at that
        // moment.
        run.duringTheRun([&] {
            runningWhenClicked = f.window->blnRunning();
            f.click("cmdCancel");
        });

        // The click returns only once the whole run, the stop included, has finished, so every
        // check below sees the end state.
        f.click("cmdStart");

        QVERIFY(runningWhenClicked);
        QCOMPARE(f.messages().shown().size(), size_t(1));
        QCOMPARE(f.messages().texts().front(), question);
        QCOMPARE(f.messages().shown().front().icon, pipeline::MessageIcon::Question);
        QCOMPARE(f.messages().shown().front().buttons, pipeline::MessageButtons::YesNo);
        // Fewer than ten of the 200 items were read, so the walk stopped near the first
        // event-processing point rather than running on.
        QVERIFY2(run.log.itemsRead < 10, "the walk went on after the stop request");
        // The engine is quit in every case except "show mode, yes", where the partial result stays
        // open in it to be shown.
        QVERIFY(run.log.quit || (yes && !save));
        // Only "save mode, yes" writes a file, at resultFile plus ".doc"; otherwise savedPath
        // stays empty.
        QCOMPARE(run.log.savedPath, yes && save ? (resultFile + ".doc").toStdString() : "");
        QCOMPARE(run.log.shown, yes && !save);
        QCOMPARE(run.log.resultMade, yes);

        QVERIFY(!f.window->blnRunning());
        QVERIFY(!f.window->blnStop());
        for (const QString& name : kInputs) QVERIFY2(f.find(name)->isEnabled(), qPrintable(name));
        QCOMPARE(f.text("lblFileName"), QStringLiteral("Файл:"));
        QCOMPARE(f.window->barWidth(), 0);
        QCOMPARE(f.text("lblType"), QStringLiteral("слов"));
        // Answering No resets the counters to their zero texts, while Yes keeps what the run had
        // shown.
        if (!yes) {
            QCOMPARE(f.text("lblProcessing"), QStringLiteral("Обработано 0"));
            QCOMPARE(f.text("lblTimer"), QStringLiteral("Прошло 0"));
            QCOMPARE(f.text("lblProc"), QStringLiteral("0 (0)"));
        } else {
            // The interrupted source is not counted as done, and the walk left at once: the
            // counters keep what they showed before the tenth item.
            QCOMPARE(f.text("lblProcessing"), QStringLiteral("Обработано 0 из 1 файлов"));
            QCOMPARE(f.text("lblProc"), QStringLiteral(" 0 (0)"));
        }
    }

    // The close arrives mid-run: the window stays open with blnStop set, the stop question is
    // answered No, the engine quits, and only then does the window close.
    void closingDuringARunStopsItAndThenCloses() {
        FakeRun run;
        WindowFixture& f = run.f;
        f.window->show();
        f.messages().answer({pipeline::Answer::No});
        bool stayedOpen = false;
        run.duringTheRun([&] {
            f.window->close();
            stayedOpen = f.window->isVisible() && f.window->blnStop();
        });

        f.click("cmdStart");

        QVERIFY(stayedOpen);
        QCOMPARE(f.messages().shown().size(), size_t(1));
        QVERIFY(run.log.quit);
        QVERIFY(!f.window->isVisible());
    }

    // A session logout during a run: the run stops as with "Нет", without a question, and the
    // window closes once it has cleaned up.
    void terminationDuringARunStopsItWithoutAQuestionAndCloses() {
        // Enough items that the walk outlasts the frames it takes to notice the signal.
        constexpr int kWords = 200000;
        FakeRun run(1, kWords);
        WindowFixture& f = run.f;
        f.window->show();
        // The watcher turns SIGTERM into terminationRequested, which is connected to
        // Form1::terminate. Raising the signal from the queued call delivers it in the middle of
        // the run.
        app::TerminationWatcher watcher;
        QObject::connect(&watcher, &app::TerminationWatcher::terminationRequested, f.window.get(),
                         &app::Form1::terminate);
        run.duringTheRun([] { std::raise(SIGTERM); });

        f.click("cmdStart");

        // Unlike a cancel click, termination shows no question and makes no result.
        QVERIFY(f.messages().shown().empty());
        QVERIFY2(run.log.itemsRead < kWords, "the walk went on to its end");
        QVERIFY(run.log.quit);
        QVERIFY(!run.log.resultMade);
        QVERIFY(!f.window->blnRunning());
        // The window closes only after the run has unwound, so the check polls for up to ten
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!f.window->isVisible(), 10000);
    }

    // With no run under way, terminate only closes the window; starts stays 0 because no engine
    // was ever started.
    void terminationWhenIdleClosesTheWindow() {
        FakeRun run;
        run.f.window->show();
        app::TerminationWatcher watcher;
        QObject::connect(&watcher, &app::TerminationWatcher::terminationRequested,
                         run.f.window.get(), &app::Form1::terminate);
        std::raise(SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!run.f.window->isVisible(), 10000);
        QCOMPARE(run.log.starts, 0);
    }

    // While the result is written there is nothing left to stop: "Отмена" and closing the window
    // change nothing, whether the window takes them during the step or only as the run ends.
    void clicksWhileTheResultIsWritten_data() {
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("takenDuringTheStep");
        QTest::newRow("cancel, taken during the step") << false << true;
        QTest::newRow("cancel, still queued at the end") << false << false;
        QTest::newRow("close, taken during the step") << true << true;
        QTest::newRow("close, still queued at the end") << true << false;
    }
    void clicksWhileTheResultIsWritten() {
        QFETCH(bool, close);
        QFETCH(bool, takenDuringTheStep);
        FakeRun run;
        WindowFixture& f = run.f;
        f.window->show();
        // The semaphore lets the writing step wait until the window has handled the queued click.
        // tryAcquire gives up after five seconds, and waitedInVain records that.
        QSemaphore taken;
        bool clickTaken = false, stopAskedFor = false, waitedInVain = false;
        // The fake engine calls whileWriting during the step that writes the result. The click is
        // posted to the window from there.
        run.log.whileWriting = [&] {
            QMetaObject::invokeMethod(
                f.window.get(),
                [&] {
                    if (close) {
                        f.window->close();
                    } else {
                        f.click("cmdCancel");
                    }
                    stopAskedFor = f.window->blnStop();
                    clickTaken = true;
                    taken.release();
                },
                Qt::QueuedConnection);
            // Only the "taken during the step" rows wait. In the other rows the click stays
            // queued, to be taken as the run ends or by the processEvents after Start.
            if (takenDuringTheStep) waitedInVain = !taken.tryAcquire(1, 5000);
        };

        f.click("cmdStart");
        QCoreApplication::processEvents();  // anything left over: it must change nothing either

        QVERIFY2(!waitedInVain, "the window took no events while the result was written");
        QVERIFY2(clickTaken, "the click never reached the window");
        // A click taken while the result is written sets no stop request, and a close is refused,
        // so the window stays visible.
        QVERIFY(!stopAskedFor);
        QVERIFY(f.window->isVisible());
        QVERIFY(f.messages().shown().empty());
        QVERIFY(run.log.shown);
        QVERIFY(!f.window->blnRunning());
        QVERIFY(!f.window->blnStop());
        for (const QString& name : kInputs) QVERIFY2(f.find(name)->isEnabled(), qPrintable(name));
        if (takenDuringTheStep) {
            // The step ran on another thread. If it had run on the window's thread, the queued
            // click could not have been handled while the step blocked waiting for it.
            QVERIFY2(std::this_thread::get_id() != run.log.writingThread,
                     "the step ran on the window's thread");
        }

        f.click("cmdCancel");  // idle again: "Отмена" closes as ever
        QVERIFY(!f.window->isVisible());
    }

    // The elapsed label counts on while a long step of the writing stage runs.
    void elapsedCountsWhileTheResultIsWritten() {
        FakeRun run;
        WindowFixture& f = run.f;
        f.window->show();
        QString seen;
        bool counted = false;
        // From the writing thread, this polls the label every 20 ms for at most 250 polls, about
        // five seconds. It stops once the text differs from its starting value and still begins
        // with "Прошло ".
        run.log.whileWriting = [&] {
            const QString atStart = readLabel(f, "lblTimer");
            for (int poll = 0; poll < 250 && !counted; ++poll) {
                QThread::msleep(20);
                seen = readLabel(f, "lblTimer");
                counted = seen != atStart && seen.startsWith("Прошло ");
            }
        };

        f.click("cmdStart");

        QVERIFY2(counted, qPrintable("the elapsed label stood at " + seen));
        QVERIFY(run.log.shown);
    }

    // chkNoResult is ticked and no dialog answer is scripted, so the save dialog yields no path.
    // Start must then end before any engine start, leave the inputs enabled and store no result
    // folder.
    void cancelledResultDialogStartsNothing() {
        FakeRun run;
        WindowFixture& f = run.f;
        f.click("chkNoResult");
        f.click("cmdStart");  // the save dialog is cancelled: nothing scripted
        QCOMPARE(run.log.starts, 0);
        QVERIFY(f.messages().shown().empty());
        for (const QString& name : kInputs) QVERIFY2(f.find(name)->isEnabled(), qPrintable(name));
        QCOMPARE(f.settings().read(platform::settings_keys::kDirResult), QString());
    }

    // Two sources of 25 items each, run in sentence mode. Each document is expected to be opened
    // once and closed once.
    void finishedRunLeavesItsCounters() {
        FakeRun run(2, 25);
        WindowFixture& f = run.f;
        f.click("optS");
        f.click("cmdStart");
        QVERIFY(f.messages().shown().empty());
        QCOMPARE(run.log.opened, 2);
        QCOMPARE(run.log.closedDocuments, 2);
        QVERIFY(run.log.shown);
        QCOMPARE(f.text("lblFileName"), QStringLiteral("Файл:"));
        QCOMPARE(f.text("lblProcessing"), QStringLiteral("Обработано 2 из 2 файлов"));
        QCOMPARE(f.text("lblType"), QStringLiteral("предложений"));
        QCOMPARE(f.text("lblProc"), QStringLiteral("25 (25)"));
        QVERIFY(f.text("lblTimer").startsWith("Прошло "));
        QVERIFY(!f.window->blnRunning());
        // After this sentence-mode run, chkNum is expected to stay disabled, unlike the other
        // inputs.
        QVERIFY(!f.find("chkNum")->isEnabled());
        QCOMPARE(f.window->barWidth(), 0);
    }

    // The bundled sample through the real engine, saved: what the window shows afterwards and
    // what the saved document holds.
    void sampleSavedThroughTheEngine() {
        const QString samples = QStringLiteral(WORDSIEVE_SOURCE_DIR "/samples");
        const QString source = samples + "/doklad.docx";
        // The test is skipped rather than failed when the sample is absent.
        if (!QFile::exists(source)) QSKIP("the bundled sample is missing");
        const auto startEngine = [] {
            return word::startApplication([](const std::string&) { return false; });
        };
        // This start only checks that the real engine can run at all. The fixture gets the same
        // factory and starts its own engine.
        QVERIFY2(startEngine(), "the document engine does not start");
        WindowFixture f(startEngine, samples + "/exceptions.txt");
        const QString result = f.folder() + "/Словарь";
        // Two answers in order: the first for the source button of row 2, the second for the save
        // dialog that Start opens with chkNoResult ticked.
        f.dialogs().answer({source, result});
        f.sourceButton(2)->click();
        f.click("chkNoResult");

        f.click("cmdStart");

        QCOMPARE(f.messages().texts(), QStringList());
        QVERIFY(!f.window->blnRunning());
        QVERIFY(!f.window->blnStop());
        for (const QString& name : kInputs) QVERIFY2(f.find(name)->isEnabled(), qPrintable(name));
        QCOMPARE(f.text("lblFileName"), QStringLiteral("Файл:"));
        QCOMPARE(f.text("lblProcessing"), QStringLiteral("Обработано 1 из 1 файлов"));
        QCOMPARE(f.text("lblType"), QStringLiteral("слов"));
        // Both counts must start with a nonzero digit and may contain spaces between digit groups,
        // so the run counted at least one item in each.
        QVERIFY2(QRegularExpression("^[1-9][0-9 ]* \\([1-9][0-9 ]*\\)$")
                     .match(f.text("lblProc"))
                     .hasMatch(),
                 qPrintable(f.text("lblProc")));
        QVERIFY(f.text("lblTimer").startsWith("Прошло "));
        QCOMPARE(f.window->barWidth(), 0);
        // A completed save stores the folder of the result file in the settings.
        QCOMPARE(f.settings().read(platform::settings_keys::kDirResult), f.folder());

        QFile saved(result + ".doc");
        QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(saved.fileName()));
        // Though named .doc, the file starts with "PK", the zip signature that docx files carry.
        QCOMPARE(saved.read(2), QByteArray("PK"));
        saved.close();
        const QStringList paragraphs = paragraphsOf(saved.fileName(), f.folder());
        QVERIFY2(paragraphs.contains("Источники:"), qPrintable(paragraphs.join('|')));
        QVERIFY(paragraphs.contains("библиотека"));
        QVERIFY(paragraphs.contains("кто-то"));
        QVERIFY(!paragraphs.contains("это"));     // an exception
        QVERIFY(!paragraphs.contains("Доклад"));  // case folded
    }

  private:
    // A label's text read on the window's thread from the thread of a writing step.
    static QString readLabel(WindowFixture& f, const QString& name) {
        // BlockingQueuedConnection runs the read on the window's thread and makes the calling
        // writing thread wait for it. Called from the window's own thread, it would deadlock.
        QString text;
        QMetaObject::invokeMethod(
            f.window.get(), [&] { text = f.text(name); }, Qt::BlockingQueuedConnection);
        return text;
    }

    // The paragraphs of a saved result, read back through the engine (which knows the format
    // by its content, so a copy named .docx is read the same).
    static QStringList paragraphsOf(const QString& path, const QString& scratch) {
        const QString copy = scratch + "/result-check.docx";
        QFile::copy(path, copy);
        QStringList texts;
        auto engine = word::startApplication([](const std::string&) { return false; });
        auto document = engine ? engine->open(copy.toStdString()) : nullptr;
        auto items = document ? document->items(word::Unit::Paragraphs) : nullptr;
        // Items without text are skipped. The document and engine are closed or quit only if they
        // were actually opened or started.
        while (items && items->next()) {
            const auto text = items->text();
            if (!text) continue;
            QString paragraph = QString::fromStdU16String(std::u16string(*text));
            while (!paragraph.isEmpty() && paragraph.back().unicode() < 32) paragraph.chop(1);
            texts << paragraph;
        }
        if (document) document->close();
        if (engine) engine->quit();
        return texts;
    }
};

// QTEST_MAIN creates the application object the window needs and runs each private slot as a test,
// with the _data slots supplying the rows.
QTEST_MAIN(TestRun)
#include "tst_run.moc"
