// The catalog tool's text-file reader on arbitrary bytes: a broken file gives diagnostics that
// name a line of the file and a reason, never a crash; a file it accepts reads back whole.
#include "textfile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

const std::vector<uint32_t> kIds = {1, 2, 3, 46000, 46001};

const catalog::TextFile& english() {
    static const catalog::TextFile file = [] {
        std::vector<catalog::Diagnostic> d;
        catalog::TextFile f = catalog::parseTextFile(
            "en-US.txt", "1\tGeneral\n2\tOpen %1 in %2.\n3\t%1\n46000\tGreenwich Standard Time,0\n46001\t(GMT) Monrovia\n", d);
        check(d.empty());
        return f;
    }();
    return file;
}

void checkDiagnostics(const std::vector<catalog::Diagnostic>& diagnostics, std::size_t lines) {
    for (const auto& d : diagnostics) {
        check(!d.reason.empty());
        check(d.line <= lines + 1);
        check(!catalog::formatDiagnostic(d).empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 0;
    for (char c : bytes) lines += c == '\n';
    if (!bytes.empty() && bytes.back() != '\n') ++lines;  // a last line without its LF

    for (const char* path : {"en-US.txt", "de-DE.txt"}) {
        const bool isEnglish = path[0] == 'e';
        std::vector<catalog::Diagnostic> diagnostics;
        const catalog::TextFile file = catalog::parseTextFile(path, bytes, diagnostics);
        catalog::checkIds(file, kIds, diagnostics);
        catalog::checkTexts(file, isEnglish ? nullptr : &english(), diagnostics);
        checkDiagnostics(diagnostics, lines);
        if (diagnostics.empty()) {
            // Accepted: exactly the ids, in order, each text as UTF-8 again a line of the input.
            check(file.entries.size() == kIds.size());
            std::string rebuilt;
            for (std::size_t i = 0; i < file.entries.size(); ++i) {
                check(file.entries[i].id == kIds[i]);
                rebuilt += std::to_string(kIds[i]) + "\t" + catalog::toUtf8(file.entries[i].text) + "\n";
            }
            check(rebuilt == bytes);
        }
    }
    return 0;
}
