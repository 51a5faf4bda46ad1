/*
 * Turns the two .inc lists into tables by defining the list macro just before each include. Each
 * table is built on first use and lives until the program ends, so the pointers from findLanguage
 * stay valid.
 */
#include "tables.h"

namespace catalog {

const std::vector<IdRun>& catalogRuns() {
    static const std::vector<IdRun> runs = {
#define CATALOG_RUN(low, high) {low, high},
#include "blocks.inc"
#undef CATALOG_RUN
    };
    return runs;
}

std::vector<uint32_t> expandRuns(const std::vector<IdRun>& runs) {
    std::vector<uint32_t> ids;
    for (const IdRun& run : runs)
        for (uint32_t id = run.low; id <= run.high; ++id) ids.push_back(id);
    return ids;
}

std::vector<IdRun> runsOf(const std::vector<uint32_t>& ascendingIds) {
    std::vector<IdRun> runs;
    for (uint32_t id : ascendingIds) {
        // Ids 5, 6, 7, 9 give {5, 7} and {9, 9}: 7 extends the first run since 6 + 1 == 7, while 9
        // does not follow 7 and opens a new one.
        if (!runs.empty() && runs.back().high + 1 == id)
            runs.back().high = id;
        else
            runs.push_back({id, id});
    }
    return runs;
}

const std::vector<Language>& catalogLanguages() {
    static const std::vector<Language> languages = {
#define CATALOG_LANGUAGE(tag, langid, name) {tag, langid, name},
#include "languages.inc"
#undef CATALOG_LANGUAGE
    };
    return languages;
}

const Language* findLanguage(std::string_view tag) {
    for (const Language& language : catalogLanguages())
        if (tag == language.tag) return &language;
    return nullptr;
}

const Language* findLanguage(uint16_t langid) {
    for (const Language& language : catalogLanguages())
        if (language.langid == langid) return &language;
    return nullptr;
}

}  // namespace catalog
