#pragma once
// The three pickers: a source document, the exceptions file and the result file. Each starts
// its dialog in a sensible folder and remembers the folder of the chosen file in the settings
// store; a cancelled dialog writes nothing.

#include <QString>
#include <optional>

#include "platform/FileDialogs.h"
#include "platform/SettingsStore.h"

namespace platform {

inline const QString kSourceTitle = QStringLiteral("Укажите источник");
inline const QString kSourceFilter =
    QStringLiteral("Word файлы (*.doc *.docx *.odt *.rtf *.txt);;Все файлы (*)");
inline const QString kExceptionsTitle = QStringLiteral("Укажите файл исключений");
inline const QString kExceptionsFilter = QStringLiteral("Word файлы (*.txt)");
inline const QString kResultTitle = QStringLiteral("Укажите файл результата");
inline const QString kResultFilter = QStringLiteral(
    "Word файлы (*.doc);;Таблица CSV (*.csv);;Текст (*.txt);;Книга Excel (*.xlsx)");
inline const QString kResultInitialName = QStringLiteral("Result.doc");

// The folder of a path: the text left of its last "/", or the empty text when the path has
// none. A file directly under the root ("/x") gives the empty text too, so the caller falls
// back to its remembered folder rather than starting in "/".
QString FolderOfPath(const QString& path);

// The source picker for a row holding `currentPath` (may be empty). Starts in the row's folder,
// else in "DirSouc". Returns the chosen path, or the empty text on cancel (the row's source is
// then removed by the caller). Writes "DirSouc" when a file was chosen.
QString pickSourceFile(FileDialogs& dialogs, SettingsStore& settings, const QString& currentPath);

// The exceptions file picker for `currentPath`, the path shown now. Starts in its folder, else in
// "DirExc". Returns the chosen path, or nullopt on cancel (the shown path stays). Writes "DirExc"
// and then "ExcFile" when a file was chosen.
std::optional<QString> pickExceptionsFile(FileDialogs& dialogs, SettingsStore& settings,
                                          const QString& currentPath);

// The result file of a run. With `saveResult` false nothing is asked and the empty text comes
// back (the result is to be shown). Otherwise the save dialog starts in "DirResult" with
// "Result.doc"; nullopt when the user cancelled (the run ends, nothing written). A chosen name
// without an extension gets ".doc"; when the file so named exists the user is asked whether to
// replace it, and a No shows the dialog again. The path accepted writes its folder to
// "DirResult".
std::optional<QString> PickResultFile(FileDialogs& dialogs, SettingsStore& settings,
                                      bool saveResult);

// `path` with ".doc" appended when its file name has no extension (no "." after its first
// character and before its last).
QString withDocExtension(const QString& path);

}  // namespace platform
