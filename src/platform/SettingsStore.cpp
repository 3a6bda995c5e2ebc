#include "platform/SettingsStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <memory>
#include <utility>

namespace platform {

namespace {

const QString kOrganisation = QStringLiteral("Wordsieve");
const QString kApplication = QStringLiteral("Wordsieve");
const QString kGroup = QStringLiteral("Options");

std::unique_ptr<QSettings> openStore(const QString& filePath) {
    if (filePath.isEmpty()) {
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           kOrganisation, kApplication);
    }
    return std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

QString keyInGroup(const QString& group, const QString& key) { return group + QLatin1Char('/') + key; }

// A missing file is fine (the first write makes it); otherwise only a readable regular file.
bool isUsableFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode) && ::access(name.constData(), R_OK) == 0;
}

// The files QSettings reads for the store: the user's and the system's, for the application and
// for the organisation.
QStringList storeFiles(const QString& filePath) {
    if (!filePath.isEmpty()) return {filePath};
    QStringList files;
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        files << folder + QLatin1Char('/') + kOrganisation + QLatin1Char('/') + kApplication +
                     QStringLiteral(".conf")
              << folder + QLatin1Char('/') + kOrganisation + QStringLiteral(".conf");
    }
    return files;
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(QString filePath) : m_filePath(std::move(filePath)) {}

// QSettings reads its files as soon as it is made: a FIFO there would block the window's start
// for good, a device might never end, and a write would put a regular file in its place.
bool SettingsStore::usable() const {
    for (const QString& file : storeFiles(m_filePath)) {
        if (!isUsableFile(file)) return false;
    }
    return true;
}

QString SettingsStore::read(const QString& key) const { return readIn(kGroup, key); }

void SettingsStore::write(const QString& key, const QString& value) { writeIn(kGroup, key, value); }

QString SettingsStore::readIn(const QString& group, const QString& key) const {
    if (!usable()) return QString();
    auto store = openStore(m_filePath);
    return store->value(keyInGroup(group, key), QString()).toString();
}

void SettingsStore::writeIn(const QString& group, const QString& key, const QString& value) {
    if (!usable()) return;
    auto store = openStore(m_filePath);
    store->setValue(keyInGroup(group, key), value);
    store->sync();
}

}  // namespace platform
