// Registration of the event source, and opening and closing it.
#include "systemlogger/state.h"

#include "utility/registry.h"

#include <algorithm>
#include <memory>
#include <new>

namespace systemlogger {
namespace {

constexpr DWORD kModulePathUnits = 260;       // MAX_PATH: the first and usual size asked for
constexpr DWORD kLongestModulePath = 32768;   // the longest path Windows can give
constexpr DWORD kTypesSupported = EVENTLOG_ERROR_TYPE | EVENTLOG_WARNING_TYPE | EVENTLOG_INFORMATION_TYPE;

// The full path of this library's file, or an empty string when it cannot be had. A path that
// does not fit into MAX_PATH is asked for again with larger buffers, so that it is never
// registered cut short.
Mosskit400::SWCharString ModulePath() {
    const HMODULE module = state.moduleHandle.load(std::memory_order_relaxed);
    for (DWORD size = kModulePathUnits;; size = std::min(2 * size, kLongestModulePath)) {
        std::unique_ptr<WCHAR[]> buffer(new WCHAR[size]);
        DWORD n = GetModuleFileNameW(module, buffer.get(), size);
        if (n == 0) return Mosskit400::SWCharString();
        if (n < size) return Mosskit400::SWCharString(buffer.get(), n, 0);
        if (size == kLongestModulePath) break;
    }
    return Mosskit400::SWCharString();
}

}  // namespace

bool IsRegistrableSourceName(const Mosskit400::SWCharString& sourceName) noexcept {
    for (WCHAR c : sourceName)
        if (c == WIDE('\\')) return false;
    return true;
}

void OpenEventSource(const Mosskit400::SWCharString& sourceName) {
    const Mosskit400::SWCharString eventSourceName = Mosskit400::SWCharString(kEventSourcePrefix) + sourceName;
    const Mosskit400::SWCharString modulePath = ModulePath();
    if (!modulePath.empty()) {
        // Results are not looked at: a registration that cannot be written does not stop the start.
        Mosskit400::Registry key(Mosskit400::SWCharStringCI(eventSourceName),
                                 Mosskit400::SWCharStringCI(kRegistrationParent), HKEY_LOCAL_MACHINE, true);
        key.WriteValue(WIDE("CategoryCount"), static_cast<std::uint32_t>(state.numCategories));
        key.WriteValue(WIDE("CategoryMessageFile"), modulePath);
        key.WriteValue(WIDE("EventMessageFile"), modulePath);
        key.WriteValue(WIDE("TypesSupported"), static_cast<std::uint32_t>(kTypesSupported));
    }
    state.hEventSource = RegisterEventSourceW(nullptr, eventSourceName.c_str());
}

bool CloseEventSource() noexcept {
    BOOL closed = DeregisterEventSource(state.hEventSource);
    state.hEventSource = nullptr;
    return closed != FALSE;
}

}  // namespace systemlogger
