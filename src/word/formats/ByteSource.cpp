/*
 * Serves bytes from a view held in memory, copying each byte out once, in order, until none
 * remain.
 */
#include "word/formats/ByteSource.h"

#include <algorithm>
#include <cstring>

namespace word {

Outcome<size_t> MemorySource::read(char* into, size_t room) {
    const size_t n = std::min(room, m_rest.size());
    if (n > 0) std::memcpy(into, m_rest.data(), n);
    m_rest.remove_prefix(n);
    return Outcome<size_t>::of(n);
}

}  // namespace word
