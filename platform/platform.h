// The one seam between the library and Windows.
//
// On Windows this is the system's own <windows.h>. Everywhere else it declares the in-process
// stand-in (platform/standin), which implements the few Windows services the library calls with
// the same names and signatures, so that the library's code reads the same on both.
//
// Text is UTF-16 everywhere: WCHAR is wchar_t on Windows and char16_t on the stand-in. WIDE("...")
// makes a WCHAR literal on either.
#pragma once

#ifdef _WIN32
#  ifndef WIN32_LEAN_AND_MEAN
#    define WIN32_LEAN_AND_MEAN
#  endif
#  ifndef NOMINMAX
#    define NOMINMAX
#  endif
#  include <windows.h>
#  define WIDE_(s) L##s
#else
#  include "standin/windows_standin.h"
#  define WIDE_(s) u##s
#endif

#define WIDE(s) WIDE_(s)

static_assert(sizeof(WCHAR) == 2, "the library works on UTF-16 code units");
