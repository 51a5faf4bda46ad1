// Wide strings, number conversion and the digit test.
//
// SString_t holds one pointer to a reference-counted buffer of NUL-terminated text. Copies share
// the buffer (the count is atomic, so copies may live on different threads); a string that is
// about to change takes a buffer of its own first. The empty string points at one static buffer
// that is never counted or freed, so empty strings cost no allocation.
//
// Allocation failure raises std::bad_alloc; nothing else here throws.
#pragma once

#include "platform/platform.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Mosskit400 {

template <class Unit>
class SString_t {
public:
    using SChar_t = Unit;
    using iterator = Unit*;
    using const_iterator = const Unit*;

    SString_t() noexcept : buffer_(emptyBuffer()) {}
    // A string with its own copy of `text` (null reads as empty), with room for `extraCapacity`
    // more units before the buffer has to grow.
    explicit SString_t(const Unit* text, std::size_t extraCapacity = 0);
    SString_t(const Unit* text, std::size_t length, std::size_t extraCapacity);
    SString_t(const SString_t& other) noexcept : buffer_(emptyBuffer()) { setBuffer(other.buffer_); }
    SString_t(SString_t&& other) noexcept : buffer_(other.buffer_) { other.buffer_ = emptyBuffer(); }
    ~SString_t() { releaseBuffer(); }

    SString_t& operator=(const SString_t& other) noexcept {
        setBuffer(other.buffer_);
        return *this;
    }
    SString_t& operator=(SString_t&& other) noexcept;
    SString_t& operator=(const Unit* text) { return *this = SString_t(text); }

    // Units before the NUL.
    std::size_t getNChars() const noexcept { return buffer_->length; }
    bool empty() const noexcept { return buffer_->length == 0; }
    // The characters as a NUL-terminated array, valid while this string holds its buffer.
    const Unit* c_str() const noexcept { return buffer_->units; }
    const_iterator begin() const noexcept { return buffer_->units; }
    const_iterator end() const noexcept { return buffer_->units + buffer_->length; }
    Unit operator[](std::size_t i) const noexcept { return buffer_->units[i]; }

    // Iterators for writing: the string takes a buffer of its own first.
    iterator beginWrite();
    iterator endWrite() { return beginWrite() + getNChars(); }

    // Bytes of a NUL-terminated wide-character copy, the NUL included.
    std::size_t getNBytesForWChar() const noexcept { return (getNChars() + 1) * sizeof(Unit); }
    // Copies the text and a NUL into `dest` of `bytes` bytes; when it does not fit, as much as
    // fits and a NUL. True when the whole text was copied.
    bool toWChar(Unit* dest, std::size_t bytes) const noexcept;

    // Inserts `c` before the unit at `position` (which may be end()). Afterwards `position`
    // designates the inserted unit, in the buffer the string now holds, also when that buffer is
    // a new one.
    void insertChar(iterator& position, SChar_t c);

    // Makes the buffer this string's own, with room for at least `length` units and a NUL.
    void reserve(std::size_t length);
    // Sets the length of an exclusively held buffer (after writing through beginWrite()).
    void setLength(std::size_t length) noexcept;

    bool operator==(const SString_t& other) const noexcept;
    bool operator!=(const SString_t& other) const noexcept { return !(*this == other); }
    bool equals(const Unit* text) const noexcept;

    // Buffer sharing, as copies do it: take `b` as this string's buffer, or let go of the one held.
    struct Buffer;
    void setBuffer(Buffer* b) noexcept;
    void releaseBuffer() noexcept;

    struct Buffer {
        std::atomic<std::size_t> references;
        std::size_t length;
        std::size_t capacity;  // units before the NUL slot
        Unit units[1];
    };

protected:
    static Buffer* emptyBuffer() noexcept;
    static Buffer* allocate(std::size_t capacity);
    Buffer* buffer_;
};

template <class Unit>
SString_t<Unit> operator+(const SString_t<Unit>& left, const SString_t<Unit>& right);

using SWCharString = SString_t<WCHAR>;

// A wide string for registry key names: the same buffer, compared without regard to ASCII case.
class SWCharStringCI : public SWCharString {
public:
    SWCharStringCI() noexcept = default;
    explicit SWCharStringCI(const SWCharString& s) noexcept : SWCharString(s) {}
    explicit SWCharStringCI(const WCHAR* text) : SWCharString(text) {}
    bool operator==(const SWCharStringCI& other) const noexcept;
    bool operator!=(const SWCharStringCI& other) const noexcept { return !(*this == other); }
};

struct SWCharStringConv {
    // `value` as text in `base` (2 to 36), with a '-' for negative values.
    static SWCharString ToString(int value, int base);
};

// True for the units '0' to '9' only.
inline bool is_digit(WCHAR c) noexcept { return c >= WIDE('0') && c <= WIDE('9'); }

// Reads a number of digits in `base` (2 to 10) from `text`, ending at the unit `end` (0: the NUL).
// The number must not exceed `maxValue`; `maxValueOverBase` is maxValue / base, the largest value
// that may still take another digit. With `wholeText` every unit up to `end` must be a digit.
// At least one digit is needed; no sign and no blanks are accepted.
// On success sets `target` and returns true; otherwise returns false and leaves `target` alone.
bool StringConvToInteger(const SWCharString& text, int& target, WCHAR end, int maxValue,
                         int maxValueOverBase, int base, bool wholeText) noexcept;

}  // namespace Mosskit400
