// Failures from below the interface: every fault the stand-in can inject, at the point where the
// library meets it, and allocation failure at every allocation of every export's paths.
#include "alloc_hook.h"
#include "fixture.h"

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace testing_support;
using systemlogger::state;

namespace {

// --- platform faults ---------------------------------------------------------------------------

enum class Registration { Written, KeyOnly, None };

// A set of platform faults with the answers a session under it must give. Where firstStart is not
// SL_OK, the test does not read log and lastStop, and the table fills them with 0.
struct FaultCase {
    const char* what;
    // In force from before the first start until the recovery part of the test.
    standin::Faults faults;
    int32_t firstStart;      // Initialize
    // What the first start leaves in the registry: key and values, a key without values, or no
    // key. It is independent of firstStart, as a source can open without being registered and the
    // other way round.
    Registration registration;
    int32_t log;             // Log, with and without a copy
    int32_t lastStop;        // the Terminate that closes the source
};

// How ctest and failure messages name a row.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.what; }

// Builds a fault set with a single flag raised. The pointer to member lets a table row name the
// flag: only(&standin::Faults::reportEvent) makes just the writing of records fail.
standin::Faults only(bool standin::Faults::*field) {
    standin::Faults f;
    f.*field = true;
    return f;
}

// The values are positional, one for each flag, so a flag added to Faults needs its own true here.
standin::Faults everyFault() {
    return {true, true, true, true, true, true};
}

// With the fault set from the start, one host's whole session: a first and a nested start, every
// export, two stops and one more. Afterwards, with the fault cleared, a new session works.
class PlatformFaults : public LibraryTest, public ::testing::WithParamInterface<FaultCase> {};

// Runs the session in order: a first start, its traces in the registry, then either the calls on a
// stopped library or a full started session, and last a recovery without faults.
TEST_P(PlatformFaults, AnswerAsTheContractsSayAndRecover) {
    // Inside this fixture GetParam and SetParam name googletest's own members, which hide the
    // exports. That is why the library's functions are called with a leading :: below.
    const FaultCase& c = GetParam();
    const auto key = keyOf(u"Faulty");
    standin::faults() = c.faults;

    EXPECT_EQ(Initialize(u"host -sourcename Faulty -numcategories 6"), c.firstStart);
    EXPECT_EQ(state.numCategories, 6) << "the count read is kept whether the start succeeds or not";
    // Holds for failed writes too: a key that was created must be closed even when its values
    // could not be set.
    EXPECT_EQ(standin::registryKeysOpen(), 0u);
    // A failure while registering must not leave half the values behind: a row expects all four of
    // them or none.
    switch (c.registration) {
    case Registration::Written:
        EXPECT_EQ(standin::valueCount(key), 4u);
        EXPECT_EQ(standin::dwordValue(key, u"CategoryCount"), 6u);
        EXPECT_EQ(standin::stringValue(key, u"EventMessageFile"), standin::kDefaultModulePath);
        break;
    case Registration::KeyOnly:
        // The key was created before the values were refused, and it stays.
        EXPECT_TRUE(standin::keyExists(key));
        EXPECT_EQ(standin::valueCount(key), 0u);
        break;
    case Registration::None:
        EXPECT_FALSE(standin::keyExists(key));
        break;
    }
    expectConsistent();

    const SL_CHAR* plain[] = {u"plain"};
    const SL_CHAR* marked[] = {u"%1"};
    // A non-null start value makes the null stored by a refused GetParam visible.
    SL_CHAR* v = kSentinel;
    // A failed first start must be the same as no start: the exports answer as on a stopped
    // library and none of them reaches the event log.
    if (c.firstStart != SL_OK) {
        EXPECT_EQ(state.initCount, 0);
        EXPECT_EQ(Log(0, 1, 1, 1, plain), SL_NOT_INITIALIZED);
        EXPECT_EQ(::GetParam(u"sourcename", &v), SL_NOT_INITIALIZED);
        EXPECT_EQ(v, nullptr);
        EXPECT_EQ(::SetParam(u"sourcename", u"Other"), SL_NOT_INITIALIZED);
        // No start is counted, so this stop has nothing to undo and must not close a source that
        // was never opened.
        EXPECT_EQ(Terminate(), SL_OK);
        EXPECT_EQ(standin::reportCalls(), 0u);
        EXPECT_EQ(standin::deregisterCalls(), 0u);
    } else {
        // The line of a nested start is not read: the name asked for further down is still
        // "Faulty", not "Nested".
        EXPECT_EQ(Initialize(u"host -sourcename Nested"), SL_OK);
        EXPECT_EQ(Log(0, 1, 1, 1, plain), c.log);
        EXPECT_EQ(Log(2, 1, 1, 1, marked), c.log);
        // reportCalls counts attempts, refused ones included, while records holds what was
        // accepted. With reportEvent failing that makes 2 calls and 0 records.
        EXPECT_EQ(standin::reportCalls(), 2u);
        EXPECT_EQ(standin::records().size(), c.log == SL_OK ? 2u : 0u);
        // Looked at after both Log calls, so a refused record that left the lock held would be
        // caught here.
        EXPECT_FALSE(standin::heldByAnyThread(&systemlogger::stateLock.section));

        // The parameter interface calls no platform service: no fault reaches it.
        EXPECT_EQ(::GetParam(u"sourcename", &v), SL_OK);
        // The fallback to an empty text keeps a failed GetParam from building a string out of a
        // null pointer, so the test reports it and goes on.
        EXPECT_EQ(std::u16string(v ? v : u""), u"Faulty");
        EXPECT_EQ(FreeString(v), SL_OK);
        // Changes the stored count and not the registry. Since the count outlives the stops, it is
        // also what the recovery start below finds, as its line gives none.
        EXPECT_EQ(::SetParam(u"numcategories", u"8"), SL_OK);
        SL_CHAR* list = nullptr;
        EXPECT_EQ(GetParamList(&list), SL_OK);
        EXPECT_EQ(FreeString(list), SL_OK);
        EXPECT_EQ(Trace(), SL_OK);
        EXPECT_EQ(GetDLLVersion(), 1);

        EXPECT_EQ(Terminate(), SL_OK) << "an inner stop closes nothing";
        // Two starts are counted, so the first of the two stops brings the count from 2 to 1 and
        // leaves the source open.
        EXPECT_EQ(standin::deregisterCalls(), 0u);
        // SL_FAILED when closing failed. The handle is given up all the same, so the stop is not
        // repeated and the close is tried once.
        EXPECT_EQ(Terminate(), c.lastStop);
        EXPECT_EQ(state.initCount, 0) << "the last stop stops, also when closing failed";
        EXPECT_EQ(standin::deregisterCalls(), 1u);
        expectConsistent();
        // One stop more than there were starts: the count has to stay at 0 and not become
        // negative.
        EXPECT_EQ(Terminate(), SL_OK);
        EXPECT_EQ(Log(0, 1, 1, 1, plain), SL_NOT_INITIALIZED);
    }
    // True on both branches. A refused opening counts as a call as well, and the nested start adds
    // none.
    EXPECT_EQ(standin::registerCalls(), 1u) << "each first start opens the source once";

    // Clears the faults without resetting the library, so recovery begins from whatever state the
    // faulty session left.
    standin::faults() = {};
    ASSERT_EQ(Initialize(u"host -sourcename Faulty"), SL_OK) << "a later start does the whole first start again";
    // Four values again, also for rows where the first attempt wrote none or created no key.
    EXPECT_EQ(standin::valueCount(key), 4u);
    EXPECT_EQ(Log(0, 1, 1, 1, marked), SL_OK);
    EXPECT_EQ(Terminate(), SL_OK);
}

// A fault in the module path or the registry changes what is registered and leaves the answers at
// SL_OK. Failing to open the source fails the start although the registration is already written.
// Failures in reporting and closing show in their own calls alone.
const FaultCase kFaultCases[] = {
    {"none", {}, SL_OK, Registration::Written, SL_OK, SL_OK},
    // Without the library's path nothing sensible can be registered; the source opens all the same.
    {"moduleFileName", only(&standin::Faults::moduleFileName), SL_OK, Registration::None, SL_OK, SL_OK},
    // Registry writes that fail do not change the result.
    {"registryCreateKey", only(&standin::Faults::registryCreateKey), SL_OK, Registration::None, SL_OK, SL_OK},
    {"registrySetValue", only(&standin::Faults::registrySetValue), SL_OK, Registration::KeyOnly, SL_OK, SL_OK},
    {"registerEventSource", only(&standin::Faults::registerEventSource), SL_FAILED, Registration::Written, 0, 0},
    {"reportEvent", only(&standin::Faults::reportEvent), SL_OK, Registration::Written, SL_FAILED, SL_OK},
    {"deregisterEventSource", only(&standin::Faults::deregisterEventSource), SL_OK, Registration::Written, SL_OK,
     SL_FAILED},
    {"all", everyFault(), SL_FAILED, Registration::None, 0, 0},
};

// The text in `what` becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryFault, PlatformFaults, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.what); });

// --- allocation failure ------------------------------------------------------------------------

enum class Stage { Stopped, Started, StartedTwice, StartedNoCount };

// Brings a stopped library to the stage a case begins from. The ASSERTs return from this function
// alone, so the caller carries on after a failed start. StartedNoCount needs the stored count to
// be 0 beforehand, because a start without -numcategories does not give one.
void enter(Stage stage) {
    if (stage == Stage::Stopped) return;
    ASSERT_EQ(Initialize(stage == Stage::StartedNoCount ? u"host -sourcename Demo"
                                                         : u"host -sourcename Demo -numcategories 42"),
              SL_OK);
    if (stage == Stage::StartedTwice) {
        // A nested start does not read its line, so null will do.
        ASSERT_EQ(Initialize(nullptr), SL_OK);
    }
}

// What a failed call must leave as it found it.
struct Snapshot {
    int32_t initCount, numCategories;
    std::u16string name;
    HANDLE source;
    std::size_t reports, registers, deregisters, keyOpens, writes;

