/*
 * Implements the shared string buffer and the number conversions built on it. Copying only moves a
 * reference count, while writing goes through reserve, which swaps a shared or static buffer for
 * an exclusive one. Writers therefore call reserve or beginWrite first, fill the units, then call
 * setLength. The static empty buffer is recognised by its address, so the counting code has to
 * test for it.
 */
#include "utility/string.h"

#include <cstring>
#include <new>

namespace Mosskit400 {

template <class Unit>
typename SString_t<Unit>::Buffer* SString_t<Unit>::emptyBuffer() noexcept {
    static Buffer empty{{0}, 0, 0, {0}};
    return &empty;
}

template <class Unit>
typename SString_t<Unit>::Buffer* SString_t<Unit>::allocate(std::size_t capacity) {
    // Keeps the byte count below from wrapping. The NUL needs no extra room, since Buffer already
    // declares one unit.
    if (capacity > (SIZE_MAX - sizeof(Buffer)) / sizeof(Unit) - 1) throw std::bad_alloc();
    // The units run on past the declared one: the block is allocated with room for them all.
    void* raw = ::operator new(sizeof(Buffer) + capacity * sizeof(Unit));
    // The count starts at 1, for the string that will hold the block.
    return new (raw) Buffer{{1}, 0, capacity, {0}};
}

template <class Unit>
static std::size_t lengthOf(const Unit* text) noexcept {
    std::size_t n = 0;
    if (text)
        while (text[n] != 0) ++n;
    return n;
}

template <class Unit>
SString_t<Unit>::SString_t(const Unit* text, std::size_t extraCapacity)
    : SString_t(text, lengthOf(text), extraCapacity) {}

template <class Unit>
SString_t<Unit>::SString_t(const Unit* text, std::size_t length, std::size_t extraCapacity)
    : buffer_(emptyBuffer()) {
    if (length == 0 && extraCapacity == 0) return;
    if (extraCapacity > SIZE_MAX / 2 - length) throw std::bad_alloc();
    Buffer* b = allocate(length + extraCapacity);
    // Text may be null when only capacity is requested, so a zero length skips the copy.
    if (length) std::memcpy(b->units, text, length * sizeof(Unit));
    b->units[length] = 0;
    b->length = length;
    buffer_ = b;
}

template <class Unit>
SString_t<Unit>& SString_t<Unit>::operator=(SString_t&& other) noexcept {
    // Without this test a self-move would release its own text and end up empty.
    if (this != &other) {
        releaseBuffer();
        buffer_ = other.buffer_;
        other.buffer_ = emptyBuffer();
    }
    return *this;
}

template <class Unit>
void SString_t<Unit>::setBuffer(Buffer* b) noexcept {
    if (b == buffer_) return;
    // Relaxed is enough here: the string being copied already holds a reference, so the buffer
    // cannot vanish meanwhile.
    if (b != emptyBuffer()) b->references.fetch_add(1, std::memory_order_relaxed);
    releaseBuffer();
    buffer_ = b;
}

template <class Unit>
void SString_t<Unit>::releaseBuffer() noexcept {
    Buffer* b = buffer_;
    buffer_ = emptyBuffer();
    // Whoever drops the count from 1 frees the block; acquire-release ordering makes the other
    // holders' earlier accesses finish before that.
    if (b != emptyBuffer() && b->references.fetch_sub(1, std::memory_order_acq_rel) == 1) ::operator delete(b);
}

template <class Unit>
void SString_t<Unit>::reserve(std::size_t length) {
    Buffer* b = buffer_;
    // The static buffer never counts as exclusive, so even reserve(0) on an empty string allocates
    // and no write reaches the shared one.
    bool exclusive = b != emptyBuffer() && b->references.load(std::memory_order_acquire) == 1;
    if (exclusive && b->capacity >= length) return;
    if (length < b->length) length = b->length;
    // Allocate before releasing: if this throws, the string still has its old text.
    Buffer* fresh = allocate(length);
    std::memcpy(fresh->units, b->units, (b->length + 1) * sizeof(Unit));
    fresh->length = b->length;
    releaseBuffer();
    buffer_ = fresh;
}

// Checks nothing: the caller must own the buffer and keep the length within its capacity.
template <class Unit>
void SString_t<Unit>::setLength(std::size_t length) noexcept {
    buffer_->length = length;
    buffer_->units[length] = 0;
}

template <class Unit>
typename SString_t<Unit>::iterator SString_t<Unit>::beginWrite() {
    reserve(getNChars());
    return buffer_->units;
}

template <class Unit>
bool SString_t<Unit>::toWChar(Unit* dest, std::size_t bytes) const noexcept {
    std::size_t room = bytes / sizeof(Unit);
    if (dest == nullptr || room == 0) return false;
    // One unit is kept for the NUL: with room for 4, "hello" becomes "hel" and the result is
    // false.
    std::size_t n = getNChars() < room - 1 ? getNChars() : room - 1;
    std::memcpy(dest, c_str(), n * sizeof(Unit));
    dest[n] = 0;
    return n == getNChars();
}

template <class Unit>
bool SString_t<Unit>::operator==(const SString_t& other) const noexcept {
    return getNChars() == other.getNChars() &&
           std::memcmp(c_str(), other.c_str(), getNChars() * sizeof(Unit)) == 0;
}

template <class Unit>
bool SString_t<Unit>::equals(const Unit* text) const noexcept {
    const Unit* s = c_str();
    if (text == nullptr) return getNChars() == 0;
    std::size_t i = 0;
    // Stops at the first difference or at this string's NUL, so neither text is read past its end.
    for (; s[i] != 0 && s[i] == text[i]; ++i) {}
    return s[i] == 0 && text[i] == 0;
}

template <class Unit>
SString_t<Unit> operator+(const SString_t<Unit>& left, const SString_t<Unit>& right) {
    SString_t<Unit> result(left.c_str(), left.getNChars(), right.getNChars());
    // Also covers two empty operands, where the result still points at the static buffer.
    if (right.empty()) return result;
    result.reserve(left.getNChars() + right.getNChars());
    Unit* u = result.beginWrite();
    std::memcpy(u + left.getNChars(), right.c_str(), right.getNChars() * sizeof(Unit));
    result.setLength(left.getNChars() + right.getNChars());
    return result;
}

// The template bodies live in this file, so other files can link only the instantiations named
// here.
template class SString_t<WCHAR>;
template SString_t<WCHAR> operator+(const SString_t<WCHAR>&, const SString_t<WCHAR>&);

static WCHAR foldAscii(WCHAR c) noexcept {
    return (c >= WIDE('A') && c <= WIDE('Z')) ? static_cast<WCHAR>(c - WIDE('A') + WIDE('a')) : c;
}

bool SWCharStringCI::operator==(const SWCharStringCI& other) const noexcept {
    if (getNChars() != other.getNChars()) return false;
    for (std::size_t i = 0; i < getNChars(); ++i)
        if (foldAscii((*this)[i]) != foldAscii(other[i])) return false;
    return true;
}

SWCharString SWCharStringConv::ToString(int value, int base) {
    if (base < 2 || base > 36) base = 10;
    WCHAR digits[40];
    std::size_t n = sizeof digits / sizeof digits[0];
    // Digits come out lowest first, so the array is filled from its end: -255 in base 16 stores
    // 'f', 'f', then '-', giving "-ff".
    std::size_t i = n;
    // Work on the magnitude as unsigned so that INT_MIN has one.
    unsigned int magnitude = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    do {
        unsigned int d = magnitude % static_cast<unsigned int>(base);
        digits[--i] = static_cast<WCHAR>(d < 10 ? WIDE('0') + d : WIDE('a') + (d - 10));
        magnitude /= static_cast<unsigned int>(base);
    } while (magnitude != 0);
    if (value < 0) digits[--i] = WIDE('-');
    return SWCharString(digits + i, n - i, 0);
}

bool StringConvToInteger(const SWCharString& text, int& target, WCHAR end, int maxValue,
                         int maxValueOverBase, int base, bool wholeText) noexcept {
    if (base < 2 || base > 10 || maxValue < 0) return false;
    const WCHAR* p = text.c_str();
    const WCHAR* stop = text.end();
    int value = 0;
    std::size_t digits = 0;
    for (; p != stop && *p != end; ++p) {
        if (!is_digit(*p) || *p - WIDE('0') >= base) {
            // Without wholeText a foreign unit just ends the number: "12x" reads as 12.
            if (wholeText) return false;
            break;
        }
        int d = *p - WIDE('0');
        // Tested before multiplying, so value cannot overflow. With maxValue 255 and base 10,
        // maxValueOverBase is 25: after 25 a digit up to 5 passes, 6 fails, and after 26 every
        // digit fails.
        if (value > maxValueOverBase || (value == maxValueOverBase && d > maxValue - maxValueOverBase * base))
            return false;
        value = value * base + d;
        ++digits;
    }
    if (digits == 0) return false;
    target = value;
    return true;
}

}  // namespace Mosskit400
