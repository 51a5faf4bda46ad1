/*
 * Gives the tests scratch directories, raw file access, shell runs with captured output and a
 * complete two-language catalog. All files go below one temporary directory named after the
 * process id, so test processes running at once do not collide. Within a process a name stands for
 * one path, and asking for it again empties it.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace catalog_test {

std::string scratchDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("catalog-tests-" + std::to_string(getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

void writeText(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(catalog::readFile(path, bytes)) << path;
    return {bytes.begin(), bytes.end()};
}

Run run(const std::string& command) {
    Run result{-1, {}, {}};
    const std::string errors = scratchDir("run") + "/stderr";
    // popen hands back stdout only, so stderr goes to a file. The redirection is appended to the
    // line, so in commands joined with && it covers the last one.
    FILE* pipe = popen((command + " 2>" + errors).c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
    // Waits for the command to end, so the stderr file is complete when it is read below.
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    catalog::readFile(errors, result.err);
    return result;
}

std::string fullCatalogFixture(const std::string& name, size_t japaneseLine, const std::string& replacement) {
    const std::string dir = scratchDir(name);
    fs::create_directories(dir + "/texts");
    std::string english;
    EXPECT_TRUE(catalog::readFile(std::string(CATALOG_TEXTS_DIR) + "/en-US.txt", english));
    writeText(dir + "/texts/en-US.txt", english);
    std::string japanese;
    size_t line = 0;
    for (size_t start = 0; start < english.size();) {
        const size_t end = english.find('\n', start);
        const std::string text = english.substr(start, end - start);
        start = end + 1;
        // Counting before comparing makes the number 1-based, so 0 matches no line. The
        // replacement stands for the whole line, id and TAB included.
        if (++line == japaneseLine) {
            japanese += replacement + "\n";
            continue;
        }
        const size_t tab = text.find('\t');
        const unsigned long id = std::stoul(text.substr(0, tab));
        // Of the time-zone ids the even ones are data and stay; the odd ones are display names and
        // are translated.
        const bool kept = text.substr(tab + 1) == "%1" || id <= kKeptCategories ||
                          (id >= catalog::kFirstTimeZoneId && id <= catalog::kLastTimeZoneId && id % 2 == 0);
        japanese += kept ? text + "\n" : text.substr(0, tab + 1) + "\xE5\xAE\x8C\xE4\xBA\x86 " + text.substr(tab + 1) + "\n";
    }
    writeText(dir + "/texts/ja-JP.txt", japanese);
    return dir;
}

std::string describe(const std::vector<catalog::Diagnostic>& diagnostics) {
    std::string all;
    for (const catalog::Diagnostic& d : diagnostics) all += catalog::formatDiagnostic(d) + "\n";
    return all.empty() ? "(no diagnostics)" : all;
}

}  // namespace catalog_test
