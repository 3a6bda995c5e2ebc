/*
 * Decides how a shown result is opened and opens it. openShownResult asks xdg-mime which desktop
 * entry opens .docx documents and looks for an office suite that can show documents, then lets
 * chooseResultViewer choose between two openers: the suite's soffice with -n, or the desktop's own
 * opener. If soffice cannot be started, the desktop opener is tried instead.
 */
#include "app/ResultOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace app {

namespace {

const QString kResultType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document");
constexpr int kQueryMilliseconds = 2000;

// The desktop entry that opens the result's type, "" when none is set or none can be asked.
QString defaultEntryForResults() {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty()) return {};
    QProcess query;
    // Separate channels keep anything xdg-mime prints to stderr out of the entry read from stdout,
    // and the null input keeps it from waiting on this program's stdin.
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.setStandardInputFile(QProcess::nullDevice());
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), kResultType});
    // A query not finished within two seconds is killed and waited for once more, so the process
    // is over before `query` is destroyed; the answer is then "" as if no entry were set.
    if (!query.waitForFinished(kQueryMilliseconds)) {
        query.kill();
        query.waitForFinished(kQueryMilliseconds);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return {};
    // Trimmed to drop the trailing newline: "libreoffice-writer.desktop\n" becomes
    // "libreoffice-writer.desktop".
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

bool openWithDesktopDefault(const QString& path) {
    const auto open = [&path] { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    QCoreApplication* application = QCoreApplication::instance();
    // With no application object, or when already on its thread, the opener is called directly.
    // Otherwise the call is queued to the application's thread and this thread waits for it, so
    // `opened` is set before it is read.
    if (!application || QThread::currentThread() == application->thread()) return open();
    bool opened = false;
    QMetaObject::invokeMethod(
        application, [&] { opened = open(); }, Qt::BlockingQueuedConnection);
    return opened;
}

}  // namespace

QString officeSuiteForShowing() {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString wordProcessor = QStandardPaths::locate(
        QStandardPaths::ApplicationsLocation, QStringLiteral("libreoffice-writer.desktop"));
    // Both must be found: with the entry installed but no soffice on PATH, soffice is "" and so is
    // the result.
    return wordProcessor.isEmpty() ? QString() : soffice;
}

ResultViewer chooseResultViewer(const QString& defaultEntry, const QString& officeSuite) {
    if (officeSuite.isEmpty()) return ResultViewer::DesktopDefault;
    // A packaged office suite's entries are "libreoffice-writer.desktop" and the like; one in a
    // sandbox ("org.libreoffice...") is not the soffice found here, and opens as the desktop says.
    const bool suiteIsDefault = defaultEntry.startsWith(QStringLiteral("libreoffice"));
    // E.g. "" or "libreoffice-writer.desktop" gives the untitled office suite;
    // "org.libreoffice.LibreOffice.writer.desktop" or another program's entry gives the desktop
    // default.
    return defaultEntry.isEmpty() || suiteIsDefault ? ResultViewer::OfficeSuiteUntitled
                                                    : ResultViewer::DesktopDefault;
}

bool openShownResult(const std::string& path) {
    const QString file = QString::fromStdString(path);
    const QString officeSuite = officeSuiteForShowing();
    // The xdg-mime query runs even when no suite was found, because both arguments are evaluated
    // before the choice is made.
    if (chooseResultViewer(defaultEntryForResults(), officeSuite) ==
        ResultViewer::OfficeSuiteUntitled) {
        if (QProcess::startDetached(officeSuite, {QStringLiteral("-n"), file})) return true;
    }
    return openWithDesktopDefault(file);
}

}  // namespace app
