#pragma once
// The build run: everything the Start button does, from the checks of the inputs to the saved
// or shown result. Talks to its front end only through RunHost.

#include <functional>
#include <memory>

#include "build/RunHost.h"
#include "word/Contract.h"

namespace build {

// Starts the document engine for one run; null when it cannot start.
using StartApplication = std::function<std::unique_ptr<word::Application>()>;

void RunBuild(RunHost& host, const StartApplication& startWord);

}  // namespace build
