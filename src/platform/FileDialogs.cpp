#include "platform/FileDialogs.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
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

// Room for a cell's margins and, in the header, the sort arrow.
int cellMargin(const QTreeView& details) {
    return 3 * details.style()->pixelMetric(QStyle::PM_HeaderMargin) + 16;
}

// The width `column` needs to show its title, the widest sample and every entry now listed.
int shownWidth(const QTreeView& details, int column) {
    const QAbstractItemModel* model = details.model();
    const QFontMetrics text(details.font());
    int width = QFontMetrics(details.header()->font())
                    .horizontalAdvance(model->headerData(column, Qt::Horizontal).toString());
    for (const QString& sample : widestTexts(column)) {
        width = std::max(width, text.horizontalAdvance(sample));
    }
    const QModelIndex root = details.rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QString shown = model->index(row, column, root).data().toString();
        width = std::max(width, text.horizontalAdvance(shown));
    }
    return width + cellMargin(details);
}

// The last column stretches over whatever room is left, so its own size says nothing of what
// it needs.
int columnsWidth(const QTreeView& details) {
    const QHeaderView* header = details.header();
    const int last = header->count() - 1;
    int width = 2 * details.frameWidth() + details.verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < last; ++column) width += header->sectionSize(column);
    return width + (header->stretchLastSection() ? shownWidth(details, last)
                                                 : header->sectionSize(last));
}

// A name column narrower than this many average characters would cut most names.
constexpr int kNameMinimumCharacters = 20;

// Qt opens its dialog at a width made for English columns; the Russian ones would end past
// the view's edge. The dialog grows (never shrinks) to show them whole, as far as its screen
// allows; on a screen too narrow for that (large scaling), the name column gives up room,
// since a long name is shortened in its middle anyway.
void fitDialogToColumns(QFileDialog& dialog, QTreeView& details) {
    int shortfall = columnsWidth(details) - details.width();
    if (shortfall <= 0 || !dialog.screen()) return;
    const int room = dialog.screen()->availableGeometry().width() * 9 / 10;
    const int width = std::min(dialog.width() + shortfall, std::max(room, dialog.width()));
    shortfall -= width - dialog.width();
    dialog.resize(width, dialog.height());
    if (shortfall <= 0) return;
    QHeaderView* header = details.header();
    const int nameMinimum = details.fontMetrics().averageCharWidth() * kNameMinimumCharacters;
    const int nameWidth = std::max(nameMinimum, header->sectionSize(kName) - shortfall);
    header->resizeSection(kName, std::min(header->sectionSize(kName), nameWidth));
}

// Qt's dialog names its detail view so; the view is there whatever the view mode.
QTreeView* detailView(QFileDialog& dialog) {
    const auto details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    return details && details->model() ? details : nullptr;
}

void widenColumns(QTreeView& details) {
    QHeaderView* header = details.header();
    for (int column = kSize; column < header->count(); ++column) {
        header->resizeSection(column,
                              std::max(header->sectionSize(column), shownWidth(details, column)));
    }
}

void showColumnsWhole(QFileDialog& dialog) {
    if (QTreeView* details = detailView(dialog)) {
        widenColumns(*details);
        fitDialogToColumns(dialog, *details);
    }
}

// The view's final width is known only once the dialog is laid out for showing; the dialog
// can still grow then, before it appears and is placed over its owner.
class FitOnShow : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto dialog = qobject_cast<QFileDialog*>(watched)) showColumnsWhole(*dialog);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void russianFileList(QFileDialog& dialog) {
    dialog.setProxyModel(new RussianFileColumns(&dialog));
    if (QTreeView* details = detailView(dialog)) widenColumns(*details);
    dialog.installEventFilter(new FitOnShow(&dialog));
    // A folder's entries arrive after it is shown; a type's name may be longer than the samples.
    if (const auto files = dialog.findChild<QFileSystemModel*>()) {
        QObject::connect(files, &QFileSystemModel::directoryLoaded, &dialog,
                         [&dialog] {
                             if (dialog.isVisible()) {
                                 showColumnsWhole(dialog);
                             } else if (QTreeView* details = detailView(dialog)) {
                                 widenColumns(*details);
                             }
                         });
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
