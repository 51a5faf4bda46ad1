// Start, registration and stop, against the stand-in.
#include "fixture.h"

#include <functional>
#include <string>

using namespace testing_support;
using systemlogger::state;

namespace {

class Lifecycle : public LibraryTest {};

// A first start has three effects checked here: the state filled from the command line, four
// values written under the source's registry key, and one event source opened.
TEST_F(Lifecycle, FirstStartStoresNameAndCountAndRegistersTheSource) {
    ASSERT_EQ(Initialize(u"host.exe -sourcename Demo -numcategories 42"), SL_OK);
    EXPECT_EQ(state.initCount, 1);
    EXPECT_EQ(storedName(), u"Demo");
    EXPECT_EQ(state.numCategories, 42);

    const auto key = keyOf(u"Demo");
    // The count of 4 makes the four reads below exhaustive: a fifth value added to the
    // registration would fail here.
    EXPECT_EQ(standin::valueCount(key), 4u);
    EXPECT_EQ(standin::dwordValue(key, u"CategoryCount"), 42u);
    EXPECT_EQ(standin::dwordValue(key, u"TypesSupported"), 7u);
    EXPECT_EQ(standin::stringValue(key, u"CategoryMessageFile"), standin::kDefaultModulePath);
    EXPECT_EQ(standin::stringValue(key, u"EventMessageFile"), standin::kDefaultModulePath);
    EXPECT_EQ(standin::registerCalls(), 1u);
    EXPECT_EQ(standin::openSourceCount(), 1u);

    // Log is told there are 0 strings, so the array holds only a null. The record shows that the
    // source was opened under the prefixed name, while the state keeps the bare "Demo".
    const SL_CHAR* none[] = {nullptr};
    ASSERT_EQ(Log(3, 1, 1, 0, none), SL_OK);
    EXPECT_EQ(standin::records().at(0).sourceName, u"Orvanta_Demo");
}

// Only the start that takes the count from 0 to 1 reads its line. Later ones just raise the count,
// so their options are ignored and even a null line succeeds, though a null line fails as a first
// start.
TEST_F(Lifecycle, StartsNestAndOnlyTheLastStopCloses) {
    ASSERT_EQ(Initialize(u"host -sourcename First -numcategories 3"), SL_OK);
    // Taken after the first start, so that the comparison below sees only writes made by the two
    // nested starts.
    const std::size_t writes = standin::registryWrites();
    EXPECT_EQ(Initialize(u"host -sourcename Second -numcategories 9"), SL_OK);
    EXPECT_EQ(Initialize(nullptr), SL_OK);
    EXPECT_EQ(state.initCount, 3);
    EXPECT_EQ(storedName(), u"First");
    EXPECT_EQ(state.numCategories, 3);
    EXPECT_EQ(standin::registryWrites(), writes) << "a nested start writes nothing";
    EXPECT_EQ(standin::registerCalls(), 1u);

    // Two stops take the count from 3 to 1, which still leaves the source open for Log. The third
    // reaches 0 and makes the single deregister call.
    EXPECT_EQ(Terminate(), SL_OK);
    EXPECT_EQ(Terminate(), SL_OK);
    EXPECT_EQ(Log(0, 1, 1, 0, nullptr), SL_OK) << "still started";
    EXPECT_EQ(Terminate(), SL_OK);
    EXPECT_EQ(state.initCount, 0);
    EXPECT_EQ(standin::deregisterCalls(), 1u);
    EXPECT_EQ(Log(0, 1, 1, 0, nullptr), SL_NOT_INITIALIZED);
    EXPECT_EQ(Terminate(), SL_OK) << "a stop too many does no harm";
    EXPECT_EQ(state.numCategories, 3) << "the count survives the stop";
    EXPECT_TRUE(standin::keyExists(keyOf(u"First"))) << "the registration stays";
    EXPECT_EQ(standin::valueCount(keyOf(u"First")), 4u);
}

// The count has to stay at 0 and not fall to -1, and with no source open there is nothing to
// deregister.
TEST_F(Lifecycle, TerminateWhileStoppedChangesNothing) {
    EXPECT_EQ(Terminate(), SL_OK);
    EXPECT_EQ(state.initCount, 0);
    EXPECT_EQ(standin::deregisterCalls(), 0u);
}

struct NameCase {
    const char16_t* line;
    int32_t result;
    const char16_t* name;  // stored name on success
};

// The option wins over the program name. Without it the name is the program's file name less
// directory and extension, so C:\Hosts\reportsrv.exe gives reportsrv and a bare .exe gives
// nothing. An option that is present but empty fails the start; it does not fall back to the
// program name.
TEST_F(Lifecycle, SourceNameFromTheOptionOrTheProgramName) {
    const NameCase cases[] = {
        {u"C:\\Hosts\\reportsrv.exe -numcategories 2", SL_OK, u"reportsrv"},
        {u"\"C:\\Program Files\\Host\\host.exe\"", SL_OK, u"host"},
        {u"host.exe -sourcename \"Two Words\"", SL_OK, u"Two Words"},
        {u"host.exe -sourcename \"\"", SL_EMPTY_VALUE, nullptr},
        {u"host.exe -sourcename", SL_EMPTY_VALUE, nullptr},
        {u"C:\\Hosts\\.exe", SL_EMPTY_VALUE, nullptr},
        {u"", SL_EMPTY_VALUE, nullptr},
        {nullptr, SL_EMPTY_VALUE, nullptr},
    };
    for (const auto& c : cases) {
        // The null line needs its own label, since its length cannot be taken.
        SCOPED_TRACE(c.line ? std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line)) : "null");
        EXPECT_EQ(Initialize(c.line), c.result);
        if (c.result == SL_OK) {
            EXPECT_EQ(storedName(), c.name);
            EXPECT_TRUE(standin::keyExists(keyOf(c.name)));
            EXPECT_EQ(Terminate(), SL_OK);
        } else {
            EXPECT_EQ(state.initCount, 0);
            EXPECT_EQ(standin::registryKeyOpens(), 0u) << "nothing is registered";
            EXPECT_EQ(standin::registerCalls(), 0u);
        }
        expectConsistent();
        standin::reset();
    }
}

