// Shared test fixture: the stand-in reset, the library stopped with nothing stored, and after
// every test the state's invariants checked and the lock found free. Also the few helpers that
// many tests read the library's answers with.
#pragma once

#include "standin/standin.h"
#include "systemlogger/state.h"
#include "systemlogger/systemlogger.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace testing_support {

inline const std::u16string kRegistrationRoot =
    u"HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\EventLog\\Application\\";

inline std::u16string keyOf(const std::u16string& sourceName) { return kRegistrationRoot + u"Orvanta_" + sourceName; }

// An out pointer's value before the call: a call that writes it, even with null, is seen.
inline SL_CHAR* const kSentinel = reinterpret_cast<SL_CHAR*>(0x1);

// The source name the library holds, or "(null)".
inline std::u16string storedName() {
    const WCHAR* name = systemlogger::state.sourceName;
    return name ? std::u16string(name) : std::u16string(u"(null)");
}

// GetParam's answer and the text it handed out ("(null)" for none), the string released again
// through FreeString.
using Answer = std::pair<int32_t, std::u16string>;
inline Answer get(const SL_CHAR* name) {
    SL_CHAR* v = kSentinel;
    const int32_t r = GetParam(name, &v);
    EXPECT_NE(v, kSentinel) << "the out pointer is always written";
    const bool handedOut = v != kSentinel && v != nullptr;
    std::u16string t = handedOut ? std::u16string(v) : std::u16string(u"(null)");
    if (handedOut) {
        EXPECT_EQ(FreeString(v), SL_OK);
    }
    return {r, t};
}

// The library's state checked against its invariants, with the lock free.
inline void expectConsistent() {
    using systemlogger::state;
    EXPECT_FALSE(standin::heldByAnyThread(&systemlogger::stateLock.section));
    EXPECT_GE(state.initCount, 0);
    if (state.initCount > 0) {
        EXPECT_NE(state.hEventSource, nullptr);
    } else {
        EXPECT_EQ(state.hEventSource, nullptr);
        EXPECT_EQ(state.sourceName, nullptr);
    }
    EXPECT_EQ(standin::openSourceCount(), state.hEventSource ? 1u : 0u);
    EXPECT_EQ(standin::registryKeysOpen(), 0u);
}

inline void stopCompletely() {
    standin::faults() = standin::Faults{};
    while (systemlogger::state.initCount > 0) Terminate();
    systemlogger::state.numCategories = 0;
    standin::reset();
}

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override { stopCompletely(); }
    void TearDown() override {
        expectConsistent();
        stopCompletely();
    }
};

}  // namespace testing_support
