#include "platform/FileDialogs.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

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

const QLocale kRussian(QLocale::Russian, QLocale::Russia);

enum Column { kName, kSize, kKind, kModified };

// The file list's texts that the file system model formats by the system's locale.
class RussianFileColumns : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid()) {
            return QIdentityProxyModel::data(index, role);
        }
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
            case kSize:
                if (files->isDir(source)) break;
                return kRussian.formattedDataSize(files->size(source), 1,
                                                  QLocale::DataSizeTraditionalFormat);
            case kKind:
                if (files->isDir(source)) return QStringLiteral("Папка");
                break;
            case kModified:
                return kRussian.toString(files->lastModified(source), QLocale::ShortFormat);
            default:
                break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The widest texts each column shows, as the Russian locale writes them.
QStringList widestTexts(int column) {
    switch (column) {
        case kSize:
            return {kRussian.formattedDataSize(1'073'636'966, 1,  // 1 023,9 МБ
                                               QLocale::DataSizeTraditionalFormat)};
        case kKind:
            return {QStringLiteral("Папка"), QStringLiteral("Документ Word 2007")};
        case kModified:
            return {kRussian.toString(QDateTime(QDate(2088, 12, 28), QTime(23, 58)),
                                      QLocale::ShortFormat)};
        default:
            return {};
    }
}

void widenColumns(QFileDialog& dialog) {
    const auto details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details || !details->model()) return;
    QHeaderView* header = details->header();
    const QFontMetrics text(details->font());
    const QFontMetrics headerText(header->font());
    // Room for the cell's margins and, in the header, the sort arrow.
    const int margin = 3 * details->style()->pixelMetric(QStyle::PM_HeaderMargin) + 16;
    for (int column = kSize; column < header->count(); ++column) {
        const QString title = details->model()->headerData(column, Qt::Horizontal).toString();
        int width = headerText.horizontalAdvance(title);
        for (const QString& sample : widestTexts(column)) {
            width = std::max(width, text.horizontalAdvance(sample));
        }
        const QModelIndex root = details->rootIndex();
        for (int row = 0; row < details->model()->rowCount(root); ++row) {
            const QString shown = details->model()->index(row, column, root).data().toString();
            width = std::max(width, text.horizontalAdvance(shown));
        }
        header->resizeSection(column, std::max(header->sectionSize(column), width + margin));
    }
}

}  // namespace

void russianFileList(QFileDialog& dialog) {
    dialog.setProxyModel(new RussianFileColumns(&dialog));
    widenColumns(dialog);
    // A folder's entries arrive after it is shown; a type's name may be longer than the samples.
    if (const auto files = dialog.findChild<QFileSystemModel*>()) {
        QObject::connect(files, &QFileSystemModel::directoryLoaded, &dialog,
                         [&dialog] { widenColumns(dialog); });
    }
}

QString replaceQuestion(const QString& path) {
    return QStringLiteral("Файл %1 уже существует. Заменить его?").arg(path);
}

QString QtFileDialogs::showOpen(const QString& title, const QString& filter,
                                const QString& startFolder, const QString& initialName) {
    return showDialog(false, title, filter, startFolder, initialName);
}

// The dialog's own overwrite question would come too early: the name it returns may still get
// an extension. The picker asks through confirmReplace once the name is final.
QString QtFileDialogs::showSave(const QString& title, const QString& filter,
                                const QString& startFolder, const QString& initialName) {
    return showDialog(true, title, filter, startFolder, initialName);
}

void prepareFileDialog(QFileDialog& dialog, bool save, const QString& title,
                       const QString& filter, const QString& startFolder,
                       const QString& initialName) {
    dialog.setWindowTitle(title);
    dialog.setNameFilter(filterOrAll(filter));
    dialog.setOptions(kOwnDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    russianFileList(dialog);
    if (!startFolder.isEmpty()) dialog.setDirectory(startFolder);
    if (!initialName.isEmpty()) dialog.selectFile(startPath(startFolder, initialName));
}

QString QtFileDialogs::showDialog(bool save, const QString& title, const QString& filter,
                                  const QString& startFolder, const QString& initialName) {
    QFileDialog dialog(m_owner);
    prepareFileDialog(dialog, save, title, filter, startFolder, initialName);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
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
