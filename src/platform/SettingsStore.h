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
}  // namespace settings_keys

class SettingsStore {
  public:
    // The user's own store.
    SettingsStore();
    // A store kept in the INI file at `filePath` (tests use a temporary file).
    explicit SettingsStore(QString filePath);

    QString read(const QString& key) const;
    void write(const QString& key, const QString& value);

  private:
    bool usable() const;

    QString m_filePath;  // empty: the user's store
};

}  // namespace platform
