#include "app/StartArguments.h"

#include <QDir>
#include <QUrl>

namespace app {

namespace {

// A file: URL gives its path; another scheme ("https:", "smb:") gives nothing. A plain path
// is taken as it is, even with a colon in it.
QString pathOf(const QString& argument) {
    if (!argument.contains(QStringLiteral("://"))) return argument;
    const QUrl url(argument);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

QStringList sourcesFromArguments(const QStringList& arguments, const QString& workingFolder) {
    QStringList sources;
    const QDir base(workingFolder);
    for (const QString& argument : arguments) {
        const QString path = pathOf(argument);
        if (path.isEmpty()) continue;
        sources << QDir::cleanPath(base.absoluteFilePath(path));
    }
    return sources;
}

}  // namespace app
