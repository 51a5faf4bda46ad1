// The stand-in is strict where a missing lock or a double entry would otherwise go unseen.
#include "standin/standin.h"
#include "systemlogger/state.h"

#include <gtest/gtest.h>

namespace {

TEST(StandinLockDeathTest, EnteringTwiceOnOneThreadAborts) {
    // The threadsafe style runs the test binary anew for the child instead of carrying on from a
    // bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CRITICAL_SECTION cs;
            InitializeCriticalSection(&cs);
            EnterCriticalSection(&cs);
            EnterCriticalSection(&cs);
        },
        "already holds");
}

TEST(StandinLockDeathTest, LeavingUnheldAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CRITICAL_SECTION cs;
            InitializeCriticalSection(&cs);
            LeaveCriticalSection(&cs);
        },
        "does not hold");
}

TEST(StandinLock, TracksItsHolder) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EXPECT_FALSE(standin::heldByAnyThread(&cs));
    EnterCriticalSection(&cs);
    EXPECT_TRUE(standin::heldByThisThread(&cs));
    LeaveCriticalSection(&cs);
    EXPECT_FALSE(standin::heldByAnyThread(&cs));
    DeleteCriticalSection(&cs);
}

TEST(StandinLoader, DllMainRecordsTheModuleHandleAtEveryNotification) {
    // Cleared before each notification, so a handle found afterwards can only come from that one.
    systemlogger::state.moduleHandle.store(nullptr);
    standin::notifyThread(DLL_THREAD_ATTACH);
    EXPECT_EQ(systemlogger::state.moduleHandle.load(), standin::moduleHandle());
    systemlogger::state.moduleHandle.store(nullptr);
    standin::notifyThread(DLL_THREAD_DETACH);
    EXPECT_EQ(systemlogger::state.moduleHandle.load(), standin::moduleHandle());
    // The lock exists before the first notification: static initialisation made it.
    EXPECT_FALSE(standin::heldByAnyThread(&systemlogger::stateLock.section));
}

TEST(StandinModuleFileName, TruncatesLikeWindowsWhenTheBufferIsShort) {
    standin::setModulePath(u"C:\\abc.dll");
    WCHAR buf[4];
    // The path has 10 units. A buffer of 4 takes 3 of them and a NUL, and the call returns the
    // buffer size, 4; when the path fits, it returns the length without the NUL.
    EXPECT_EQ(GetModuleFileNameW(standin::moduleHandle(), buf, 4), 4u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(buf), u"C:\\");
    WCHAR big[32];
    EXPECT_EQ(GetModuleFileNameW(standin::moduleHandle(), big, 32), 10u);
    EXPECT_EQ(std::u16string(big), u"C:\\abc.dll");
}

}  // namespace
