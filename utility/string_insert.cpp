// SString_t::insertChar, in an object of its own: the library makes its escaped copies in one
// pass (EscapedCopy) and never inserts, so only the programs that call insertChar link it.
#include "utility/string.h"

#include <cstring>

namespace Mosskit400 {

template <class Unit>
void SString_t<Unit>::insertChar(iterator& position, SChar_t c) {
    std::size_t offset = static_cast<std::size_t>(position - buffer_->units);
    std::size_t n = getNChars();
    Buffer* b = buffer_;
    bool exclusive = b != emptyBuffer() && b->references.load(std::memory_order_acquire) == 1;
    if (!exclusive || b->capacity < n + 1) reserve(n + 1 > 2 * n ? n + 1 : 2 * n);
    Unit* u = buffer_->units;
    std::memmove(u + offset + 1, u + offset, (n - offset + 1) * sizeof(Unit));
    u[offset] = c;
    buffer_->length = n + 1;
    position = u + offset;
}

template void SString_t<WCHAR>::insertChar(iterator& position, SChar_t c);

}  // namespace Mosskit400
