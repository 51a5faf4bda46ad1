// Short copies without a call.
#pragma once

#include <cstddef>
#include <cstring>

namespace systemlogger {

// The first `piece` bytes and the last `piece`: all of `n` for n from piece to 2 * piece. Copies
// of a fixed size are made with moves, not a call.
template <std::size_t piece>
inline void CopyEnds(unsigned char* to, const unsigned char* from, std::size_t n) noexcept {
    std::memcpy(to, from, piece);
    std::memcpy(to + n - piece, from + n - piece, piece);
}

// Copies `n` bytes from `from` to `to`, which do not overlap. Log copies pointer arrays and the
// spans of insertion strings, mostly a few dozen bytes: up to 64 are copied here with a few
// moves, since a call of the C runtime's memcpy costs more than such a copy (under Wine, msvcrt's
// takes some 10 ns for a dozen bytes). Longer copies go to memcpy.
inline void CopyBytes(void* to, const void* from, std::size_t n) noexcept {
    unsigned char* d = static_cast<unsigned char*>(to);
    const unsigned char* s = static_cast<const unsigned char*>(from);
    if (n > 64) {
        std::memcpy(d, s, n);
    } else if (n > 32) {
        CopyEnds<32>(d, s, n);
    } else if (n >= 16) {
        CopyEnds<16>(d, s, n);
    } else if (n >= 8) {
        CopyEnds<8>(d, s, n);
    } else if (n >= 4) {
        CopyEnds<4>(d, s, n);
    } else if (n >= 2) {
        CopyEnds<2>(d, s, n);
    } else if (n == 1) {
        *d = *s;
    }
}

}  // namespace systemlogger
