// GetParamList, GetParam, SetParam, FreeString and GetDLLVersion.
//
// Every string handed to the host is new[]'d from this module's heap; FreeString releases it
// with the matching delete[], so hosts never mix heaps.
#include "systemlogger/state.h"
#include "systemlogger/text.h"

#include <cstring>
#include <new>

using namespace systemlogger;
using Mosskit400::SWCharString;

namespace {

// "sourcename" and "numcategories" joined by one comma, exactly filling its array.
constexpr std::size_t kParamListUnits = 25;

int32_t GetCategoryCount(SL_CHAR** value) {
    if (state.numCategories == 0) return SL_NO_VALUE;
    const SWCharString text = Mosskit400::SWCharStringConv::ToString(state.numCategories, 10);
    const std::size_t bytes = text.getNBytesForWChar();
    WCHAR* copy = new (std::nothrow) WCHAR[bytes / sizeof(WCHAR)];
    if (copy == nullptr) return SL_FAILED;
    text.toWChar(copy, bytes);
    *value = copy;
    return SL_OK;
}

}  // namespace

extern "C" int32_t SL_CALL GetParamList(SL_CHAR** list) {
    if (list == nullptr) return SL_FAILED;
    *list = nullptr;
    WCHAR* text = new (std::nothrow) WCHAR[kParamListUnits];
    if (text == nullptr) return SL_FAILED;
    const std::size_t a = TextLength(kSourceNameParam), b = TextLength(kNumCategoriesParam);
    static_assert(sizeof kSourceNameParam + sizeof kNumCategoriesParam == kParamListUnits * sizeof(WCHAR),
                  "both names, their comma and the NUL fill the array exactly");
    std::memcpy(text, kSourceNameParam, a * sizeof(WCHAR));
    text[a] = WIDE(',');
    std::memcpy(text + a + 1, kNumCategoriesParam, (b + 1) * sizeof(WCHAR));
    *list = text;
    return SL_OK;
}

extern "C" int32_t SL_CALL GetParam(const SL_CHAR* name, SL_CHAR** value) {
    StateLockGuard guard(&stateLock.section);
    if (value == nullptr) return SL_FAILED;
    *value = nullptr;
    if (state.initCount <= 0) return SL_NOT_INITIALIZED;
    if (name == nullptr) return SL_UNKNOWN_PARAM;
    if (SameText(name, kSourceNameParam)) {
        if (state.sourceName == nullptr) return SL_NO_VALUE;
        WCHAR* copy = CopyText(state.sourceName, TextLength(state.sourceName));
        if (copy == nullptr) return SL_FAILED;
        *value = copy;
        return SL_OK;
    }
    if (!SameText(name, kNumCategoriesParam)) return SL_UNKNOWN_PARAM;
    try {
        return GetCategoryCount(value);
    } catch (...) {
        return SL_FAILED;  // formatting the count ran out of memory; nothing was handed out
    }
}

extern "C" int32_t SL_CALL SetParam(const SL_CHAR* name, const SL_CHAR* value) {
    StateLockGuard guard(&stateLock.section);
    if (state.initCount <= 0) return SL_NOT_INITIALIZED;
    if (name == nullptr) return SL_UNKNOWN_PARAM;
    if (SameText(name, kSourceNameParam)) {
        if (value == nullptr || value[0] == 0) return SL_EMPTY_VALUE;
        // The new copy first: when the heap gives nothing, the old name stays stored.
        WCHAR* copy = CopyText(value, TextLength(value));
        if (copy == nullptr) return SL_FAILED;
        delete[] state.sourceName;
        state.sourceName = copy;
        return SL_OK;
    }
    if (!SameText(name, kNumCategoriesParam)) return SL_UNKNOWN_PARAM;
    if (value == nullptr || value[0] == 0) return SL_EMPTY_VALUE;
    try {
        return ConvertCategoryCount(SWCharString(value), state.numCategories) ? SL_OK : SL_FAILED;
    } catch (...) {
        return SL_FAILED;  // no memory for the temporary: the count stays
    }
}

extern "C" int32_t SL_CALL FreeString(SL_CHAR* string) {
    if (string == nullptr) return SL_FAILED;
    delete[] string;
    return SL_OK;
}

extern "C" int32_t SL_CALL GetDLLVersion(void) { return 1; }
