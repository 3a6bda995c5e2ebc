#pragma once
// The command line of wordsieve-cli: what the user asked for, or why the arguments are wrong.

#include <optional>
#include <string>
#include <vector>

#include "pipeline/RunOptions.h"

namespace cli {

struct CliOptions {
    pipeline::RunOptions run;  // chkReg set unless --case-sensitive, as in the window
    std::vector<std::string> sources;
    std::string exceptionsPath;  // empty: run without exceptions
    std::string outputPath;      // empty: the dictionary goes to stdout
    bool yes = false;            // answer Yes to the exceptions file's questions
    bool quiet = false;          // no progress line and no summary on stderr
    bool help = false;
};

struct ParsedArguments {
    std::optional<CliOptions> options;
    std::string error;  // Russian, for stderr; set when options is empty
};

// `args` without the program name.
ParsedArguments parseArguments(const std::vector<std::string>& args);

std::string usageText();

}  // namespace cli
