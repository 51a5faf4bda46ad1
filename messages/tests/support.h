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
    int status;          // the exit status, or -1 when the program could not be run
    std::string output;  // stdout and stderr together
};
// Runs a shell command line.
Run run(const std::string& command);

// A text-file directory with the real id list: the real English texts and a German file whose
// every text is the English one behind "Ü " (non-ASCII, same markers), except the data that stays
// as in English ("%1" and the time-zone definitions). `germanLine` replaces the
// whole German line of that number (1-based) when not 0.
std::string fullCatalogFixture(const std::string& name, size_t germanLine = 0, const std::string& replacement = "");

// All diagnostics in one string, for failure messages.
std::string describe(const std::vector<catalog::Diagnostic>& diagnostics);

}  // namespace catalog_test
