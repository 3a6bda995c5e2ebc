#pragma once
// Bytes read a piece at a time: an inflated zip entry, or bytes already in memory.

#include <cstddef>
#include <string_view>

#include "word/formats/ReadResult.h"

namespace word {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Copies up to `room` bytes to `into`: how many, 0 at the end, or why it failed.
    virtual Outcome<size_t> read(char* into, size_t room) = 0;
};

class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::string_view bytes) : m_rest(bytes) {}
    Outcome<size_t> read(char* into, size_t room) override;

  private:
    std::string_view m_rest;
};

}  // namespace word
