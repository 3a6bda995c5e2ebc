#pragma once
// Opening a shown result for the user. The result is written to the cache folder first; opened
// there as it is, the word processor's Save would quietly write into that hidden folder. When
// the office suite opens it, it opens as a new untitled document made from the file
// (`soffice -n FILE`), so that Save asks where to save, as a result left open in Word did.

#include <QString>
#include <string>

namespace app {

enum class ResultViewer { OfficeSuiteUntitled, DesktopDefault };

// `defaultEntry`: the desktop entry the desktop opens the result's type with ("" when none is
// set); `officeSuite`: the path of the office suite's soffice ("" when not installed).
ResultViewer chooseResultViewer(const QString& defaultEntry, const QString& officeSuite);

// The office suite's soffice when the suite can show a document here: its word processor's
// desktop entry is installed too. A suite installed only to convert documents (Debian's
// "-nogui" word processor) lacks that entry and the word processor's dialogs, and its soffice
// fails on the first table it shows. "" when there is none.
QString officeSuiteForShowing();

// Opens `path` as chooseResultViewer says for this desktop. Safe to call from any thread (the
// desktop's own opener is called on the application's thread); false when nothing could start.
bool openShownResult(const std::string& path);

}  // namespace app
