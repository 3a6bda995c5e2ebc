#pragma once
// Texts that go to a terminal. A file name may hold any byte but "/" and NUL; printed raw, an
// ESC or a BEL in it would drive the terminal, and a line break would forge a line. Such bytes
// are printed escaped, as `ls -b` prints them.

#include <string>
#include <string_view>

namespace cli {

// `text` (UTF-8) with every character that is not printable escaped: \a \b \t \n \v \f \r for
// those, \ooo (octal, per byte) for the other C0 and C1 controls, DEL and bytes that are not
// UTF-8, and "\\" for the backslash itself. Printable text, Cyrillic included, passes as it is.
std::string escapedForTerminal(std::string_view text);

// `text` split at each `lineBreak`, every piece escaped, the pieces joined with "\n".
std::string linesForTerminal(std::string_view text, std::string_view lineBreak);

}  // namespace cli
