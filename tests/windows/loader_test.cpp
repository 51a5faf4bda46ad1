// The real DLL on Wine's loader: loaded and freed several times, freed while started, and called
// from threads that existed before the load and from threads made after it. This is where the
// DLL's static initialisation (the lock), DllMain and the static clean-up run for real. Each load
// must begin with the state of a fresh process: stopped, no name, no count.
#include "dll.h"
#include "registration.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const wchar_t kDllName[] = L"systemlogger.dll";

bool Loaded() { return GetModuleHandleW(kDllName) != nullptr; }

DWORD RegisteredCount(const wchar_t* name) {
    DWORD count = 0xFFFFFFFF;
    registration::readDword(registration::keyOf(name), L"CategoryCount", count);
    return count;
}

// What a freshly loaded library must answer: stopped, and no count kept from an earlier load.
void ExpectFresh(const SystemLoggerDll& dll) {
    SL_CHAR* v = reinterpret_cast<SL_CHAR*>(1);
    EXPECT_EQ(dll.GetParam(L"sourcename", &v), SL_NOT_INITIALIZED);
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(dll.Log(0, 1, 1, 0, nullptr), SL_NOT_INITIALIZED);
    EXPECT_EQ(dll.Terminate(), SL_OK);
    registration::remove(L"WineLoader");
    ASSERT_EQ(dll.Initialize(L"host.exe -sourcename WineLoader"), SL_OK);
    EXPECT_EQ(RegisteredCount(L"WineLoader"), 0u) << "a count of an earlier load survived its unload";
    EXPECT_EQ(dll.GetParam(L"numcategories", &v), SL_NO_VALUE);
    EXPECT_EQ(dll.Terminate(), SL_OK);
}

TEST(RealLoader, EachLoadStartsFresh) {
    ASSERT_FALSE(Loaded());
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        SystemLoggerDll dll;
        ASSERT_TRUE(dll.load(kDllName));
        ExpectFresh(dll);
        // A count that outlives the stop, as it must within one load.
        ASSERT_EQ(dll.Initialize(L"host.exe -sourcename WineLoader"), SL_OK);
        EXPECT_EQ(dll.SetParam(L"numcategories", std::to_wstring(round + 5).c_str()), SL_OK);
        EXPECT_EQ(dll.Terminate(), SL_OK);
        ASSERT_EQ(dll.Initialize(L"host.exe -sourcename WineLoader"), SL_OK);
        EXPECT_EQ(RegisteredCount(L"WineLoader"), static_cast<DWORD>(round + 5));
        EXPECT_EQ(dll.Terminate(), SL_OK);
        ASSERT_TRUE(FreeLibrary(dll.module));
        EXPECT_FALSE(Loaded()) << "the DLL stayed loaded";
    }
}

TEST(RealLoader, FreedWhileStartedTheNextLoadIsStopped) {
    SystemLoggerDll dll;
    ASSERT_TRUE(dll.load(kDllName));
    ASSERT_EQ(dll.Initialize(L"host.exe -sourcename WineLoader -numcategories 7"), SL_OK);
    ASSERT_EQ(dll.Initialize(nullptr), SL_OK);
    const SL_CHAR* strings[] = {L"%1"};
    EXPECT_EQ(dll.Log(0, 1, 33003, 1, strings), SL_OK);
    ASSERT_TRUE(FreeLibrary(dll.module)) << "unloading does not stop the library, and needs not";
    EXPECT_FALSE(Loaded());

    SystemLoggerDll again;
    ASSERT_TRUE(again.load(kDllName));
    ExpectFresh(again);
    ASSERT_TRUE(FreeLibrary(again.module));
}

// One thread that runs the calls it is handed, one after another, until told to end.
class Worker {
public:
    Worker() : thread_([this] { Run(); }) {}
    ~Worker() {
        Do(nullptr);
        thread_.join();
    }
    // Runs `job` on the worker and waits for it; a null job ends the thread.
    void Do(std::function<void()> job) {
        std::unique_lock<std::mutex> lock(mutex_);
        job_ = std::move(job);
        pending_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !pending_; });
    }

private:
    void Run() {
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return pending_; });
            std::function<void()> job = std::move(job_);
            if (job) job();
            pending_ = false;
            changed_.notify_all();
            if (!job) return;
        }
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool pending_ = false;
    std::thread thread_;
};

// Calls from a thread that holds no start of its own: the library is started by another.
void CallsWhileStarted(const SystemLoggerDll& dll) {
    const SL_CHAR* strings[] = {L"C:\\data\\%1.rpt"};
    EXPECT_EQ(dll.Log(2, 1, 33003, 1, strings), SL_OK);
    SL_CHAR* name = nullptr;
    ASSERT_EQ(dll.GetParam(L"sourcename", &name), SL_OK);
    EXPECT_STREQ(name, L"WineThreads");
    EXPECT_EQ(dll.FreeString(name), SL_OK);
    EXPECT_EQ(dll.Initialize(nullptr), SL_OK);
    EXPECT_EQ(dll.Terminate(), SL_OK);
}

TEST(RealLoader, ThreadsFromBeforeTheLoadAndAfterTheStart) {
    Worker before;  // gets no DLL_THREAD_ATTACH: it was there first
    SystemLoggerDll dll;
    ASSERT_TRUE(dll.load(kDllName));
    {
        Worker loaded;  // made after the load: attached
        registration::remove(L"WineThreads");
        int32_t started = -1;
        loaded.Do([&] { started = dll.Initialize(L"host.exe -sourcename WineThreads -numcategories 3"); });
        ASSERT_EQ(started, SL_OK) << "a first start on a thread of its own";
        std::wstring path;
        ASSERT_TRUE(registration::readString(registration::keyOf(L"WineThreads"), L"EventMessageFile", path));
        EXPECT_EQ(path, registration::modulePath(dll.module));

        before.Do([&] { CallsWhileStarted(dll); });
        {
            Worker afterStart;
            afterStart.Do([&] { CallsWhileStarted(dll); });
        }  // detached while the library is started
        CallsWhileStarted(dll);
        int32_t stopped = -1;
        loaded.Do([&] { stopped = dll.Terminate(); });
        EXPECT_EQ(stopped, SL_OK);
    }
    EXPECT_EQ(dll.Log(0, 1, 1, 0, nullptr), SL_NOT_INITIALIZED);
    ASSERT_TRUE(FreeLibrary(dll.module));
    EXPECT_FALSE(Loaded());
    before.Do([] { EXPECT_FALSE(Loaded()); });  // a thread that outlives the DLL ends normally
}

}  // namespace
