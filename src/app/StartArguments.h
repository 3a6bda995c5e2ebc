#pragma once
// The sources the program is started with (`wordsieve FILE...`, or the desktop's "Open with"):
// each argument a path, relative ones taken from `workingFolder`, or a file: URL.

#include <QString>
#include <QStringList>

namespace app {

// Absolute paths in the arguments' order; arguments that name no local file path (other URLs,
// empty texts) are left out.
QStringList sourcesFromArguments(const QStringList& arguments, const QString& workingFolder);

}  // namespace app