// A backslash in the name would make the key a path: the values would go under a key of its own
// below Orvanta_A, or into the key of the source Orvanta_T. Such a start writes and opens nothing.
TEST_F(Lifecycle, ASourceNameWithABackslashRegistersAndOpensNothing) {
    // Gives the source T a registration with count 3, which the lines below could damage, and sets
    // the baselines for the counters.
    ASSERT_EQ(Initialize(u"host -sourcename T -numcategories 3"), SL_OK);
    EXPECT_EQ(Terminate(), SL_OK);
    const std::size_t writes = standin::registryWrites(), opens = standin::registryKeyOpens();
    // The backslash stands last, in the middle, alone and first. Only the first line carries a
    // count, and its 8 is the one still held after the loop.
    for (const char16_t* line : {u"host -sourcename T\\ -numcategories 8", u"host -sourcename \"A\\B\"",
                                 u"host -sourcename \\", u"host -sourcename \\T"}) {
        SCOPED_TRACE(std::string(line, line + std::char_traits<char16_t>::length(line)));
        // The name is present but refused, hence SL_FAILED and not the SL_EMPTY_VALUE of a missing
        // name.
        EXPECT_EQ(Initialize(line), SL_FAILED);
        EXPECT_EQ(state.initCount, 0);
        EXPECT_EQ(get(u"sourcename").first, SL_NOT_INITIALIZED);
        expectConsistent();
    }
    EXPECT_EQ(standin::registryKeyOpens(), opens) << "no key opened";
    EXPECT_EQ(standin::registryWrites(), writes) << "no value written";
    // The one call is from the start of T before the loop.
    EXPECT_EQ(standin::registerCalls(), 1u) << "no source opened";
    EXPECT_EQ(standin::dwordValue(keyOf(u"T"), u"CategoryCount"), 3u) << "another source's registration stands";
    EXPECT_EQ(state.numCategories, 8) << "the count the line gave is kept, as by the other failed starts";

    // The name may hold a backslash once started: SetParam changes no registration.
    ASSERT_EQ(Initialize(u"host -sourcename T"), SL_OK);
    EXPECT_EQ(SetParam(u"sourcename", u"A\\B"), SL_OK);
    EXPECT_EQ(get(u"sourcename").second, u"A\\B");
}

