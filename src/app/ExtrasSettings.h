#pragma once
// The options of "Дополнительно..." between starts, and the line the window shows about them.
// They are kept in the settings group "Extras"; a value that is missing or not understood reads
// as the option being off, so a first start runs exactly as without them.

#include <QString>

#include "pipeline/RunOptions.h"
#include "platform/SettingsStore.h"

namespace app {

// Sets the extras of `options` (counts, order, folds, parts) from the settings.
void loadExtras(const platform::SettingsStore& settings, pipeline::RunOptions& options);
void saveExtras(platform::SettingsStore& settings, const pipeline::RunOptions& options);

// "Дополнительно: с частотой, по частоте, ..." naming the extras that are on; empty when none is.
QString extrasLine(const pipeline::RunOptions& options);

// The extras alone, without the mode and the five boxes.
bool sameExtras(const pipeline::RunOptions& a, const pipeline::RunOptions& b);

}  // namespace app
