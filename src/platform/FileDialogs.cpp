#include "platform/FileDialogs.h"

#include <QFileDialog>

namespace platform {

namespace {

const QString kAllFilesFilter = QStringLiteral("Все файлы (*)");

QString filterOrAll(const QString& filter) { return filter.isEmpty() ? kAllFilesFilter : filter; }

// QFileDialog takes the starting folder and the initial name as one path.
QString startPath(const QString& startFolder, const QString& initialName) {
    if (startFolder.isEmpty()) return initialName;
    if (initialName.isEmpty()) return startFolder;
    return startFolder + QLatin1Char('/') + initialName;
}

// Qt's own dialog rather than the desktop's: it speaks Russian through Qt's translations
// whatever language the desktop is set to.
constexpr QFileDialog::Options kOwnDialog = QFileDialog::DontUseNativeDialog;

}  // namespace

QString QtFileDialogs::showOpen(const QString& title, const QString& filter,
                                const QString& startFolder, const QString& initialName) {
    return QFileDialog::getOpenFileName(m_owner, title, startPath(startFolder, initialName),
                                        filterOrAll(filter), nullptr, kOwnDialog);
}

// The result file is named on purpose, possibly over an older result: no overwrite question.
QString QtFileDialogs::showSave(const QString& title, const QString& filter,
                                const QString& startFolder, const QString& initialName) {
    return QFileDialog::getSaveFileName(m_owner, title, startPath(startFolder, initialName),
                                        filterOrAll(filter), nullptr,
                                        kOwnDialog | QFileDialog::DontConfirmOverwrite);
}

}  // namespace platform
