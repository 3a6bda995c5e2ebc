// Where a command-line run's time goes: the same run as wordsieve-cli with the same arguments,
// timed up to the start of the writing stage (reading the sources and storing their items) and
// from there to the end (drain, sort, save or list). For bench/compare:
//   bench_phases [wordsieve-cli arguments...]
// prints on stdout one line "reading_s writing_s" (the listing, if any, goes to /dev/null).
// With BENCH_STEPS=1 in the environment it also prints on stderr how long each long step of the
// writing stage took, and how much of the stage went between them (the drain, mostly).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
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
    void runWritingStep(const std::function<void()>& step,
                        const std::function<void()>& tick) override {
        const auto started = Clock::now();
        cli::TerminalHost::runWritingStep(step, tick);
        steps.push_back(std::chrono::duration<double>(Clock::now() - started).count());
    }
    Clock::time_point writingStarted{};
    std::vector<double> steps;  // seconds, in the order the steps ran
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
    const double writing = secondsBetween(host.writingStarted, ended);
    std::printf("%.3f %.3f\n", secondsBetween(started, host.writingStarted), writing);
    if (const char* steps = std::getenv("BENCH_STEPS"); steps && *steps == '1') {
        double inSteps = 0;
        for (size_t i = 0; i < host.steps.size(); ++i) {
            std::fprintf(stderr, "step %zu: %.3f s\n", i + 1, host.steps[i]);
            inSteps += host.steps[i];
        }
        std::fprintf(stderr, "between steps: %.3f s\n", writing - inSteps);
    }
    return outcome == pipeline::RunOutcome::Done ? 0 : 1;
}
