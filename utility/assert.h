// Assertion reports: a consistency check that failed, reported once, without stopping anything.
#pragma once

#include "platform/platform.h"

namespace Mosskit400 {

// Whether reports are wanted (they are unless turned off with SetAssertReports(false)).
bool ShouldAssert() noexcept;
void SetAssertReports(bool on) noexcept;

// One report "<file>(<line>): assertion failed: <text>", through OutputDebugStringW, where a
// debugger attached to the host sees it. Returns normally.
void SAssert(const char* file, int line, const char* text) noexcept;

}  // namespace Mosskit400
