#include "platform/SettingsStore.h"

#include <QSettings>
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

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(QString filePath) : m_filePath(std::move(filePath)) {}

QString SettingsStore::read(const QString& key) const { return readIn(kGroup, key); }

void SettingsStore::write(const QString& key, const QString& value) { writeIn(kGroup, key, value); }

QString SettingsStore::readIn(const QString& group, const QString& key) const {
    auto store = openStore(m_filePath);
    return store->value(keyInGroup(group, key), QString()).toString();
}

void SettingsStore::writeIn(const QString& group, const QString& key, const QString& value) {
    auto store = openStore(m_filePath);
    store->setValue(keyInGroup(group, key), value);
    store->sync();
}

}  // namespace platform
