// The library's module-wide state, its lock, and the internal functions the exports share.
#pragma once

#include "platform/platform.h"
#include "systemlogger/systemlogger.h"
#include "utility/string.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

static_assert(sizeof(SL_CHAR) == sizeof(WCHAR), "SL_CHAR is the platform's UTF-16 unit");

namespace systemlogger {

// All fields but moduleHandle are guarded by stateLock.
// Between calls: initCount > 0 implies hEventSource != null; initCount == 0 implies
// hEventSource and sourceName are null.
struct SystemLoggerState {
    int32_t numCategories;  // 0: no count stored. Survives Terminate.
    int32_t initCount;      // successful starts not yet matched by a Terminate; never negative
    WCHAR* sourceName;      // new[]'d bare source name, or null
    HANDLE hEventSource;    // the open event source while started, or null
    std::atomic<HMODULE> moduleHandle;  // this library's module; written by DllMain only
};

extern SystemLoggerState state;

// The one lock. Created by static initialisation, before DllMain's first notification, and
// deleted by the static clean-up, after its last.
class LockObject {
public:
    LockObject() noexcept { InitializeCriticalSection(&section); }
    ~LockObject() { DeleteCriticalSection(&section); }
    LockObject(const LockObject&) = delete;
    LockObject& operator=(const LockObject&) = delete;
    CRITICAL_SECTION section;
};

extern LockObject stateLock;

// Holds stateLock for its lifetime.
class StateLockGuard {
public:
    explicit StateLockGuard(CRITICAL_SECTION* lock) noexcept : lock_(lock) { EnterCriticalSection(lock_); }
    ~StateLockGuard() { LeaveCriticalSection(lock_); }
    StateLockGuard(const StateLockGuard&) = delete;
    StateLockGuard& operator=(const StateLockGuard&) = delete;

private:
    CRITICAL_SECTION* lock_;
};

// Room on the stack for what a Log call with copies needs besides the host's strings: the
// pointer array and the escaped copies. 8 KiB holds the array of up to 1024 strings (2048 on a
// 32-bit build), or a few strings' array and copies of some 4000 units in all, so that such a
// call takes nothing from the heap while it holds the lock. Hosts run their threads with stacks
// of hundreds of KiB and more; a larger call takes what it needs from the heap instead.
inline constexpr std::size_t kLogStackRoom = 8192;

// Parameter names, as the parameter line and GetParam/SetParam spell them.
inline constexpr WCHAR kSourceNameParam[] = WIDE("sourcename");
inline constexpr WCHAR kNumCategoriesParam[] = WIDE("numcategories");

// The prefix of every event source name, and the parent key of its registration.
inline constexpr WCHAR kEventSourcePrefix[] = WIDE("Orvanta_");
inline constexpr WCHAR kRegistrationParent[] = WIDE("System\\CurrentControlSet\\Services\\EventLog\\Application\\");

// False for a source name that cannot name its own registry key: one that holds a backslash,
// which the registry reads as a separator, so that the values would be written under another key
// than Orvanta_<name>, possibly another source's. Such a name is neither registered nor opened.
bool IsRegistrableSourceName(const Mosskit400::SWCharString& sourceName) noexcept;
// Registers the event source named by `sourceName` and opens it into state.hEventSource (which
// is null afterwards when it could not be opened). stateLock held. May throw std::bad_alloc.
void OpenEventSource(const Mosskit400::SWCharString& sourceName);
// Closes state.hEventSource and clears it; false when the event log reported failure.
// stateLock held.
bool CloseEventSource() noexcept;

}  // namespace systemlogger
