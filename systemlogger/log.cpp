// Log and Trace.
#include "systemlogger/guard.h"
#include "systemlogger/state.h"

#include "utility/assert.h"

#include <memory>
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

}  // namespace

// stateLock is held across the scan, the copies and the write, so that the source cannot be
// closed under a write. A call whose strings need no escaping allocates nothing and passes the
// host's own array; otherwise one array of pointers and one copy per escaped string are made,
// and freed before the call returns.
extern "C" int32_t Log(int32_t severity, int32_t category, int32_t eventId, uint32_t numParameters,
                       const SL_CHAR** paramArray) {
    StateLockGuard guard(&stateLock.section);
    if (state.initCount <= 0 || state.hEventSource == nullptr) return SL_NOT_INITIALIZED;
    WORD type;
    if (!MapSeverity(severity, type)) return SL_FAILED;
    if (numParameters > kMostStrings) return SL_FAILED;
    if (numParameters != 0 && paramArray == nullptr) return SL_FAILED;

    uint32_t needCopy = 0;
    for (uint32_t i = 0; i < numParameters; ++i) {
        if (paramArray[i] == nullptr) return SL_FAILED;
        if (HasInsertionMarker(paramArray[i])) ++needCopy;
    }
    if (needCopy == 0) return Report(type, category, eventId, numParameters, const_cast<LPCWSTR*>(paramArray));

    try {
        std::unique_ptr<LPCWSTR[]> vecParamArray(new LPCWSTR[numParameters]);
        std::unique_ptr<SWCharString[]> escapedCopies(new SWCharString[needCopy]);
        uint32_t size = 0, copies = 0;
        for (uint32_t i = 0; i < numParameters; ++i) {
            const WCHAR* text = paramArray[i];
            if (copies < needCopy && HasInsertionMarker(text)) {
                SWCharString& copy = escapedCopies[copies++];
                copy = SWCharString(text, CountInsertionMarkers(text));
                EscapeInsertionMarkers(copy);
                text = copy.c_str();
            }
            vecParamArray[size++] = text;
        }
        if (size != numParameters && Mosskit400::ShouldAssert())
            Mosskit400::SAssert("systemlogger", __LINE__, "vecParamArray.size() == numParameters");
        return Report(type, category, eventId, numParameters, vecParamArray.get());
    } catch (...) {
        return SL_FAILED;  // out of memory: nothing written; what was made is freed on the way out
    }
}

extern "C" int32_t Trace(void) { return SL_OK; }
