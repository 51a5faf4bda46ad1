// Log and Trace.
#include "systemlogger/guard.h"
#include "systemlogger/state.h"

#include "utility/assert.h"

#include <new>

using namespace systemlogger;
using Mosskit400::SWCharString;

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

// Writes the event with the host's strings up to `first`, the first that needs a copy, and from
// there on escaped copies in place of the strings that hold a marker. One allocation holds both
// the pointer array and the copies' holders (room for one per string from `first` on, the most
// that can need a copy); each copy is one more. Everything is freed before the return.
int32_t ReportWithCopies(WORD type, int32_t category, int32_t eventId, uint32_t numParameters,
                         const SL_CHAR* const* paramArray, uint32_t first) noexcept {
    static_assert(alignof(SWCharString) <= alignof(LPCWSTR), "the holders follow the pointers in one block");
    const std::size_t mostCopies = numParameters - first;
    void* block = ::operator new(numParameters * sizeof(LPCWSTR) + mostCopies * sizeof(SWCharString), std::nothrow);
    if (block == nullptr) return SL_FAILED;
    LPCWSTR* vecParamArray = static_cast<LPCWSTR*>(block);
    SWCharString* escapedCopies = reinterpret_cast<SWCharString*>(vecParamArray + numParameters);
    std::size_t copies = 0;
    int32_t result = SL_FAILED;
    try {
        uint32_t size = 0;
        for (; size < first; ++size) vecParamArray[size] = paramArray[size];
        bool usable = true;
        for (uint32_t i = first; i < numParameters; ++i) {
            const WCHAR* text = paramArray[i];
            if (text == nullptr) {
                usable = false;
                break;
            }
            if (i == first || HasInsertionMarker(text)) {
                SWCharString* copy = new (escapedCopies + copies) SWCharString(EscapedCopy(text));
                ++copies;
                text = copy->c_str();
            }
            vecParamArray[size++] = text;
        }
        if (usable) {
            if (size != numParameters && Mosskit400::ShouldAssert())
                Mosskit400::SAssert("systemlogger", __LINE__, "vecParamArray.size() == numParameters");
            result = Report(type, category, eventId, numParameters, vecParamArray);
        }
    } catch (...) {
        result = SL_FAILED;  // out of memory for a copy: nothing written
    }
    while (copies > 0) escapedCopies[--copies].~SWCharString();
    ::operator delete(block);
    return result;
}

}  // namespace

// stateLock is held across the scan, the copies and the write, so that the source cannot be
// closed under a write. Each string is scanned once. A call whose strings need no escaping
// allocates nothing and passes the host's own array; otherwise one block for the array of
// pointers and one copy per escaped string are allocated, and freed before the call returns.
extern "C" int32_t SL_CALL Log(int32_t severity, int32_t category, int32_t eventId, uint32_t numParameters,
                               const SL_CHAR* const* paramArray) {
    StateLockGuard guard(&stateLock.section);
    if (state.initCount <= 0 || state.hEventSource == nullptr) return SL_NOT_INITIALIZED;
    WORD type;
    if (!MapSeverity(severity, type)) return SL_FAILED;
    if (numParameters > kMostStrings) return SL_FAILED;
    if (numParameters != 0 && paramArray == nullptr) return SL_FAILED;

    uint32_t first = 0;
    for (; first < numParameters; ++first) {
        if (paramArray[first] == nullptr) return SL_FAILED;
        if (HasInsertionMarker(paramArray[first])) break;
    }
    if (first == numParameters) return Report(type, category, eventId, numParameters, const_cast<LPCWSTR*>(paramArray));
    return ReportWithCopies(type, category, eventId, numParameters, paramArray, first);
}

extern "C" int32_t SL_CALL Trace(void) { return SL_OK; }
