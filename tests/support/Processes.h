#pragma once
// Whether a process the test started (or one of its children) is still about.

#include <sys/types.h>

#include <fstream>
#include <string>

namespace testing_support {

// True when `pid` has ended: gone, or a zombie waiting for its parent.
inline bool goneOrZombie(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    const size_t paren = text.rfind(')');
    return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'Z';
}

}  // namespace testing_support
