// The result codes are one list in the header; the README's table is that list, row for row.
#include "systemlogger/systemlogger.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace {

TEST(ResultCodes, TheReadmeTableIsTheHeadersList) {
    std::string expected;
    std::set<int> values;
#define SL_README_ROW(name, value, meaning)                                    \
    expected += "| " #value " | `" #name "` | " meaning " |\n";               \
    EXPECT_TRUE(values.insert(value).second) << #name " repeats a value";      \
    EXPECT_NE(value, 101) << #name ": 101 is not used";
    SL_RESULT_CODES(SL_README_ROW)
#undef SL_README_ROW

    std::ifstream readme(SYSTEMLOGGER_README);
    ASSERT_TRUE(readme) << "cannot read " << SYSTEMLOGGER_README;
    // The rows after the table's head and rule, up to the first line that is not a row.
    std::string line, rows;
    while (std::getline(readme, line) && line != "| code | name | meaning |") {}
    ASSERT_TRUE(std::getline(readme, line)) << "the README has no table of result codes";
    while (std::getline(readme, line) && line.rfind("| ", 0) == 0) rows += line + "\n";
    EXPECT_EQ(rows, expected) << "the README's table of result codes, as the header has them:\n" << expected;
}

}  // namespace