// The count held in the state goes 0, 7, 12, 20 through this test. Each first start registers
// whatever is held at that moment, whether it came from its own line, an earlier start or
// SetParam.
TEST_F(Lifecycle, CategoryCountIsKeptAcrossStopsAndFailedStarts) {
    // A failed start keeps the count it read; the next start without the option registers it.
    EXPECT_EQ(Initialize(u"host -sourcename \"\" -numcategories 7"), SL_EMPTY_VALUE);
    EXPECT_EQ(state.numCategories, 7);
    ASSERT_EQ(Initialize(u"host -sourcename A"), SL_OK);
    EXPECT_EQ(standin::dwordValue(keyOf(u"A"), u"CategoryCount"), 7u);
    EXPECT_EQ(Terminate(), SL_OK);

    // A value that does not convert leaves the count, and the start goes on.
    ASSERT_EQ(Initialize(u"host -sourcename A -numcategories twelve"), SL_OK);
    EXPECT_EQ(state.numCategories, 7);
    EXPECT_EQ(Terminate(), SL_OK);

    // Start, stop, start with another count: the registration is written again with it.
    ASSERT_EQ(Initialize(u"host -sourcename A -numcategories 12"), SL_OK);
    EXPECT_EQ(Terminate(), SL_OK);
    // Moved between two first starts to show that the path is asked for again each time and
    // replaces the registered one.
    standin::setModulePath(u"D:\\moved\\systemlogger.dll");
    ASSERT_EQ(Initialize(u"host -sourcename A"), SL_OK);
    EXPECT_EQ(standin::dwordValue(keyOf(u"A"), u"CategoryCount"), 12u);
    EXPECT_EQ(standin::stringValue(keyOf(u"A"), u"EventMessageFile"), u"D:\\moved\\systemlogger.dll");

    // A count set while started is registered by the next first start, not before.
    EXPECT_EQ(SetParam(u"numcategories", u"20"), SL_OK);
    EXPECT_EQ(standin::dwordValue(keyOf(u"A"), u"CategoryCount"), 12u);
    EXPECT_EQ(Terminate(), SL_OK);
    ASSERT_EQ(Initialize(u"host -sourcename A"), SL_OK);
    EXPECT_EQ(standin::dwordValue(keyOf(u"A"), u"CategoryCount"), 20u);
    EXPECT_EQ(Terminate(), SL_OK);
}

// The fixture's count of 0 stands for a process that never gave one.
TEST_F(Lifecycle, FreshProcessWithoutCountRegistersZero) {
    ASSERT_EQ(Initialize(u"host -sourcename Z"), SL_OK);
    EXPECT_EQ(standin::dwordValue(keyOf(u"Z"), u"CategoryCount"), 0u);
}

// --- platform faults ---------------------------------------------------------------------------

TEST_F(Lifecycle, ModuleFileNameFailingSkipsTheRegistryButStarts) {
    // Without a path for the two message file values the start opens no key at all, and goes on to
    // open the event source.
    standin::faults().moduleFileName = true;
    ASSERT_EQ(Initialize(u"host -sourcename Demo"), SL_OK);
    EXPECT_EQ(standin::registryKeyOpens(), 0u);
    EXPECT_FALSE(standin::keyExists(keyOf(u"Demo")));
    EXPECT_EQ(standin::openSourceCount(), 1u);
}

TEST_F(Lifecycle, RegistryNotWritableStillStarts) {
    standin::faults().registryCreateKey = true;
    EXPECT_EQ(Initialize(u"host -sourcename Demo"), SL_OK);
    EXPECT_FALSE(standin::keyExists(keyOf(u"Demo")));
    EXPECT_EQ(Terminate(), SL_OK);
    // Clears the first fault, so that the second start gets past creating the key and fails at
    // setting the values.
    standin::faults() = {};
    standin::faults().registrySetValue = true;
    EXPECT_EQ(Initialize(u"host -sourcename Demo"), SL_OK);
    EXPECT_EQ(standin::valueCount(keyOf(u"Demo")), 0u);
}

// The registration is written before the source is opened and is not undone, so a failure at this
// last step leaves all four values behind while the state goes back to stopped.
TEST_F(Lifecycle, RegisterEventSourceFailingLeavesTheLibraryStopped) {
    standin::faults().registerEventSource = true;
    EXPECT_EQ(Initialize(u"host -sourcename Demo -numcategories 5"), SL_FAILED);
    EXPECT_EQ(state.initCount, 0);
    EXPECT_EQ(state.sourceName, nullptr);
    EXPECT_EQ(state.hEventSource, nullptr);
    EXPECT_EQ(standin::valueCount(keyOf(u"Demo")), 4u) << "what was written stays";
    // Starting from the sentinel, the null below proves that GetParam wrote the pointer even
    // though it failed.
    SL_CHAR* v = kSentinel;
    EXPECT_EQ(GetParam(u"sourcename", &v), SL_NOT_INITIALIZED);
    EXPECT_EQ(v, nullptr);
    standin::faults().registerEventSource = false;
    EXPECT_EQ(Initialize(u"host -sourcename Demo"), SL_OK) << "a later start tries again from the beginning";
    // The refused call counts too: one for the failed start, one for the good one.
    EXPECT_EQ(standin::registerCalls(), 2u);
}

// The handle and the name are given up even when the platform refuses to deregister. The second
// stop therefore finds the count at 0, answers SL_OK and makes no further call.
TEST_F(Lifecycle, DeregistrationFailingStillStops) {
    ASSERT_EQ(Initialize(u"host -sourcename Demo"), SL_OK);
    standin::faults().deregisterEventSource = true;
    EXPECT_EQ(Terminate(), SL_FAILED);
    EXPECT_EQ(state.initCount, 0);
    EXPECT_EQ(state.hEventSource, nullptr);
    EXPECT_EQ(state.sourceName, nullptr);
    EXPECT_EQ(Terminate(), SL_OK);
    EXPECT_EQ(standin::deregisterCalls(), 1u);
}

