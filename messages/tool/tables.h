// The catalog's fixed tables: its id list (blocks.inc) and its languages (languages.inc).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace catalog {

// A run of consecutive message ids, high inclusive.
struct IdRun {
    uint32_t low;
    uint32_t high;
};

struct Language {
    const char* tag;   // "de-DE": the text file is texts/<tag>.txt
    uint16_t langid;
    const char* name;
};

// The runs of blocks.inc, in its order (ascending).
const std::vector<IdRun>& catalogRuns();

// Every id of the runs, ascending.
std::vector<uint32_t> expandRuns(const std::vector<IdRun>& runs);

// The maximal runs of consecutive ids of an ascending id list.
std::vector<IdRun> runsOf(const std::vector<uint32_t>& ascendingIds);

// The languages of languages.inc, ascending by LANGID.
const std::vector<Language>& catalogLanguages();

// nullptr when the tag is not one of the catalog's languages.
const Language* findLanguage(std::string_view tag);
const Language* findLanguage(uint16_t langid);

// The reference language, whose texts every translation is checked against.
constexpr std::string_view kEnglishTag = "en-US";

}  // namespace catalog
