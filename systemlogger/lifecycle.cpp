// DllMain, Initialize and Terminate.
#include "systemlogger/state.h"
#include "systemlogger/text.h"

#include "utility/param_line.h"
#include "utility/path.h"

#include <new>

using namespace systemlogger;
using Mosskit400::SWCharString;

// Records the module handle at every notification; nothing else, and no lock: the value is
// always the same, and the store is atomic because a thread notification may come while another
// thread reads the handle inside Initialize.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/) {
    state.moduleHandle.store(instance, std::memory_order_relaxed);
    return TRUE;
}

namespace {

// The first start. stateLock held, initCount 0. Throws only std::bad_alloc, before anything is
// stored but the category count.
int32_t FirstStart(const SL_CHAR* parameterLine) {
    // A null line reads as an empty one: no program name and no options.
    Mosskit400::CParamLineArgs args{SWCharString(parameterLine)};

    SWCharString name;
    if (!args.Lookup(kSourceNameParam, name)) {
        SWCharString directory, extension;
        Mosskit400::SplitPathEx(args.getProgramName(), directory, name, extension, WIDE('\\'));
    }

    // Read before the name is tested: a start that fails later keeps the count it read.
    SWCharString count;
    if (args.Lookup(kNumCategoriesParam, count)) ConvertCategoryCount(count, state.numCategories);

    if (name.getNChars() == 0) return SL_EMPTY_VALUE;
    if (!IsRegistrableSourceName(name)) return SL_FAILED;

    state.sourceName = CopyText(name.c_str(), name.getNChars());
    if (state.sourceName == nullptr) return SL_FAILED;

    try {
        OpenEventSource(name);
    } catch (...) {
        state.hEventSource = nullptr;
    }
    if (state.hEventSource != nullptr) {
        state.initCount = 1;
        return SL_OK;
    }
    delete[] state.sourceName;
    state.sourceName = nullptr;
    return SL_FAILED;
}

}  // namespace

extern "C" int32_t SL_CALL Initialize(const SL_CHAR* parameterLine) {
    StateLockGuard guard(&stateLock.section);
    if (state.initCount > 0) {
        if (state.initCount == INT32_MAX) return SL_FAILED;
        ++state.initCount;
        return SL_OK;
    }
    try {
        return FirstStart(parameterLine);
    } catch (...) {
        // Only the parser, the splitter and the string joins can throw, all before the name copy
        // is kept: the library stays stopped.
        return SL_FAILED;
    }
}

extern "C" int32_t SL_CALL Terminate(void) {
    EnterCriticalSection(&stateLock.section);
    int32_t result = SL_OK;
    if (state.initCount > 0 && --state.initCount == 0) {
        delete[] state.sourceName;
        state.sourceName = nullptr;
        if (state.hEventSource != nullptr && !CloseEventSource()) result = SL_FAILED;
    }
    LeaveCriticalSection(&stateLock.section);
    return result;
}
