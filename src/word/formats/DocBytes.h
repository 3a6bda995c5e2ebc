#pragma once
// Little-endian reads over untrusted bytes.
// Every read is bounds-checked: an out-of-range read gives std::nullopt (or 0 from the *At
// forms), never touches memory outside the view.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "word/formats/ReadResult.h"

namespace word {

inline bool fits(std::string_view bytes, uint64_t offset, uint64_t length) {
    return offset <= bytes.size() && length <= bytes.size() - offset;
}

inline std::optional<uint8_t> readU8(std::string_view bytes, uint64_t offset) {
    if (!fits(bytes, offset, 1)) return std::nullopt;
    return static_cast<uint8_t>(bytes[offset]);
}

inline std::optional<uint16_t> readU16(std::string_view bytes, uint64_t offset) {
    if (!fits(bytes, offset, 2)) return std::nullopt;
    auto b = [&](size_t i) {
        return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset + i]));
    };
    return static_cast<uint16_t>(b(0) | (b(1) << 8));
}

inline std::optional<uint32_t> readU32(std::string_view bytes, uint64_t offset) {
    if (!fits(bytes, offset, 4)) return std::nullopt;
    auto b = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i]));
    };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

// The same reads without the optional, for offsets the caller has already checked.
inline uint16_t u16At(std::string_view bytes, size_t offset) {
    return readU16(bytes, offset).value_or(0);
}
inline uint32_t u32At(std::string_view bytes, size_t offset) {
    return readU32(bytes, offset).value_or(0);
}

}  // namespace word
