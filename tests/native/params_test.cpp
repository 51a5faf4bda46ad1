// GetParamList, GetParam, SetParam, FreeString, GetDLLVersion.
#include "fixture.h"

#include <string>

using namespace testing_support;
using systemlogger::state;

namespace {

// These tests read and change the two parameters, the source name and the category count, before a
// start, while started and after a stop. They fix the order of the checks: first whether the
// library is started, then the name, then the value. They also show that SetParam alters only the
// stored values, while the event source and the registry stay as the first start left them.
class Params : public LibraryTest {
protected:
    void start(const char16_t* line = u"host -sourcename Demo -numcategories 42") { ASSERT_EQ(Initialize(line), SL_OK); }
};

TEST_F(Params, ListNamesBothParametersInEveryState) {
    // Stage 0 is before a start, 1 while started and 2 after the stop. The list must be the same
    // in all three.
    for (int stage = 0; stage < 3; ++stage) {
        if (stage == 1) start();
        if (stage == 2) {
            EXPECT_EQ(Terminate(), SL_OK);
        }
        SL_CHAR* list = kSentinel;
        ASSERT_EQ(GetParamList(&list), SL_OK);
        EXPECT_EQ(std::u16string(list), u"sourcename,numcategories");
        // 10 characters, a comma and 13 characters make 24, and the NUL makes 25.
        EXPECT_EQ(std::u16string(list).size() + 1, 25u);
        EXPECT_EQ(FreeString(list), SL_OK);
    }
    EXPECT_EQ(GetParamList(nullptr), SL_FAILED);
}

TEST_F(Params, NotStartedAnswersNotInitializedAndClearsTheOutPointer) {
    EXPECT_EQ(get(u"sourcename"), Answer(SL_NOT_INITIALIZED, u"(null)"));
    EXPECT_EQ(get(nullptr).first, SL_NOT_INITIALIZED);
    EXPECT_EQ(SetParam(u"sourcename", u"x"), SL_NOT_INITIALIZED);
    // Both arguments are unusable as well, but the missing start is answered first.
    EXPECT_EQ(SetParam(nullptr, nullptr), SL_NOT_INITIALIZED);
    start();
    EXPECT_EQ(Terminate(), SL_OK);
    EXPECT_EQ(get(u"numcategories").first, SL_NOT_INITIALIZED);
}

TEST_F(Params, ReadsTheBareNameAndTheCount) {
    start();
    EXPECT_EQ(get(u"sourcename"), Answer(SL_OK, u"Demo"));
    EXPECT_EQ(get(u"numcategories"), Answer(SL_OK, u"42"));
    // Writes the state directly, past SetParam, to check the conversion to text at the largest
    // int32_t, which has ten digits.
    state.numCategories = 2147483647;
    EXPECT_EQ(get(u"numcategories").second, u"2147483647");
}

TEST_F(Params, NamesMatchExactly) {
    start();
    // Covers wrong case, stray spaces, a prefix, a longer name, the empty string and the whole
    // list. Any of them would slip through a comparison that ignores case, trims or stops early.
    for (const char16_t* name : {u"SourceName", u"SOURCENAME", u"sourcename ", u" sourcename", u"source",
                                 u"sourcenames", u"numCategories", u"numcategorie", u"", u"sourcename,numcategories"}) {
        EXPECT_EQ(get(name), Answer(SL_UNKNOWN_PARAM, u"(null)"));
        EXPECT_EQ(SetParam(name, u"7"), SL_UNKNOWN_PARAM);
    }
    EXPECT_EQ(get(nullptr).first, SL_UNKNOWN_PARAM);
    EXPECT_EQ(SetParam(nullptr, u"x"), SL_UNKNOWN_PARAM);
    // The name is judged before the value: a null value would give SL_EMPTY_VALUE under a known
    // name.
    EXPECT_EQ(SetParam(u"other", nullptr), SL_UNKNOWN_PARAM);
    EXPECT_EQ(GetParam(u"sourcename", nullptr), SL_FAILED);
}

TEST_F(Params, NoCountStoredReadsAsNoValue) {
    start(u"host -sourcename Demo");
    EXPECT_EQ(get(u"numcategories").first, SL_NO_VALUE);
}

TEST_F(Params, SetCategoryCount) {
    start();
    // Rows run in order on one start, and a refused value leaves the last accepted one in place.
    // That is why 2147483647 stays until "0007" is stored, which reads back as 7 since the number
    // is kept, not the text.
    struct { const char16_t* value; int32_t result; const char16_t* after; } const cases[] = {
        {u"12", SL_OK, u"12"},
        {u"2147483647", SL_OK, u"2147483647"},
        {u"2147483648", SL_FAILED, u"2147483647"},
        {u"-1", SL_FAILED, u"2147483647"},
        {u" 5", SL_FAILED, u"2147483647"},
        {u"5x", SL_FAILED, u"2147483647"},
        {u"", SL_EMPTY_VALUE, u"2147483647"},
        {nullptr, SL_EMPTY_VALUE, u"2147483647"},
        {u"0007", SL_OK, u"7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SetParam(u"numcategories", c.value), c.result);
        EXPECT_EQ(get(u"numcategories").second, c.after);
    }
    // Zero is accepted but stands for no count, so reading it back gives SL_NO_VALUE.
    EXPECT_EQ(SetParam(u"numcategories", u"0"), SL_OK);
    EXPECT_EQ(get(u"numcategories").first, SL_NO_VALUE);
    EXPECT_EQ(standin::registryWrites(), 4u) << "only the start wrote to the registry";
}

TEST_F(Params, SetSourceNameChangesOnlyWhatGetParamReports) {
    start();
    EXPECT_EQ(SetParam(u"sourcename", u""), SL_EMPTY_VALUE);
    EXPECT_EQ(SetParam(u"sourcename", nullptr), SL_EMPTY_VALUE);
    EXPECT_EQ(get(u"sourcename").second, u"Demo");
    EXPECT_EQ(SetParam(u"sourcename", u"Renamed"), SL_OK);
    EXPECT_EQ(get(u"sourcename").second, u"Renamed");
    EXPECT_EQ(Initialize(nullptr), SL_OK);
    EXPECT_EQ(get(u"sourcename").second, u"Renamed") << "a nested start keeps it";
    // Ends only the nested start. The first one still holds the source open, so the Log call below
    // succeeds.
    EXPECT_EQ(Terminate(), SL_OK);

    EXPECT_EQ(Log(3, 1, 1, 0, nullptr), SL_OK);
    EXPECT_EQ(standin::records().at(0).sourceName, u"Orvanta_Demo") << "events go to the source opened at start";
    EXPECT_EQ(standin::registerCalls(), 1u);
    EXPECT_EQ(standin::registryWrites(), 4u);
    EXPECT_FALSE(standin::keyExists(keyOf(u"Renamed")));
}

TEST_F(Params, StringsOutliveTheStop) {
    start();
    SL_CHAR* name = nullptr;
    ASSERT_EQ(GetParam(u"sourcename", &name), SL_OK);
    EXPECT_EQ(Terminate(), SL_OK);
    // The string is the caller's own copy, so it stays readable after the stop and must be given
    // back through FreeString.
    EXPECT_EQ(std::u16string(name), u"Demo");
    EXPECT_EQ(FreeString(name), SL_OK);
    EXPECT_EQ(FreeString(nullptr), SL_FAILED);
}

TEST_F(Params, VersionIsOneAtEveryStage) {
    EXPECT_EQ(GetDLLVersion(), 1);
    start();
    EXPECT_EQ(GetDLLVersion(), 1);
    EXPECT_EQ(Terminate(), SL_OK);
    EXPECT_EQ(GetDLLVersion(), 1);
}

}  // namespace
