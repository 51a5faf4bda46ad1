// The real DLL under Wine, hammered by eight host threads calling the nine exports for a fixed
// number of operations each. A thread that holds a start of its own knows the library is started,
// so its Log, GetParam and SetParam calls must succeed; every other answer must be one its
// function can give. At the end every start is matched and the library is stopped. A deadlock
// shows as the test's ctest timeout, a crash as its exit.
//
// SL_STRESS_OPS sets the operations per thread (default 12500).
#include "dll.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cwchar>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 8;
constexpr int kMostStartsPerThread = 3;

const wchar_t* const kLines[] = {
    L"host.exe -sourcename WineStressA -numcategories 5",
    L"C:\\Hosts\\WineStressB.exe -numcategories 9",
};
const SL_CHAR* kPlain[] = {L"plain", L"100%", L"%%1"};
const SL_CHAR* kMarked[] = {L"%1", L"x", L"a%2%%3"};

bool knownName(const wchar_t* s) {
    for (const wchar_t* n : {L"WineStressA", L"WineStressB", L"WineRenamed"})
        if (std::wcscmp(s, n) == 0) return true;
    return false;
}

std::size_t operationsPerThread() {
    if (const char* env = std::getenv("SL_STRESS_OPS")) {
        long n = std::strtol(env, nullptr, 10);
        if (n > 0) return static_cast<std::size_t>(n);
    }
    return 12500;
}

void hostThread(const SystemLoggerDll& dll, unsigned seed, std::size_t operations, std::atomic<std::size_t>& done) {
    std::minstd_rand random(seed);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    int own = 0;
    for (std::size_t op = 0; op < operations; ++op) {
        const bool started = own > 0;
        switch (pick(10)) {
        case 0:
        case 1:
            if (own >= kMostStartsPerThread) {
                EXPECT_EQ(dll.Terminate(), SL_OK);
                --own;
            } else if (pick(4) == 0) {
                const int32_t r = dll.Initialize(L"host.exe -sourcename \"\"");
                if (started) EXPECT_EQ(r, SL_OK);
                else EXPECT_TRUE(r == SL_OK || r == SL_EMPTY_VALUE) << ResultName(r);
                if (r == SL_OK) ++own;
            } else {
                EXPECT_EQ(dll.Initialize(kLines[pick(2)]), SL_OK);
                ++own;
            }
            break;
        case 2:
            if (own > 0) {
                EXPECT_EQ(dll.Terminate(), SL_OK);
                --own;
            }
            break;
        case 3:
        case 4: {
            const bool marked = pick(2) == 0;
            const int32_t r = dll.Log(static_cast<int32_t>(pick(4)), 1, 33003, 3, marked ? kMarked : kPlain);
            if (started) EXPECT_EQ(r, SL_OK);
            else EXPECT_TRUE(r == SL_OK || r == SL_NOT_INITIALIZED) << ResultName(r);
            break;
        }
        case 5: {
            SL_CHAR* v = reinterpret_cast<SL_CHAR*>(1);
            const int32_t r = dll.GetParam(pick(2) ? L"sourcename" : L"numcategories", &v);
            if (started) EXPECT_TRUE(r == SL_OK || r == SL_NO_VALUE) << ResultName(r);
            else EXPECT_TRUE(r == SL_OK || r == SL_NO_VALUE || r == SL_NOT_INITIALIZED) << ResultName(r);
            if (r == SL_OK) {
                EXPECT_NE(v, nullptr);
                EXPECT_EQ(dll.FreeString(v), SL_OK);
            } else {
                EXPECT_EQ(v, nullptr);
            }
            break;
        }
        case 6: {
            SL_CHAR* v = nullptr;
            const int32_t r = dll.GetParam(L"sourcename", &v);
            if (r == SL_OK) {
                EXPECT_TRUE(knownName(v));
                dll.FreeString(v);
            }
            const int32_t s = dll.SetParam(L"sourcename", L"WineRenamed");
            if (started) EXPECT_EQ(s, SL_OK);
            else EXPECT_TRUE(s == SL_OK || s == SL_NOT_INITIALIZED) << ResultName(s);
            break;
        }
        case 7: {
            const bool bad = pick(5) == 0;
            const int32_t r = dll.SetParam(L"numcategories", bad ? L"7x" : L"12");
            const int32_t want = bad ? SL_FAILED : SL_OK;
            if (started) EXPECT_EQ(r, want);
            else EXPECT_TRUE(r == want || r == SL_NOT_INITIALIZED) << ResultName(r);
            break;
        }
        case 8: {
            SL_CHAR* list = nullptr;
            EXPECT_EQ(dll.GetParamList(&list), SL_OK);
            EXPECT_STREQ(list, L"sourcename,numcategories");
            EXPECT_EQ(dll.FreeString(list), SL_OK);
            break;
        }
        default: {
            EXPECT_EQ(dll.Trace(), SL_OK);
            EXPECT_EQ(dll.GetDLLVersion(), 1);
            EXPECT_EQ(dll.FreeString(nullptr), SL_FAILED);
            const int32_t r = dll.Log(-1, 1, 1, 0, nullptr);
            if (started) EXPECT_EQ(r, SL_FAILED);
            else EXPECT_TRUE(r == SL_FAILED || r == SL_NOT_INITIALIZED) << ResultName(r);
            break;
        }
        }
        done.fetch_add(1, std::memory_order_relaxed);
    }
    while (own-- > 0) EXPECT_EQ(dll.Terminate(), SL_OK);
}

TEST(RealDllStress, EightThreadsCallingEveryExport) {
    SystemLoggerDll dll;
    ASSERT_TRUE(dll.load()) << "systemlogger.dll or one of its exports is missing";
    const std::size_t perThread = operationsPerThread();
    std::atomic<std::size_t> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(hostThread, std::cref(dll), 0xD11u + static_cast<unsigned>(t), perThread, std::ref(done));
    for (auto& t : threads) t.join();
    EXPECT_EQ(done.load(), perThread * kThreads);
    std::printf("wine stress: %d threads, %zu operations\n", kThreads, done.load());

    // Every start was matched by a stop: the library is stopped, and starts again as new.
    EXPECT_EQ(dll.Log(0, 1, 1, 0, nullptr), SL_NOT_INITIALIZED);
    SL_CHAR* v = reinterpret_cast<SL_CHAR*>(1);
    EXPECT_EQ(dll.GetParam(L"sourcename", &v), SL_NOT_INITIALIZED);
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(dll.Terminate(), SL_OK);
    ASSERT_EQ(dll.Initialize(L"host.exe -sourcename WineStressA"), SL_OK);
    ASSERT_EQ(dll.GetParam(L"sourcename", &v), SL_OK);
    EXPECT_STREQ(v, L"WineStressA");
    dll.FreeString(v);
    EXPECT_EQ(dll.Terminate(), SL_OK);
}

}  // namespace
