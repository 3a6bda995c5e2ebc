// wordsieve-cli: builds a dictionary of documents from the command line.
#include <unistd.h>

#include <iostream>

#include "cli/CliMain.h"
#include "cli/TerminalHost.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    cli::installInterruptHandler();
    return cli::runCli(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
