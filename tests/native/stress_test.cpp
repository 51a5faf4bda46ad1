// Eight host threads calling every export at once, for a fixed number of operations each.
//
// Each thread knows how many starts it holds itself. While it holds one, the library is started
// whatever the other threads do, so its Log, GetParam and SetParam calls must succeed; otherwise
// each answer must be one its function can give. Between calls, under the lock, the state keeps
// its invariants; after the run the library is stopped with everything released, every record
// that reached the event log is whole, and nothing the threads allocated is left over. The
// stand-in's lock aborts the run if any path enters it twice or leaves it unheld, and its event
// log aborts on a write through a handle that is not open, that is, while the library is stopped.
//
// SL_STRESS_OPS sets the operations per thread (default 12500, 1500 under valgrind).
#include "alloc_hook.h"
#include "fixture.h"
#include "systemlogger/guard.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if __has_include(<valgrind/valgrind.h>)
#  include <valgrind/valgrind.h>
#else
#  define RUNNING_ON_VALGRIND 0
#endif

using namespace testing_support;
using systemlogger::state;

namespace {

constexpr int kThreads = 8;
constexpr int kMostStartsPerThread = 3;

// Lines of a first start, and the names they register.
const char16_t* const kLines[] = {
    u"host -sourcename Alpha -numcategories 5",
    u"C:\\Hosts\\Beta.exe -numcategories 9",
    u"\"C:\\Program Files\\Gamma.exe\" -sourcename Gamma",
};
const char16_t* const kEmptyNameLines[] = {u"host -sourcename \"\" -numcategories 3", nullptr};
const std::u16string kRegistered[] = {u"Alpha", u"Beta", u"Gamma"};
const char16_t* const kRenames[] = {u"Renamed", u"Delta"};
const char16_t* const kCounts[] = {u"0", u"5", u"9", u"3", u"12"};  // every count any call stores

bool oneOf(const std::u16string& s, std::initializer_list<std::u16string> set) {
    return std::find(set.begin(), set.end(), s) != set.end();
}
bool knownName(const std::u16string& s) {
    return oneOf(s, {u"Alpha", u"Beta", u"Gamma", u"Renamed", u"Delta"});
}
bool knownCount(int32_t n) { return n == 0 || n == 5 || n == 9 || n == 3 || n == 12; }

// Event ids tell the two kinds of Log call apart when the records are read back.
constexpr int32_t kPlainEvent = 1000, kMarkedEvent = 2000;
const SL_CHAR* kPlain[] = {u"plain", u"100%", u"%%1"};
const SL_CHAR* kMarked[] = {u"%1", u"x", u"a%2%%3"};
const std::vector<std::u16string> kMarkedWritten = {u"% 1", u"x", u"a% 2%%3"};

std::size_t operationsPerThread() {
    if (const char* env = std::getenv("SL_STRESS_OPS")) {
        long n = std::strtol(env, nullptr, 10);
        if (n > 0) return static_cast<std::size_t>(n);
    }
    return RUNNING_ON_VALGRIND ? 1500 : 12500;
}

struct Tally {
    std::atomic<std::size_t> operations{0}, logsWritten{0}, invariantChecks{0};
};

// Under the lock: the invariants of the state, and what the stand-in holds for it.
void checkInvariantsLocked() {
    EnterCriticalSection(&systemlogger::stateLock.section);
    const int32_t count = state.initCount;
    const bool source = state.hEventSource != nullptr;
    const std::u16string name = state.sourceName ? std::u16string(state.sourceName) : u"(null)";
    const int32_t categories = state.numCategories;
    const std::size_t open = standin::openSourceCount();
    const std::size_t keysOpen = standin::registryKeysOpen();
    const std::size_t registered = standin::registerCalls(), deregistered = standin::deregisterCalls();
    LeaveCriticalSection(&systemlogger::stateLock.section);

    EXPECT_GE(count, 0);
    if (count > 0) {
        EXPECT_TRUE(source);
        EXPECT_TRUE(knownName(name)) << "stored name " << std::string(name.begin(), name.end());
    } else {
        EXPECT_FALSE(source);
        EXPECT_EQ(name, u"(null)");
    }
    EXPECT_EQ(open, source ? 1u : 0u);
    EXPECT_EQ(registered - deregistered, source ? 1u : 0u);
    EXPECT_EQ(keysOpen, 0u);
    EXPECT_TRUE(knownCount(categories)) << categories;
}

// One host thread. `own` is the number of starts this thread holds.
void hostThread(unsigned seed, std::size_t operations, Tally& tally, std::atomic<int>& finished,
                allochook::Counts& counts) {
    standin::notifyThread(DLL_THREAD_ATTACH);  // as the loader does for every new thread
    allochook::arm();
    std::minstd_rand random(seed);
    int own = 0;
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    for (std::size_t op = 0; op < operations; ++op) {
        const bool started = own > 0;
        switch (pick(12)) {
        case 0:
        case 1: {  // a start, nested or first; a thread holding the most starts stops instead
            if (own >= kMostStartsPerThread) {
                EXPECT_EQ(Terminate(), SL_OK);
                --own;
                break;
            }
            if (pick(4) == 0) {
                const int32_t r = Initialize(kEmptyNameLines[pick(2)]);
                if (started) EXPECT_EQ(r, SL_OK) << "a nested start does not read its line";
                else EXPECT_TRUE(r == SL_OK || r == SL_EMPTY_VALUE) << r;
                if (r == SL_OK) ++own;
            } else {
                EXPECT_EQ(Initialize(kLines[pick(3)]), SL_OK);
                ++own;
            }
            break;
        }
        case 2:  // a stop of one of this thread's starts
            if (own > 0) {
                EXPECT_EQ(Terminate(), SL_OK);
                --own;
            } else {
                EXPECT_EQ(Initialize(kLines[pick(3)]), SL_OK);
                ++own;
            }
            break;
        case 3:
        case 4: {  // Log with and without markers
            const bool marked = pick(2) == 0;
            const int32_t r = Log(static_cast<int32_t>(pick(4)), static_cast<int32_t>(pick(42)),
                                  marked ? kMarkedEvent : kPlainEvent, 3, marked ? kMarked : kPlain);
            if (started) EXPECT_EQ(r, SL_OK);
            else EXPECT_TRUE(r == SL_OK || r == SL_NOT_INITIALIZED) << r;
            if (r == SL_OK) tally.logsWritten.fetch_add(1, std::memory_order_relaxed);
            break;
        }
        case 5: {  // Log that must be refused
            const int32_t r = Log(4, 1, 1, 0, nullptr);
            if (started) EXPECT_EQ(r, SL_FAILED);
            else EXPECT_TRUE(r == SL_FAILED || r == SL_NOT_INITIALIZED) << r;
            break;
        }
        case 6: {  // GetParam "sourcename"
            SL_CHAR* v = kSentinel;
            const int32_t r = GetParam(u"sourcename", &v);
            if (started) EXPECT_EQ(r, SL_OK);
            else EXPECT_TRUE(r == SL_OK || r == SL_NOT_INITIALIZED) << r;
            if (r == SL_OK) {
                EXPECT_TRUE(v != nullptr && knownName(v));
                EXPECT_EQ(FreeString(v), SL_OK);
            } else {
                EXPECT_EQ(v, nullptr);
            }
            break;
        }
        case 7: {  // GetParam "numcategories"
            SL_CHAR* v = kSentinel;
            const int32_t r = GetParam(u"numcategories", &v);
            if (started) EXPECT_TRUE(r == SL_OK || r == SL_NO_VALUE) << r;
            else EXPECT_TRUE(r == SL_OK || r == SL_NO_VALUE || r == SL_NOT_INITIALIZED) << r;
            if (r == SL_OK) {
                EXPECT_TRUE(v != nullptr && oneOf(v, {u"5", u"9", u"3", u"12"}));
                EXPECT_EQ(FreeString(v), SL_OK);
            } else {
                EXPECT_EQ(v, nullptr);
            }
            break;
        }
        case 8: {  // SetParam "sourcename"
            const int32_t r = SetParam(u"sourcename", kRenames[pick(2)]);
            if (started) EXPECT_EQ(r, SL_OK);
            else EXPECT_TRUE(r == SL_OK || r == SL_NOT_INITIALIZED) << r;
            break;
        }
        case 9: {  // SetParam "numcategories", with a count or with text that does not convert
            const bool bad = pick(6) == 0;
            const int32_t r = SetParam(u"numcategories", bad ? u"12x" : kCounts[pick(5)]);
            const int32_t want = bad ? SL_FAILED : SL_OK;
            if (started) EXPECT_EQ(r, want);
            else EXPECT_TRUE(r == want || r == SL_NOT_INITIALIZED) << r;
            break;
        }
        case 10: {  // the exports that take no lock
            SL_CHAR* list = nullptr;
            EXPECT_EQ(GetParamList(&list), SL_OK);
            EXPECT_EQ(std::u16string(list ? list : u""), u"sourcename,numcategories");
            EXPECT_EQ(FreeString(list), SL_OK);
            EXPECT_EQ(FreeString(nullptr), SL_FAILED);
            EXPECT_EQ(GetDLLVersion(), 1);
            EXPECT_EQ(Trace(), SL_OK);
            break;
        }
        default:
            checkInvariantsLocked();
            tally.invariantChecks.fetch_add(1, std::memory_order_relaxed);
            break;
        }
        tally.operations.fetch_add(1, std::memory_order_relaxed);
    }
    while (own > 0) {
        EXPECT_EQ(Terminate(), SL_OK);
        --own;
    }
    // Blocks may be freed by another thread than the one that made them (a name stored by one
    // start is released by whichever stop is last): count only once every thread is done.
    finished.fetch_add(1);
    standin::notifyThread(DLL_THREAD_DETACH);
    while (finished.load() < kThreads) std::this_thread::yield();
    counts = allochook::disarm();
}

class Stress : public LibraryTest {};

TEST_F(Stress, EightThreadsMixingEveryExportKeepTheStateWhole) {
    const std::size_t perThread = operationsPerThread();
    Tally tally;
    std::atomic<int> finished{0};
    allochook::Counts counts[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(hostThread, 0x5EED0u + static_cast<unsigned>(t), perThread, std::ref(tally),
                             std::ref(finished), std::ref(counts[t]));
    for (auto& t : threads) t.join();

    EXPECT_EQ(tally.operations.load(), perThread * kThreads);
    EXPECT_GT(tally.invariantChecks.load(), 0u);
    std::printf("stress: %d threads, %zu operations, %zu records, %zu invariant checks\n", kThreads,
                tally.operations.load(), tally.logsWritten.load(), tally.invariantChecks.load());

    // Every start was matched: stopped, the name released, the source closed.
    EXPECT_EQ(state.initCount, 0);
    EXPECT_EQ(state.sourceName, nullptr);
    EXPECT_EQ(state.hEventSource, nullptr);
    EXPECT_EQ(standin::registerCalls(), standin::deregisterCalls());
    long live = 0;
    for (const auto& c : counts) live += c.live;
    EXPECT_EQ(live, 0) << "blocks the library allocated and did not free";

    // One record per Log that answered SL_OK, each whole.
    const auto records = standin::records();
    EXPECT_EQ(records.size(), tally.logsWritten.load());
    EXPECT_EQ(standin::reportCalls(), records.size());
    std::size_t bad = 0;
    for (const auto& r : records) {
        const bool plain = r.eventId == static_cast<DWORD>(kPlainEvent);
        const bool ok =
            r.sourceName.size() > 8 && r.sourceName.compare(0, 8, u"Orvanta_") == 0 &&
            oneOf(r.sourceName.substr(8), {kRegistered[0], kRegistered[1], kRegistered[2]}) &&
            (r.type == EVENTLOG_ERROR_TYPE || r.type == EVENTLOG_AUDIT_SUCCESS || r.type == EVENTLOG_WARNING_TYPE ||
             r.type == EVENTLOG_INFORMATION_TYPE) &&
            r.category < 42 && r.numStrings == 3 && r.userSid == nullptr && r.dataSize == 0 &&
            (plain ? r.stringsArray == kPlain &&
                         r.strings == std::vector<std::u16string>(kPlain, kPlain + 3)
                   : r.eventId == static_cast<DWORD>(kMarkedEvent) && r.stringsArray != kMarked &&
                         r.strings == kMarkedWritten);
        if (!ok) ++bad;
    }
    EXPECT_EQ(bad, 0u) << "records written torn or through the wrong source";
}

}  // namespace
