#pragma once
// Handing a result document to the user: a new file in the user's cache folder, opened with
// the desktop's default application.

#include <chrono>
#include <ctime>
#include <string>
#include <string_view>

#include "word/Contract.h"

namespace word {

// $XDG_CACHE_HOME/Wordsieve when XDG_CACHE_HOME is an absolute path, else ~/.cache/Wordsieve
// (the home folder from $HOME, else the user database). Empty when no home folder is known.
std::string shownResultFolder();

// "Словарь 2026-12-13 14-05-09.docx" for the local time `when`; from copy 2 on the name gets
// " (2)", " (3)", ... before the extension.
std::string shownFileName(const std::tm& when, int copy);

// Writes `bytes` as a new file in `folder` (created with its missing parents, mode 0700), named
// by shownFileName for `when` and never replacing a file: a taken name moves on to the next
// copy number. `path` receives the file's path on success.
Status writeShownFile(const std::string& folder, const std::tm& when, std::string_view bytes,
                      std::string* path);

// How long openWithDesktop waits for xdg-open's answer by default.
inline constexpr std::chrono::milliseconds kDesktopOpenerWait{2000};

// Opens `path` with xdg-open, started directly (no shell) in a session of its own. Waits up to
// `wait` for it: an exit status other than 0 means nothing could open the file. When it runs
// longer (some desktops keep it until the viewer closes) it counts as opened and is reaped in
// the background, so neither the caller hangs nor a zombie is left. False when xdg-open cannot
// be started.
bool openWithDesktop(const std::string& path, std::chrono::milliseconds wait = kDesktopOpenerWait);

}  // namespace word
