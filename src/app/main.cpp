// Starts the window, with the files given as arguments filled into the source rows. With
// --screenshot FILE it instead draws the window as it opens into FILE (PNG) and exits, which
// works without a display under QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>
#include <QIcon>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>

#include "app/Form1.h"
#include "app/TerminationWatcher.h"
#include "app/StartArguments.h"
#include "app/Translations.h"
#include "platform/FileDialogs.h"
#include "platform/FilePickers.h"
#include "platform/SettingsStore.h"
#include "word/result/ShowResult.h"
#include "word/result/ShownResultCache.h"

namespace {

// Draws the window with settings kept in a temporary folder, so the user's own settings are
// neither read nor changed. processEvents lets the shown window lay itself out before the grab.
// Returns the process's exit code: 1 when the PNG cannot be written.
int saveScreenshot(const QString& target) {
    QTemporaryDir scratch;
    platform::SettingsStore settings(scratch.path() + QStringLiteral("/settings.conf"));
    app::Form1 window(settings);
    window.show();
    QApplication::processEvents();
    if (!window.grab().save(target, "PNG")) {
        std::fprintf(stderr, "Не удалось записать снимок окна: %s\n", qPrintable(target));
        return 1;
    }
    return 0;
}

// The source picker's dialog over the current folder, in its detail view, drawn into `target`.
int saveDialogScreenshot(const QString& target) {
    QFileDialog dialog;
    platform::prepareFileDialog(dialog, false, platform::kSourceTitle, platform::kSourceFilter,
                                QDir::currentPath(), QString());
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(900, 460);
    // The grab waits until the file model has listed the folder, or until the three-second timer
    // ends the loop. Without a QFileSystemModel child, only the timer ends it.
    QEventLoop listed;
    if (const auto files = dialog.findChild<QFileSystemModel*>()) {
        QObject::connect(files, &QFileSystemModel::directoryLoaded, &listed, &QEventLoop::quit);
    }
    QTimer::singleShot(3000, &listed, &QEventLoop::quit);  // an empty or unreadable folder
    dialog.show();
    listed.exec();
    QApplication::processEvents();
    if (!dialog.grab().save(target, "PNG")) {
        std::fprintf(stderr, "Не удалось записать снимок окна: %s\n", qPrintable(target));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Wordsieve"));
    QApplication::setApplicationName(QStringLiteral("Wordsieve"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/wordsieve.svg")));
    // Lets the desktop match the window to its installed desktop entry (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.wordsieve.Wordsieve"));
    // A false result is ignored: the window still opens, with Qt's own texts in English.
    app::installRussianTranslations(application);

    QCommandLineParser parser;
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Записать снимок окна в файл и выйти."),
                                        QStringLiteral("файл"));
    parser.addOption(screenshot);
    const QCommandLineOption dialogShot(
        QStringLiteral("screenshot-dialog"),
        QStringLiteral("Записать снимок диалога выбора источника (текущая папка) и выйти."),
        QStringLiteral("файл"));
    parser.addOption(dialogShot);
    parser.addPositionalArgument(QStringLiteral("файлы"),
                                 QStringLiteral("Документы-источники (до пяти)."),
                                 QStringLiteral("[файл...]"));
    parser.addHelpOption();
    // For --help or an unknown option, process prints the help or an error and ends the program
    // there.
    parser.process(application);
    // The screenshot options return before the shown-result cache is pruned and before the user's
    // settings are opened. When both are given, --screenshot wins.
    if (parser.isSet(screenshot)) return saveScreenshot(parser.value(screenshot));
    if (parser.isSet(dialogShot)) return saveDialogScreenshot(parser.value(dialogShot));

    // Old shown results are pruned at each normal start, before the window opens.
    word::pruneShownResults(word::shownResultFolder(), word::kKeptShownResults,
                            std::chrono::system_clock::now());
    platform::SettingsStore settings;
    app::Form1 window(settings);
    // Declared after the window, so it is destroyed first and SIGTERM's default action is back
    // before the window goes.
    app::TerminationWatcher termination;
    QObject::connect(&termination, &app::TerminationWatcher::terminationRequested, &window,
                     &app::Form1::terminate);
    // Sources are added before the window is shown, so it appears with its rows already filled.
    window.addSources(app::sourcesFromArguments(parser.positionalArguments(), QDir::currentPath()));
    window.show();
    return application.exec();
}
