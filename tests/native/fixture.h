// Shared test fixture: the stand-in reset, the library stopped with nothing stored, and after
// every test the state's invariants checked and the lock found free.
#pragma once

#include "standin/standin.h"
#include "systemlogger/state.h"
#include "systemlogger/systemlogger.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

inline const std::u16string kRegistrationRoot =
    u"HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\EventLog\\Application\\";

inline std::u16string keyOf(const std::u16string& sourceName) { return kRegistrationRoot + u"Orvanta_" + sourceName; }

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
    static std::u16string text(const SL_CHAR* s) { return s ? std::u16string(s) : std::u16string(u"(null)"); }
};

}  // namespace testing_support
