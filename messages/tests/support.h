// Helpers of the catalog tool's tests: scratch directories, files and running programs.
#pragma once

#include "textfile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace catalog_test {

// A fresh, empty directory for one test, under the system's temporary directory.
std::string scratchDir(const std::string& name);

void writeText(const std::string& path, const std::string& bytes);
std::vector<uint8_t> readBytes(const std::string& path);

struct Run {
    int status;         // the exit status, or -1 when the program could not be run
    std::string out;    // what it wrote to stdout
    std::string err;    // and to stderr
};
// Runs a shell command line.
Run run(const std::string& command);

// A fresh directory whose texts/ holds text files with the real id list: the real English texts and a Japanese file that
// passes every rule and gate. Its texts are the English ones behind "\u5B8C\u4E86 " (Han, same
// markers), except what stays as in English: the data ("%1" and the time-zone definitions) and
// the first kKeptCategories category names, 146 texts in all. `japaneseLine` replaces the whole
// Japanese line of that number (1-based) when not 0. Returns the directory; the tool's output
// goes beside texts/, which holds nothing but text files.
constexpr size_t kKeptCategories = 20;
std::string fullCatalogFixture(const std::string& name, size_t japaneseLine = 0, const std::string& replacement = "");

// All diagnostics in one string, for failure messages.
std::string describe(const std::vector<catalog::Diagnostic>& diagnostics);

}  // namespace catalog_test
