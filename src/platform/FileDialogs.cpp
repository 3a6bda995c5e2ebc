#include "platform/FileDialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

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

QString replaceQuestion(const QString& path) {
    return QStringLiteral("Файл %1 уже существует. Заменить его?").arg(path);
}

QString QtFileDialogs::showOpen(const QString& title, const QString& filter,
                                const QString& startFolder, const QString& initialName) {
    return QFileDialog::getOpenFileName(m_owner, title, startPath(startFolder, initialName),
                                        filterOrAll(filter), nullptr, kOwnDialog);
}

// The dialog's own overwrite question would come too early: the name it returns may still get
// an extension. The picker asks through confirmReplace once the name is final.
QString QtFileDialogs::showSave(const QString& title, const QString& filter,
                                const QString& startFolder, const QString& initialName) {
    return QFileDialog::getSaveFileName(m_owner, title, startPath(startFolder, initialName),
                                        filterOrAll(filter), nullptr,
                                        kOwnDialog | QFileDialog::DontConfirmOverwrite);
}

bool QtFileDialogs::confirmReplace(const QString& title, const QString& path) {
    QMessageBox box(QMessageBox::Warning, title, replaceQuestion(path), QMessageBox::NoButton,
                    m_owner);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    yes->setText(QStringLiteral("Да"));
    no->setText(QStringLiteral("Нет"));
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

}  // namespace platform