TEST_F(Lifecycle, LongModulePathsAreRegisteredWhole) {
    // Around each size the path is asked for with, up to the longest path Windows gives.
    for (std::size_t units : {259u, 260u, 700u, 16639u, 16640u, 20000u, 32767u}) {
        SCOPED_TRACE(units);
        // Builds a path of exactly the wanted length: 3 units of root, two-unit directories up to
        // at least units - 16, then the 16 units of the file name.
        std::u16string path = u"C:\\";
        while (path.size() < units - 16) path += u"d\\";
        // Trims the one unit the loop may overshoot. For 260 the target is 244, the loop stops at
        // 245 and one unit is cut; for 259 it lands on 243 exactly.
        path.resize(units - 16, u'x');
        path += u"systemlogger.dll";
        ASSERT_EQ(path.size(), units);
        standin::setModulePath(path);
        ASSERT_EQ(Initialize(u"host -sourcename Long"), SL_OK);
        EXPECT_EQ(standin::stringValue(keyOf(u"Long"), u"EventMessageFile"), path);
        EXPECT_EQ(standin::stringValue(keyOf(u"Long"), u"CategoryMessageFile"), path);
        // Each round must be a first start, since a nested one would not register the new path.
        EXPECT_EQ(Terminate(), SL_OK);
    }
}

TEST_F(Lifecycle, StartAtTheHighestCountFails) {
    ASSERT_EQ(Initialize(u"host -sourcename Demo"), SL_OK);
    // Set by hand, as this many starts would take too long. One more would overflow the signed
    // count, so the start has to fail and leave it as it is.
    state.initCount = INT32_MAX;
    EXPECT_EQ(Initialize(nullptr), SL_FAILED);
    EXPECT_EQ(state.initCount, INT32_MAX);
    // Back to the one real start; otherwise the fixture would call Terminate INT32_MAX times to
    // stop the library.
    state.initCount = 1;
}

// The five exports that touch the state take the lock once for their whole body (the stand-in
// aborts on a second entry by the same thread); the four others take it never.
TEST(LockUse, EachExportEntersTheLockOnceOrNever) {
    // A plain TEST has no fixture around it, so this test does the stopping and the invariant
    // check itself, here and at its end.
    stopCompletely();
    // Shared by the calls below: GetParam and GetParamList each put a string here, and the
    // FreeString after each releases it.
    SL_CHAR* out = nullptr;
    const SL_CHAR* strings[] = {u"%1", u"plain"};
    // The rows are one sequence and depend on their order: two starts, the calls made while
    // started, two stops, then the calls made while stopped. A row moved or added may change the
    // answers of later ones.
    struct Call {
        const char* what;
        std::function<int32_t()> call;
        int32_t answer;
        std::size_t entries;
    } const calls[] = {
        {"Initialize, first", [] { return Initialize(u"host -sourcename Demo -numcategories 4"); }, SL_OK, 1},
        {"Initialize, nested", [] { return Initialize(nullptr); }, SL_OK, 1},
        {"Log", [&] { return Log(0, 1, 1, 2, strings); }, SL_OK, 1},
        {"GetParam", [&] { return GetParam(u"sourcename", &out); }, SL_OK, 1},
        {"FreeString", [&] { return FreeString(out); }, SL_OK, 0},
        {"SetParam", [] { return SetParam(u"numcategories", u"5"); }, SL_OK, 1},
        {"GetParamList", [&] { return GetParamList(&out); }, SL_OK, 0},
        {"FreeString, again", [&] { return FreeString(out); }, SL_OK, 0},
        {"Trace", [] { return Trace(); }, SL_OK, 0},
        {"GetDLLVersion", [] { return GetDLLVersion(); }, 1, 0},
        {"Terminate, inner", [] { return Terminate(); }, SL_OK, 1},
        {"Terminate, last", [] { return Terminate(); }, SL_OK, 1},
        {"Terminate, stopped", [] { return Terminate(); }, SL_OK, 1},
        {"Log, stopped", [&] { return Log(0, 1, 1, 2, strings); }, SL_NOT_INITIALIZED, 1},
        {"GetParam, stopped", [&] { return GetParam(u"sourcename", &out); }, SL_NOT_INITIALIZED, 1},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.what);
        const std::size_t before = standin::entries(&systemlogger::stateLock.section);
        EXPECT_EQ(c.call(), c.answer);
        EXPECT_EQ(standin::entries(&systemlogger::stateLock.section) - before, c.entries);
    }
    expectConsistent();
    stopCompletely();
}

}  // namespace
