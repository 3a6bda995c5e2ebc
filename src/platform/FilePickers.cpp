/*
 * Implements the three pickers over the FileDialogs interface and SettingsStore. Each picker works
 * out a starting folder, shows a dialog, and on a chosen path writes that path's folder to the
 * settings; a cancel returns before any write. The result picker loops: it appends ".doc" where
 * needed, asks before replacing an existing file, and on No reopens the dialog at the folder and
 * name the user just gave.
 */
#include "platform/FilePickers.h"

#include <QFileInfo>

namespace platform {

namespace {

// The current path's folder wins; the remembered folder is used only when the path gives none
// (empty text, no slash, or "/x").
QString startingFolder(const QString& currentPath, const QString& remembered) {
    const QString folder = FolderOfPath(currentPath);
    return folder.isEmpty() ? remembered : folder;
}

// When the chosen path gives no folder, the folder the dialog started in is remembered instead.
QString folderToRemember(const QString& chosen, const QString& startFolder) {
    const QString folder = FolderOfPath(chosen);
    return folder.isEmpty() ? startFolder : folder;
}

// An existing file the result would replace (a folder is no such file: saving reports it).
bool wouldReplace(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

// With no slash, lastIndexOf gives -1, so mid(0) returns the whole path.
QString nameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

}  // namespace

QString FolderOfPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

QString pickSourceFile(FileDialogs& dialogs, SettingsStore& settings, const QString& currentPath) {
    const QString start = startingFolder(currentPath, settings.read(settings_keys::kDirSouc));
    const QString chosen = dialogs.showOpen(kSourceTitle, kSourceFilter, start, QString());
    if (chosen.isEmpty()) return {};
    settings.write(settings_keys::kDirSouc, folderToRemember(chosen, start));
    return chosen;
}

std::optional<QString> pickExceptionsFile(FileDialogs& dialogs, SettingsStore& settings,
                                          const QString& currentPath) {
    const QString start = startingFolder(currentPath, settings.read(settings_keys::kDirExc));
    const QString chosen = dialogs.showOpen(kExceptionsTitle, kExceptionsFilter, start, QString());
    if (chosen.isEmpty()) return std::nullopt;
    settings.write(settings_keys::kDirExc, folderToRemember(chosen, start));
    settings.write(settings_keys::kExcFile, chosen);
    return chosen;
}

QString withDocExtension(const QString& path) {
    const QString name = nameOf(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 ignores a leading dot, so ".profile" becomes ".profile.doc"; a trailing dot counts
    // as no extension, so "a." becomes "a..doc".
    const bool hasExtension = dot > 0 && dot < name.size() - 1;
    return hasExtension ? path : path + QStringLiteral(".doc");
}

std::optional<QString> PickResultFile(FileDialogs& dialogs, SettingsStore& settings,
                                      bool saveResult) {
    // The empty text, not nullopt: there is nothing to ask, and the run goes on.
    if (!saveResult) return QString();
    const QString remembered = settings.read(settings_keys::kDirResult);
    QString start = remembered;
    QString name = kResultInitialName;
    for (;;) {
        const QString chosen = dialogs.showSave(kResultTitle, kResultFilter, start, name);
        if (chosen.isEmpty()) return std::nullopt;
        const QString path = withDocExtension(chosen);
        if (!wouldReplace(path) || dialogs.confirmReplace(kResultTitle, path)) {
            // Falls back to the setting read before the loop, not to the folder a repeated dialog
            // started in.
            settings.write(settings_keys::kDirResult, folderToRemember(chosen, remembered));
            return path;
        }
        // Not to be replaced: the dialog again, where the user left it.
        start = folderToRemember(path, start);
        name = nameOf(path);
    }
}

}  // namespace platform
