// Turning a fuzzer's bytes into UTF-16 text that reaches the interesting cases often.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// Reads the bytes as units: a byte below 0xF0 picks one of a small alphabet of units the code
// under test treats specially (or plain ones around them); 0xF0 and above takes the next two
// bytes as any unit at all, surrogates included. NUL is left out: the library's texts end there.
inline std::u16string units(const std::uint8_t* data, std::size_t size, const std::u16string& alphabet) {
    std::u16string s;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] < 0xF0 || i + 2 >= size) {
            s += alphabet[data[i] % alphabet.size()];
        } else {
            const char16_t u = static_cast<char16_t>(data[i + 1] | (data[i + 2] << 8));
            if (u != 0) s += u;
            i += 2;
        }
    }
    return s;
}

}  // namespace fuzzing
