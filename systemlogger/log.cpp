// Log and Trace.
#include "systemlogger/copy.h"
#include "systemlogger/guard.h"
#include "systemlogger/state.h"

#include "utility/assert.h"

#include <cstddef>
#include <memory>
#include <new>

using namespace systemlogger;

namespace {

bool MapSeverity(int32_t severity, WORD& type) noexcept {
    switch (severity) {
    case 0: type = EVENTLOG_ERROR_TYPE; return true;
    case 1: type = EVENTLOG_AUDIT_SUCCESS; return true;
    case 2: type = EVENTLOG_WARNING_TYPE; return true;
    case 3: type = EVENTLOG_INFORMATION_TYPE; return true;
    default: return false;
    }
}

// The record's string count is 16 bits wide: more strings could not all be written.
constexpr uint32_t kMostStrings = 0xFFFF;

int32_t Report(WORD type, int32_t category, int32_t eventId, uint32_t numParameters, LPCWSTR* strings) noexcept {
    BOOL written = ReportEventW(state.hEventSource, type, static_cast<WORD>(category & 0xFFFF),
                                static_cast<DWORD>(eventId), nullptr, static_cast<WORD>(numParameters), 0,
                                strings, nullptr);
    return written ? SL_OK : SL_FAILED;
}

struct FreeBlock {
    void operator()(void* block) const noexcept { ::operator delete(block); }
};
using HeapBlock = std::unique_ptr<void, FreeBlock>;

// Writes the event with the host's strings up to `first`, the first that needs a copy (its first
// marker's digit at `firstStop`), and from there on escaped copies in place of the strings that
// hold a marker. The pointer array goes into kLogStackRoom when it fits and is allocated
// otherwise. The copies are written into what the array leaves of the room as the strings are
// met; from the first that does not fit on, the strings left are measured, and their copies
// written into one allocation for all of them. Everything is freed before the return. Not
// inlined: the room stays off the stack of calls without copies.
[[gnu::noinline]] int32_t ReportWithCopies(WORD type, int32_t category, int32_t eventId, uint32_t numParameters,
                                           const SL_CHAR* const* paramArray, uint32_t first,
                                           const WCHAR* firstStop) noexcept {
    alignas(LPCWSTR) unsigned char room[kLogStackRoom];
    std::size_t roomUsed = 0;
    HeapBlock heapArray, heapCopies;

    LPCWSTR* vecParamArray = reinterpret_cast<LPCWSTR*>(room);
    const std::size_t arrayBytes = numParameters * sizeof(LPCWSTR);  // at most 65535 pointers
    if (arrayBytes <= sizeof room) {
        roomUsed = arrayBytes;
    } else {
        heapArray.reset(::operator new(arrayBytes, std::nothrow));
        if (!heapArray) return SL_FAILED;
        vecParamArray = static_cast<LPCWSTR*>(heapArray.get());
    }

    CopyBytes(vecParamArray, paramArray, first * sizeof(LPCWSTR));
    uint32_t size = first;
    WCHAR* copy = reinterpret_cast<WCHAR*>(room + roomUsed);
    const WCHAR* const roomEnd = reinterpret_cast<const WCHAR*>(room + sizeof room);
    uint32_t i = first;
    for (; i < numParameters; ++i) {
        const WCHAR* text = paramArray[i];
        if (text == nullptr) return SL_FAILED;
        const WCHAR* stop = i == first ? firstStop : FindMarkerOrNul(text);
        if (*stop != 0) {
            WCHAR* nul = WriteEscaped(text, stop, copy, roomEnd);
            if (nul == nullptr) break;
            text = copy;
            copy = nul + 1;
        }
        vecParamArray[size++] = text;
    }

    if (i < numParameters) {
        // Past the room: the strings left measured, each that needs a copy marked with null in
        // the array (the host's are never null here), then the copies written.
        std::size_t copyUnits = 0;  // of all these copies, their NULs included
        for (uint32_t j = i; j < numParameters; ++j) {
            const WCHAR* text = paramArray[j];
            if (text == nullptr) return SL_FAILED;
            if (j == i || HasInsertionMarker(text)) {
                std::size_t length;
                const std::size_t markers = MeasureInsertionMarkers(text, length);
                const std::size_t units = length + markers + 1;
                // The same text may be passed many times over: the sum can exceed the address space.
                if (units > SIZE_MAX / sizeof(WCHAR) - copyUnits) return SL_FAILED;
                copyUnits += units;
                text = nullptr;
            }
            vecParamArray[size++] = text;
        }
        heapCopies.reset(::operator new(copyUnits * sizeof(WCHAR), std::nothrow));
        if (!heapCopies) return SL_FAILED;
        copy = static_cast<WCHAR*>(heapCopies.get());
        const WCHAR* const heapEnd = copy + copyUnits;
        for (uint32_t j = i; j < numParameters; ++j) {
            if (vecParamArray[j] != nullptr) continue;
            WCHAR* nul = WriteEscaped(paramArray[j], FindMarkerOrNul(paramArray[j]), copy, heapEnd);
            if (nul == nullptr) return SL_FAILED;  // the host's strings changed under the call
            vecParamArray[j] = copy;
            copy = nul + 1;
        }
    }

    if (size != numParameters && Mosskit400::ShouldAssert())
        Mosskit400::SAssert("systemlogger", __LINE__, "vecParamArray.size() == numParameters");
    return Report(type, category, eventId, numParameters, vecParamArray);
}

}  // namespace

// stateLock is held across the scan, the copies and the write, so that the source cannot be
// closed under a write. A call whose strings need no escaping allocates nothing and passes the
// host's own array; one with copies makes them on the stack when they fit kLogStackRoom, and
// otherwise allocates at most two blocks, freed before the call returns.
extern "C" int32_t SL_CALL Log(int32_t severity, int32_t category, int32_t eventId, uint32_t numParameters,
                               const SL_CHAR* const* paramArray) {
    StateLockGuard guard(&stateLock.section);
    if (state.initCount <= 0 || state.hEventSource == nullptr) return SL_NOT_INITIALIZED;
    WORD type;
    if (!MapSeverity(severity, type)) return SL_FAILED;
    if (numParameters > kMostStrings) return SL_FAILED;
    if (numParameters != 0 && paramArray == nullptr) return SL_FAILED;

    uint32_t first = 0;
    const WCHAR* stop = nullptr;  // HasInsertionMarker's walk, keeping where it stopped
    for (; first < numParameters; ++first) {
        if (paramArray[first] == nullptr) return SL_FAILED;
        stop = FindMarkerOrNul(paramArray[first]);
        if (*stop != 0) break;
    }
    if (first == numParameters) return Report(type, category, eventId, numParameters, const_cast<LPCWSTR*>(paramArray));
    return ReportWithCopies(type, category, eventId, numParameters, paramArray, first, stop);
}

extern "C" int32_t SL_CALL Trace(void) { return SL_OK; }
