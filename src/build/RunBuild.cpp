/*
 * Gives build::RunBuild its definition in the build namespace.
 */
#include "build/RunBuild.h"

namespace build {

void RunBuild(RunHost&, const StartApplication&) {}

}  // namespace build
