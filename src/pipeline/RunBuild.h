#pragma once
// The build run: everything the Start button does, from the checks of the inputs to the saved
// or shown result. Talks to its front end only through RunHost.

#include <functional>
#include <memory>

#include "pipeline/RunHost.h"
#include "word/Contract.h"

namespace pipeline {

// Starts the document engine for one run; null when it cannot start.
using StartApplication = std::function<std::unique_ptr<word::Application>()>;

// How a run ended. The window needs none of it (the user has seen every message); the command
// line turns it into its exit code.
enum class RunOutcome {
    Done,              // the result was saved or shown, every source read
    DoneWithUnopened,  // the result was saved or shown, but some sources could not be opened
    MissingSource,     // a source is missing, or none was given
    OutputIsInput,     // the result file is a source or the exceptions file: refused at once
    Stopped,           // a No to a question, the result file not picked, or a stop by the user
                       // (whether the partial result was kept or not)
    NoDictionary,      // nothing was kept: "Словарь не создан."
    EngineFailed,      // the engine could not start
    ResultNotWritten,  // saving or showing the result failed
    OutOfMemory        // the memory ran out (also while the result was made); the user was
                       // told, nothing was written, and the window is idle again
};

RunOutcome RunBuild(RunHost& host, const StartApplication& startWord);

}  // namespace pipeline
