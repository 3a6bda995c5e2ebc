// Starts the window. With --screenshot FILE it instead draws the window as it opens into FILE
// (PNG) and exits, which works without a display under QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>

#include "app/Form1.h"
#include "app/TerminationWatcher.h"
#include "app/Translations.h"
#include "platform/SettingsStore.h"
#include "word/result/ShowResult.h"
#include "word/result/ShownResultCache.h"

namespace {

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

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Wordsieve"));
    QApplication::setApplicationName(QStringLiteral("Wordsieve"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/wordsieve.svg")));
    // Lets the desktop match the window to the installed wordsieve.desktop (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("wordsieve"));
    app::installRussianTranslations(application);

    QCommandLineParser parser;
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Записать снимок окна в файл и выйти."),
                                        QStringLiteral("файл"));
    parser.addOption(screenshot);
    parser.addHelpOption();
    parser.process(application);
    if (parser.isSet(screenshot)) return saveScreenshot(parser.value(screenshot));

    word::pruneShownResults(word::shownResultFolder(), word::kKeptShownResults,
                            std::chrono::system_clock::now());
    platform::SettingsStore settings;
    app::Form1 window(settings);
    app::TerminationWatcher termination;
    QObject::connect(&termination, &app::TerminationWatcher::terminationRequested, &window,
                     &app::Form1::terminate);
    window.show();
    return application.exec();
}
