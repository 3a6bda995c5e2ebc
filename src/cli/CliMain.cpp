/*
 * Runs one command-line build. It parses the arguments, then runs pipeline::RunBuild with a
 * terminal host and an engine wrapped in ListingApplication, so the result is listed to `out`.
 * Finally it writes the listing's summary to `err` and maps the run's outcome to an exit code.
 */
#include "cli/CliMain.h"

#include "pipeline/TextRules.h"
#include "cli/CliOptions.h"
#include "cli/ListingApplication.h"
#include "cli/TerminalHost.h"
#include "cli/TerminalText.h"

namespace cli {

int exitCodeOf(pipeline::RunOutcome outcome) {
    switch (outcome) {
        case pipeline::RunOutcome::Done:
            return 0;
        case pipeline::RunOutcome::NoDictionary:
            return 1;
        case pipeline::RunOutcome::MissingSource:
        case pipeline::RunOutcome::OutputIsInput:
            return 2;
        case pipeline::RunOutcome::Stopped:
            return 3;
        case pipeline::RunOutcome::EngineFailed:
        case pipeline::RunOutcome::ResultNotWritten:
        case pipeline::RunOutcome::OutOfMemory:
            return 4;
        case pipeline::RunOutcome::DoneWithUnopened:
            return 5;
    }
    // Reached only for a value outside the listed outcomes, which is then treated as a failure
    // (4).
    return 4;
}

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool stderrIsTerminal) {
    const ParsedArguments parsed = parseArguments(args);
    if (!parsed.options) {
        // The parser's message is escaped because it may quote an argument that contains control
        // characters.
        err << escapedForTerminal(parsed.error) << "\nСправка: wordsieve-cli --help\n";
        return 2;
    }
    const CliOptions& options = *parsed.options;
    if (options.help) {
        out << usageText();
        return 0;
    }

    TerminalHost host(options, err, stderrIsTerminal && !options.quiet, environmentLocaleFormat());
    ResultListing listing{out, {}};
    const pipeline::StartApplication start = [&listing]() -> std::unique_ptr<word::Application> {
        std::unique_ptr<word::Application> engine = word::startApplication();
        if (!engine) return nullptr;
        // A null from the engine's own start is passed on, so RunBuild sees an engine that cannot
        // start.
        return std::make_unique<ListingApplication>(std::move(engine), listing);
    };
    const pipeline::RunOutcome outcome = pipeline::RunBuild(host, start);
    // The progress line is cleared before the summary is printed, so the two never share a line.
    host.clearProgressLine();

    if (!options.quiet && !listing.summary.empty()) {
        err << linesForTerminal(pipeline::toUtf8(listing.summary), "\r\n") << '\n';
    }
    err.flush();
    return exitCodeOf(outcome);
}

}  // namespace cli
