#pragma once
// wordsieve-cli as a function: arguments in, exit code out. Exit codes: 0 a complete dictionary;
// 1 no dictionary was made; 2 bad arguments, a missing source, or an output that is one of the
// inputs; 3 stopped by the user (a signal or a No), whether or not the partial result was kept;
// 4 the result could not be written (or made, or the engine could not start); 5 a dictionary
// was written but some sources could not be opened.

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
