// Where a command-line run's time goes: the same run as wordsieve-cli with the same arguments,
// timed up to the start of the writing stage (reading the sources and storing their items) and
// from there to the end (drain, sort, save or list). For bench/compare:
//   bench_phases [wordsieve-cli arguments...]
// prints on stdout one line "reading_s writing_s" (the listing, if any, goes to /dev/null).

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/ListingApplication.h"
#include "cli/TerminalHost.h"
#include "pipeline/RunBuild.h"

namespace {

using Clock = std::chrono::steady_clock;

class TimedHost : public cli::TerminalHost {
  public:
    using cli::TerminalHost::TerminalHost;
    void beginWritingStage() override {
        writingStarted = Clock::now();
        cli::TerminalHost::beginWritingStage();
    }
    Clock::time_point writingStarted{};
};

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

int main(int argc, char** argv) {
    const cli::ParsedArguments parsed =
        cli::parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fprintf(stderr, "bench_phases: %s\n", parsed.error.c_str());
        return 2;
    }
    std::ofstream discarded("/dev/null");
    cli::ResultListing listing{discarded, {}};
    TimedHost host(*parsed.options, std::cerr, false, cli::environmentLocaleFormat());
    const auto started = Clock::now();
    const pipeline::RunOutcome outcome = pipeline::RunBuild(host, [&listing] {
        std::unique_ptr<word::Application> engine = word::startApplication();
        return engine ? std::make_unique<cli::ListingApplication>(std::move(engine), listing)
                      : nullptr;
    });
    const auto ended = Clock::now();
    if (host.writingStarted == Clock::time_point{}) host.writingStarted = ended;
    std::printf("%.3f %.3f\n", secondsBetween(started, host.writingStarted),
                secondsBetween(host.writingStarted, ended));
    return outcome == pipeline::RunOutcome::Done ? 0 : 1;
}
