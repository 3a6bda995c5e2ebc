#include "platform/FilePickers.h"

namespace platform {

namespace {

QString startingFolder(const QString& currentPath, const QString& remembered) {
    const QString folder = FolderOfPath(currentPath);
    return folder.isEmpty() ? remembered : folder;
}

QString folderToRemember(const QString& chosen, const QString& startFolder) {
    const QString folder = FolderOfPath(chosen);
    return folder.isEmpty() ? startFolder : folder;
}

QString withDocExtension(const QString& path) {
    const QString kDoc = QStringLiteral(".doc");
    if (path.right(kDoc.size()).toLower() == kDoc) return path;
    return path + kDoc;
}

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

std::optional<QString> PickResultFile(FileDialogs& dialogs, SettingsStore& settings,
                                      bool saveResult) {
    if (!saveResult) return QString();
    const QString start = settings.read(settings_keys::kDirResult);
    const QString chosen = dialogs.showSave(kResultTitle, kResultFilter, start, kResultInitialName);
    if (chosen.isEmpty()) return std::nullopt;
    settings.write(settings_keys::kDirResult, folderToRemember(chosen, start));
    return withDocExtension(chosen);
}

}  // namespace platform
