#pragma once
// wordsieve-cli as a function: arguments in, exit code out. Exit codes: 0 done; 1 no dictionary
// was made; 2 bad arguments or a missing source; 3 stopped by a No; 4 the result could not be
// written (or the engine could not start).

#include <ostream>
#include <string>
#include <vector>

#include "pipeline/RunBuild.h"

namespace cli {

int exitCodeOf(pipeline::RunOutcome outcome);

// `args` without the program name. `stderrIsTerminal` decides the progress line.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool stderrIsTerminal);

}  // namespace cli
