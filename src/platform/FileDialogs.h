#pragma once
// The standard file dialogs behind one small interface, so the pickers can be driven by a
// script in tests.
//
// Both calls are modal and return the chosen full path, or the empty text when the user
// cancelled or the dialog failed. `filter` is in Qt's form ("Описание (*.a *.b);;Другое (*)");
// an empty filter offers all files. `startFolder` may be empty (the dialog then chooses);
// `initialName` is the file name the dialog starts with, empty for none.

#include <QString>

class QFileDialog;
class QWidget;

namespace platform {

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    virtual QString showOpen(const QString& title, const QString& filter,
                             const QString& startFolder, const QString& initialName) = 0;
    virtual QString showSave(const QString& title, const QString& filter,
                             const QString& startFolder, const QString& initialName) = 0;
    // Part of saving: asks whether the existing file `path` is to be replaced, "Файл … уже
    // существует. Заменить его?" (Yes/No, No the default). True for Yes.
    virtual bool confirmReplace(const QString& title, const QString& path) = 0;
};

// The question confirmReplace asks about `path`.
QString replaceQuestion(const QString& path);

// Sets up `dialog` as QtFileDialogs shows it: Qt's own dialog, in Russian (russianFileList),
// opening an existing file or saving under any name, starting in `startFolder` with
// `initialName` (either may be empty).
void prepareFileDialog(QFileDialog& dialog, bool save, const QString& title,
                       const QString& filter, const QString& startFolder,
                       const QString& initialName);

// Makes Qt's own file dialog read as Russian whatever the system's language: Qt's translations
// give its words, but its file list formats sizes, dates and a folder's kind by the system's
// locale and sizes its columns for English. Here they come from the Russian locale, and the
// columns of the detail view are widened to their Russian texts. Call before showing it.
void russianFileList(QFileDialog& dialog);

// Qt's file dialogs (never the desktop's native ones, so their texts follow Qt's Russian
// translations), modal to `owner`, which must outlive this object.
class QtFileDialogs : public FileDialogs {
  public:
    explicit QtFileDialogs(QWidget* owner) : m_owner(owner) {}
    QString showOpen(const QString& title, const QString& filter, const QString& startFolder,
                     const QString& initialName) override;
    QString showSave(const QString& title, const QString& filter, const QString& startFolder,
                     const QString& initialName) override;
    bool confirmReplace(const QString& title, const QString& path) override;

  private:
    QString showDialog(bool save, const QString& title, const QString& filter,
                       const QString& startFolder, const QString& initialName);

    QWidget* m_owner;
};

}  // namespace platform
