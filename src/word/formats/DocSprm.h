#pragma once
// The property modifier lists ("grpprl") of Word binary documents: a run of property codes,
// each followed by its operand. Word 97 and later use 2-byte codes whose top bits give the
// operand size; Word 6/95 uses 1-byte codes with sizes known per code.
//
// forEachSprm() calls `visit` for every property up to the first one whose size is unknown or
// whose operand runs past the list: nothing after it can be located, so the walk ends there.

#include <cstdint>
#include <functional>
#include <string_view>

namespace word {

using SprmVisitor = std::function<void(uint16_t sprm, std::string_view operand)>;

void forEachSprm(std::string_view grpprl, bool word6, const SprmVisitor& visit);

}  // namespace word
