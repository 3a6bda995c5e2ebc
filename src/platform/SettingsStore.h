#pragma once
// The four values remembered between starts: the exceptions file and the folders last used by
// the pickers. They live in the per-user settings of organisation and application "Wordsieve",
// group "Options" (~/.config/Wordsieve/Wordsieve.conf on Linux).
//
// Nothing is cached: every read goes to the store, every write replaces the value at once. A
// missing value reads as the empty text; a failed write is not reported (the pickers have no
// use for it). A store whose file is not a regular file (a FIFO, a device, a folder) or cannot
// be read is left alone: every value reads empty and writes are dropped, without a word.

#include <QString>

namespace platform {

namespace settings_keys {
inline const QString kExcFile = QStringLiteral("ExcFile");
inline const QString kDirExc = QStringLiteral("DirExc");
inline const QString kDirSouc = QStringLiteral("DirSouc");
inline const QString kDirResult = QStringLiteral("DirResult");

// The options of "Дополнительно...", in a group of their own.
inline const QString kExtrasGroup = QStringLiteral("Extras");
inline const QString kCounts = QStringLiteral("Counts");      // "1" or "0"
inline const QString kOrder = QStringLiteral("Order");        // "first", "alpha", "freq"; "": default
inline const QString kFoldYo = QStringLiteral("FoldYo");      // "1" or "0"
inline const QString kNoStress = QStringLiteral("NoStress");  // "1" or "0"
inline const QString kParts = QStringLiteral("Parts");        // "notes,headers,comments,textboxes"
}  // namespace settings_keys

class SettingsStore {
  public:
    // The user's own store.
    SettingsStore();
    // A store kept in the INI file at `filePath` (tests use a temporary file).
    explicit SettingsStore(QString filePath);

    // In the group "Options".
    QString read(const QString& key) const;
    void write(const QString& key, const QString& value);
    // In `group`.
    QString readIn(const QString& group, const QString& key) const;
    void writeIn(const QString& group, const QString& key, const QString& value);

  private:
    bool usable() const;

    QString m_filePath;  // empty: the user's store
};

}  // namespace platform