    // The values are matched to the fields by position, so their order must follow the
    // declarations above; most of them are integers, and a swap would still compile.
    static Snapshot take() {
        return {state.initCount,           state.numCategories,        storedName(),
                state.hEventSource,        standin::reportCalls(),     standin::registerCalls(),
                standin::deregisterCalls(), standin::registryKeyOpens(), standin::registryWrites()};
    }
};

// One path through an export and how many allocations it makes. With leastRounds and mostRounds
// both 0, a case states that its path allocates nothing, and then the call runs just once.
struct AllocCase {
    const char* what;
    Stage stage;
    // Takes `out` by reference, so calls that hand out a string can store it where the test checks
    // and releases it.
    std::function<int32_t(SL_CHAR*& out)> call;
    int32_t answer;             // of the round in which no allocation fails
    std::size_t leastRounds;    // allocations the path makes at least
    std::size_t mostRounds;     // ... and at most
    // Initialize may already have stored the count when a later allocation fails; this names the
    // one other value then accepted.
    int32_t countReadByLine;    // Initialize: the count its line gives, which a failed start may keep; else -1
    std::function<void(SL_CHAR* out)> afterSuccess;
    std::function<void()> prepare = nullptr;  // after the stage is entered, before the rounds
};

// An upper bound for paths where only the least number of allocations is stated.
constexpr std::size_t kAny = 1000;

// False where something else owns operator new (valgrind replaces it unless told not to with
// --soname-synonyms=somalloc=nouserintercepts): then no allocation can be made to fail.
bool allocationHookInEffect() {
    // Calls the allocation functions directly, because a compiler may leave out the allocation of
    // a matching new and delete expression.
    allochook::arm();
    ::operator delete(::operator new(16));
    // Exactly one allocation must have been counted; 0 means the hook never saw it.
    return allochook::disarm().allocations == 1;
}

class AllocationFailure : public LibraryTest {};

// For every export and path: fail the 1st, 2nd, ... allocation until the call completes. Each
// failed round answers SL_FAILED, hands out nothing, frees everything, leaves the lock free and the
// state (and what the stand-in holds) as before the call.
TEST_F(AllocationFailure, EveryAllocationOfEveryPath) {
    // Without the hook no round would fail, and the cases with a leastRounds above 0 would report
    // errors that are not the library's.
    if (!allocationHookInEffect()) GTEST_SKIP() << "operator new is not the test's own here";
    // A mix of strings to copy and one to pass on. The copies and the array of four pointers are
    // far below the 8192 bytes of stack room, so this call must allocate nothing.
    const SL_CHAR* markedStrings[] = {u"%1", u"plain", u"x%2y", u"%%%3"};
    const SL_CHAR* plainStrings[] = {u"plain", u"100%", u"%%1", u"%d"};
    // "%1 of 300" has 9 units; with the blank and the NUL its copy takes 11 units, or 22 bytes.
    // 300 copies need 6600 bytes and 300 pointers of 8 bytes need 2400, so the array fits in 8192
    // bytes but both together do not.
    std::vector<std::u16string> manyTexts(300, u"%1 of 300");
    std::vector<const SL_CHAR*> many;
    // The pointers lead into manyTexts, which must stay unchanged as long as they are in use.
    for (const auto& t : manyTexts) many.push_back(t.c_str());
    // 1100 pointers of 8 bytes take 8800 bytes and the copies 24200, so neither fits in the stack
    // room and two heap blocks are expected.
    std::vector<const SL_CHAR*> manyMarked(1100, many[0]);
    std::vector<const SL_CHAR*> manyPlainOneMarked(1100, u"plain");
    // With a single copy of 22 bytes, the array is the one part that outgrows the stack room: one
    // heap block.
    manyPlainOneMarked.back() = many[0];
    SL_CHAR* handedOut = nullptr;
    // 3 + 600 + 4 = 607 units. The case that uses it expects at least 5 allocations, where the
    // start with -sourcename expects at least 4.
    const std::u16string longPath = u"C:\\" + std::u16string(600, u'p') + u".dll";  // two path buffers

    // The callables refer to the locals above, so the table must not outlive them. Cases run in
    // this order, each from a stopped library.
    const AllocCase cases[] = {
        // Initialize
        {"Initialize first start, name from the program, long module path", Stage::Stopped,
         [](SL_CHAR*&) { return Initialize(u"\"C:\\Program Files\\Host\\host.exe\" -numcategories 4"); },
         SL_OK, 5, kAny, 4,
         [&](SL_CHAR*) {
             // No -sourcename is given, so the name comes from the quoted program path: folders
             // and ".exe" are dropped and "host" remains.
             EXPECT_EQ(state.initCount, 1);
             EXPECT_EQ(storedName(), u"host");
             EXPECT_EQ(state.numCategories, 4);
             EXPECT_EQ(standin::stringValue(keyOf(u"host"), u"EventMessageFile"), longPath);
         },
         [&] { standin::setModulePath(longPath); }},
        {"Initialize first start with -sourcename", Stage::Stopped,
         [](SL_CHAR*&) { return Initialize(u"host -sourcename Demo -numcategories 42"); }, SL_OK, 4, kAny, 42,
         [](SL_CHAR*) { EXPECT_EQ(standin::valueCount(keyOf(u"Demo")), 4u); }},
        {"Initialize with an empty source name", Stage::Stopped,
         [](SL_CHAR*&) { return Initialize(u"host -sourcename \"\" -numcategories 7"); }, SL_EMPTY_VALUE, 1, kAny, 7,
         [](SL_CHAR*) { EXPECT_EQ(state.numCategories, 7); }},
        {"Initialize with a null line", Stage::Stopped, [](SL_CHAR*&) { return Initialize(nullptr); },
         SL_EMPTY_VALUE, 0, kAny, -1, nullptr},
        {"Initialize nested", Stage::Started, [](SL_CHAR*&) { return Initialize(u"host -sourcename Other"); }, SL_OK,
         0, 0, -1, [](SL_CHAR*) { EXPECT_EQ(state.initCount, 2); }},
        // Terminate
        {"Terminate inner", Stage::StartedTwice, [](SL_CHAR*&) { return Terminate(); }, SL_OK, 0, 0, -1, nullptr},
        {"Terminate last", Stage::Started, [](SL_CHAR*&) { return Terminate(); }, SL_OK, 0, 0, -1,
         [](SL_CHAR*) { EXPECT_EQ(state.initCount, 0); }},
        {"Terminate stopped", Stage::Stopped, [](SL_CHAR*&) { return Terminate(); }, SL_OK, 0, 0, -1, nullptr},
        // Log: copies and their pointer array on the stack while they fit, past it one heap
        // block for the array and one for all the copies
        {"Log with markers, within the stack room", Stage::Started,
         [&](SL_CHAR*&) { return Log(2, 7, 35300, 4, markedStrings); }, SL_OK, 0, 0, -1,
         [](SL_CHAR*) {
             // In "%%%3" the blank goes between the last '%' and the digit; "plain" is passed on
             // unchanged.
             EXPECT_EQ(standin::records().at(0).strings,
                       (std::vector<std::u16string>{u"% 1", u"plain", u"x% 2y", u"%%% 3"}));
         }},
        {"Log with 300 marked strings, the copies past the stack room", Stage::Started,
         [&](SL_CHAR*&) { return Log(0, 1, 1, 300, many.data()); }, SL_OK, 1, 1, -1,
         [](SL_CHAR*) { EXPECT_EQ(standin::records().at(0).strings.at(299), u"% 1 of 300"); }},
        {"Log with 1100 strings, one marked, the array past the stack room", Stage::Started,
         [&](SL_CHAR*&) { return Log(0, 1, 1, 1100, manyPlainOneMarked.data()); }, SL_OK, 1, 1, -1,
         [](SL_CHAR*) { EXPECT_EQ(standin::records().at(0).strings.at(1099), u"% 1 of 300"); }},
        {"Log with 1100 marked strings, array and copies past the stack room", Stage::Started,
         [&](SL_CHAR*&) { return Log(0, 1, 1, 1100, manyMarked.data()); }, SL_OK, 2, 2, -1,
         [](SL_CHAR*) {
             // First and last string are read, so copies placed in the heap block must be right at
             // both ends.
             const auto r = standin::records().at(0);
             EXPECT_EQ(r.strings.at(0), u"% 1 of 300");
             EXPECT_EQ(r.strings.at(1099), u"% 1 of 300");
         }},
        {"Log without markers", Stage::Started, [&](SL_CHAR*&) { return Log(3, 1, 1, 4, plainStrings); }, SL_OK, 0,
         0, -1, nullptr},
        {"Log not started", Stage::Stopped, [&](SL_CHAR*&) { return Log(3, 1, 1, 4, markedStrings); },
         SL_NOT_INITIALIZED, 0, 0, -1, nullptr},
        {"Log bad severity", Stage::Started, [&](SL_CHAR*&) { return Log(9, 1, 1, 4, markedStrings); }, SL_FAILED,
         0, 0, -1, nullptr},
        // The parameter interface
        {"GetParamList", Stage::Stopped, [](SL_CHAR*& out) { return GetParamList(&out); }, SL_OK, 1, 1, -1,
         [](SL_CHAR* out) { EXPECT_EQ(std::u16string(out), u"sourcename,numcategories"); }},
        {"GetParam sourcename", Stage::Started, [](SL_CHAR*& out) { return GetParam(u"sourcename", &out); }, SL_OK,
         1, 1, -1, [](SL_CHAR* out) { EXPECT_EQ(std::u16string(out), u"Demo"); }},
        {"GetParam numcategories", Stage::Started, [](SL_CHAR*& out) { return GetParam(u"numcategories", &out); },
         SL_OK, 1, kAny, -1, [](SL_CHAR* out) { EXPECT_EQ(std::u16string(out), u"42"); }},
        {"GetParam numcategories with no count", Stage::StartedNoCount,
         [](SL_CHAR*& out) { return GetParam(u"numcategories", &out); }, SL_NO_VALUE, 0, 0, -1, nullptr},
        {"GetParam unknown", Stage::Started, [](SL_CHAR*& out) { return GetParam(u"other", &out); },
         SL_UNKNOWN_PARAM, 0, 0, -1, nullptr},
        {"GetParam not started", Stage::Stopped, [](SL_CHAR*& out) { return GetParam(u"sourcename", &out); },
         SL_NOT_INITIALIZED, 0, 0, -1, nullptr},
        {"SetParam sourcename", Stage::Started, [](SL_CHAR*&) { return SetParam(u"sourcename", u"Other"); }, SL_OK,
         1, 1, -1, [](SL_CHAR*) { EXPECT_EQ(storedName(), u"Other"); }},
        {"SetParam numcategories", Stage::Started, [](SL_CHAR*&) { return SetParam(u"numcategories", u"99"); },
         SL_OK, 1, kAny, -1, [](SL_CHAR*) { EXPECT_EQ(state.numCategories, 99); }},
        {"SetParam numcategories that does not convert", Stage::Started,
         [](SL_CHAR*&) { return SetParam(u"numcategories", u"9x"); }, SL_FAILED, 1, kAny, -1,
         [](SL_CHAR*) { EXPECT_EQ(state.numCategories, 42); }},
        {"SetParam empty sourcename", Stage::Started, [](SL_CHAR*&) { return SetParam(u"sourcename", u""); },
         SL_EMPTY_VALUE, 0, 0, -1, nullptr},
        {"SetParam unknown", Stage::Started, [](SL_CHAR*&) { return SetParam(u"other", u"x"); }, SL_UNKNOWN_PARAM,
         0, 0, -1, nullptr},
        // What allocates nothing
        {"FreeString", Stage::Stopped,
         [&](SL_CHAR*&) {
             // The string was made in the case's prepare step, since its allocation is not part of
             // what is measured.
             const int32_t r = FreeString(handedOut);
             // Cleared after the release, so that a further round could not release the same block
             // twice.
             handedOut = nullptr;
             return r;
         },
         SL_OK, 0, 0, -1, nullptr, [&] { ASSERT_EQ(GetParamList(&handedOut), SL_OK); }},
        {"Trace", Stage::Started, [](SL_CHAR*&) { return Trace(); }, SL_OK, 0, 0, -1, nullptr},
        {"GetDLLVersion", Stage::Started, [](SL_CHAR*&) { return GetDLLVersion(); }, 1, 0, 0, -1, nullptr},
    };

    std::size_t injected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: stop, enter the stage, prepare, and only then take the snapshot, so
        // that whatever the preparation changed belongs to the state the failed rounds must
        // preserve.
        stopCompletely();
        enter(c.stage);
        if (c.prepare) c.prepare();
        const Snapshot before = Snapshot::take();

        SL_CHAR* out = kSentinel;
        // -1 is not one of the result codes, so it cannot pass for an answer if the call is never
        // made.
        int32_t result = -1;
        std::size_t rounds = 0;
        // Repeats the call with the 1st, 2nd and later allocation failing, runs the second
        // callable after each failed round, and ends with the round that completes. A path of 4
        // allocations thus gives 4 failed rounds and a fifth that succeeds, and `made` is 4.
        const std::size_t made = allochook::failEach(
            [&] {
                // Reset in each round, so a pointer from an earlier round is not taken for one
                // handed out now.
                out = kSentinel;
                result = c.call(out);
            },
            [&](std::size_t k, const allochook::Counts& counts) {
                ++rounds;
                SCOPED_TRACE(k);
                EXPECT_EQ(result, SL_FAILED);
                // Both values are right: GetParam and GetParamList store null when they fail, and
                // the other calls never touch `out`.
                EXPECT_TRUE(out == kSentinel || out == nullptr) << "nothing handed out";
                EXPECT_EQ(counts.live, 0) << "nothing leaked";
                // Compared with the snapshot from before the first round, so small changes that
                // add up over the rounds would be noticed as well.
                const Snapshot after = Snapshot::take();
                EXPECT_EQ(after.initCount, before.initCount);
                // Whether the count was stored depends on which allocation failed. With a line
                // giving 42, both the old count and 42 are accepted; where the case has -1, the
                // count must not move.
                if (c.countReadByLine >= 0) {
                    EXPECT_TRUE(after.numCategories == before.numCategories ||
                                after.numCategories == c.countReadByLine)
                        << "a failed start keeps the count its line gave, or the old one";
                } else {
                    EXPECT_EQ(after.numCategories, before.numCategories);
                }
                // Compares the text of the name: SetParam must have its new copy in hand before it
                // gives up the old one.
                EXPECT_EQ(after.name, before.name);
                // The same handle shows that the source was not closed and opened again on the
                // way.
                EXPECT_EQ(after.source, before.source);
                // Log must make its copies before it calls the event log, as no report attempt is
                // allowed in a failed round.
                EXPECT_EQ(after.reports, before.reports) << "nothing written";
                EXPECT_EQ(after.registers, before.registers);
                EXPECT_EQ(after.deregisters, before.deregisters);
                // A first start that runs out of memory must do so before it opens a registry key,
                // so no partial registration can be left.
                EXPECT_EQ(after.keyOpens, before.keyOpens) << "nothing registered";
                EXPECT_EQ(after.writes, before.writes);
                expectConsistent();
            });
        injected += rounds;
        // A mismatch means that the path allocates differently after a failure, or that a failed
        // allocation was swallowed.
        EXPECT_EQ(made, rounds) << "the round that completes makes exactly the allocations failed before it";
        EXPECT_GE(rounds, c.leastRounds);
        EXPECT_LE(rounds, c.mostRounds);
        // `result` and `out` now hold what the completing round stored, since that round ran last.
        EXPECT_EQ(result, c.answer);
        // Runs while the library is in the state the call left and before the string in `out` is
        // released below.
        if (c.afterSuccess) c.afterSuccess(out);
        if (out != kSentinel && out != nullptr) {
            EXPECT_EQ(FreeString(out), SL_OK);
        }
        expectConsistent();
    }
    // The number of paths comes from the table's own size, so it follows when a case is added.
    std::printf("allocation failures injected: %zu over %zu paths\n", injected, sizeof cases / sizeof cases[0]);
}

}  // namespace
