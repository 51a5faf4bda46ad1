/*
 * Formats a failed check in stack buffers and hands it to the debugger; SAssert never reads the
 * on/off flag, so a caller that honours it must ask ShouldAssert first.
 */
#include "utility/assert.h"

#include <atomic>
#include <cstdio>

namespace Mosskit400 {
namespace {
std::atomic<bool> reportsOn{true};
}

bool ShouldAssert() noexcept { return reportsOn.load(std::memory_order_relaxed); }
void SetAssertReports(bool on) noexcept { reportsOn.store(on, std::memory_order_relaxed); }

void SAssert(const char* file, int line, const char* text) noexcept {
    char report[512];
    // Text too long for the buffer is cut, yet still NUL-terminated, which ends the loop below.
    std::snprintf(report, sizeof report, "%s(%d): assertion failed: %s\n", file ? file : "?", line,
                  text ? text : "");
    // The report is ASCII: widen it unit by unit, without allocating.
    WCHAR wide[sizeof report];
    std::size_t i = 0;
    for (; report[i] != '\0'; ++i) wide[i] = static_cast<unsigned char>(report[i]);
    wide[i] = 0;
    OutputDebugStringW(wide);
}

}  // namespace Mosskit400
