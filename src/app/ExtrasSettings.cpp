/*
 * Stores the extra run options in the settings group kExtrasGroup and reads them back. Flags are
 * written as "1" or "0", and a flag reads as on only for "1". The order and the parts go through
 * the pipeline's own name and list forms, and a value that cannot be read falls back to the
 * default order or to no extra parts. extrasLine and sameExtras work on the same five fields.
 */
#include "app/ExtrasSettings.h"

#include <QStringList>

namespace app {
namespace {

namespace keys = platform::settings_keys;

// A missing or empty value, or any text other than "1", reads as off.
bool readFlag(const platform::SettingsStore& settings, const QString& key) {
    return settings.readIn(keys::kExtrasGroup, key) == QStringLiteral("1");
}

void writeFlag(platform::SettingsStore& settings, const QString& key, bool on) {
    settings.writeIn(keys::kExtrasGroup, key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void loadExtras(const platform::SettingsStore& settings, pipeline::RunOptions& options) {
    options.counts = readFlag(settings, keys::kCounts);
    options.foldYo = readFlag(settings, keys::kFoldYo);
    options.noStress = readFlag(settings, keys::kNoStress);
    const std::string order = settings.readIn(keys::kExtrasGroup, keys::kOrder).toStdString();
    // A name that orderNamed does not know gives the default order.
    options.order = pipeline::orderNamed(order).value_or(pipeline::ItemOrder::Default);
    const std::string parts = settings.readIn(keys::kExtrasGroup, keys::kParts).toStdString();
    // A list that partsListed rejects gives no extra parts.
    options.extraParts = pipeline::partsListed(parts, nullptr).value_or(word::DocumentParts{});
}

void saveExtras(platform::SettingsStore& settings, const pipeline::RunOptions& options) {
    writeFlag(settings, keys::kCounts, options.counts);
    writeFlag(settings, keys::kFoldYo, options.foldYo);
    writeFlag(settings, keys::kNoStress, options.noStress);
    settings.writeIn(keys::kExtrasGroup, keys::kOrder, fromView(pipeline::orderName(options.order)));
    settings.writeIn(keys::kExtrasGroup, keys::kParts,
                     QString::fromStdString(pipeline::partsList(options.extraParts)));
}

QString extrasLine(const pipeline::RunOptions& options) {
    QStringList captions;
    for (std::string_view caption : pipeline::extraCaptions(options)) captions << fromView(caption);
    if (captions.isEmpty()) return {};
    return QStringLiteral("Дополнительно: ") + captions.join(QStringLiteral(", "));
}

bool sameExtras(const pipeline::RunOptions& a, const pipeline::RunOptions& b) {
    return a.counts == b.counts && a.order == b.order && a.foldYo == b.foldYo &&
           a.noStress == b.noStress && a.extraParts == b.extraParts;
}

}  // namespace app
