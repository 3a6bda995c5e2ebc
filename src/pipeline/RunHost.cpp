/*
 * Default note: writes the text and a newline to stderr, flushed.
 */
#include "pipeline/RunHost.h"

#include <iostream>

namespace pipeline {

void RunHost::note(std::string_view text) { std::cerr << text << '\n' << std::flush; }

}  // namespace pipeline
