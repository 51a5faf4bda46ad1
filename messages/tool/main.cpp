// catalog: the message catalog's tool. Checks the text files, builds the message-table
// instances for the resource, patches their code page, reads instances back from a built DLL
// and prints figures and single texts. Results go to stdout, diagnostics and errors to stderr.
// Exit status: 0 done, 1 faults found (or a file that cannot be read or written), 2 usage.
#include "figures.h"
#include "gates.h"
#include "layout.h"
#include "pe.h"
#include "tables.h"
#include "textfile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#if !defined(CATALOG_MESSAGES_DIR) || !defined(CATALOG_VERSION)
#error "CATALOG_MESSAGES_DIR must name the messages/ directory, CATALOG_VERSION the version"
#endif

using namespace catalog;

namespace {

// The defaults named at the end are set in Options, so a change to one has to be made in both. The
// directory macro must be a string literal, since it is joined to its neighbours by the
// preprocessor.
const char kUsage[] =
    "usage: catalog COMMAND [OPTIONS]\n"
    "       catalog --help | -h | --version\n"
    "commands:\n"
    "  check   [--texts DIR] [GATES]            check every text file; prints file:line:column: reason per fault\n"
    "  build   [--texts DIR] [GATES] --out DIR  check, then write <tag>.bin per language and messagetable.rc\n"
    "  patch   FILE                             set code page 1252 in the message-table entries of an object or DLL\n"
    "  verify  --dll FILE [--texts DIR]         compare the DLL's message tables with the text files\n"
    "  figures [--texts DIR]                    print the catalog's figures\n"
    "  show    ID [--lang TAG] [--texts DIR | --dll FILE]\n"
    "                                           print the text of ID in a language (default en-US)\n"
    "GATES, the checks beyond each file's rules:\n"
    "  --dictionary DIR   the word lists <tag>.txt of the spelling check\n"
    "  --glossary FILE    the glossary, whose terms kept in English a translation may hold alone\n"
    "  --all-languages    demand the text file of every language of languages.inc\n"
    "defaults: --texts " CATALOG_MESSAGES_DIR "/texts, --dictionary " CATALOG_MESSAGES_DIR
    "/dictionary,\n          --glossary " CATALOG_MESSAGES_DIR "/glossary/terms.txt\n"
    "exit status: 0 done, 1 faults found, 2 usage error\n";

// One set of options serves all commands, and a command ignores those it has no use for. An empty
// `out` or `dll` means that the option was not given, which is how build, verify and show test for
// it.
struct Options {
    std::string texts = CATALOG_MESSAGES_DIR "/texts";
    std::string out, dll, lang = std::string(kEnglishTag);
    GateOptions gates{CATALOG_MESSAGES_DIR "/dictionary", CATALOG_MESSAGES_DIR "/glossary/terms.txt", false};
    std::vector<std::string> positional;
};

// A usage error: says what is wrong, on stderr, and gives the status 2.
int usage(const std::string& problem) {
    std::cerr << "catalog: " << problem << "\nTry 'catalog --help'.\n";
    return 2;
}

// An empty string when the arguments after the command read; otherwise what is wrong.
std::string parseOptions(int argc, char** argv, Options& options) {
    // argv[1] is the command, so the options begin at 2.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that takes a value is resolved to the string it fills; nullptr leaves the
        // argument to the branches below. A new option with a value needs only a line here and its
        // field.
        std::string* value = arg == "--texts" ? &options.texts
                             : arg == "--out" ? &options.out
                             : arg == "--dll" ? &options.dll
                             : arg == "--lang" ? &options.lang
                             : arg == "--dictionary" ? &options.gates.wordListDir
                             : arg == "--glossary" ? &options.gates.glossaryPath
                                                   : nullptr;
        if (value != nullptr) {
            // The next argument is taken as the value whatever it looks like: "--out --dll" sets
            // the output directory to "--dll". When an option is repeated, the last value wins.
            if (i + 1 == argc) return "option " + arg + " needs a value";
            *value = argv[++i];
        } else if (arg == "--all-languages") {
            options.gates.allLanguages = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is not an option and goes to the positional arguments, while "-5" is
            // refused here.
            return "unknown option '" + arg + "'";
        } else {
            options.positional.push_back(arg);
        }
    }
    return {};
}

// The list alone decides the result: an empty one prints nothing and gives true. The callers pass
// a fresh list each time, so that no fault is printed or counted twice.
bool report(const std::vector<Diagnostic>& diagnostics) {
    for (const Diagnostic& d : diagnostics) std::cerr << formatDiagnostic(d) << "\n";
    if (!diagnostics.empty()) std::cerr << "catalog: " << diagnostics.size() << " fault(s) in the text files\n";
    return diagnostics.empty();
}

// Reads and checks the text files, each by its own rules.
bool load(const Options& options, Catalog& catalog) {
    std::vector<Diagnostic> diagnostics;
    loadCatalog(options.texts, expandRuns(catalogRuns()), catalog, diagnostics);
    return report(diagnostics);
}

// load, then the gates that the build demands of every language.
bool loadChecked(const Options& options, Catalog& catalog) {
    // The gates rely on the rules that load checks, so they do not run on a catalog that failed
    // it. A user therefore sees the faults of the files first and those of the gates once these
    // are mended.
    if (!load(options, catalog)) return false;
    std::vector<Diagnostic> diagnostics;
    checkGates(catalog, options.gates, diagnostics);
    return report(diagnostics);
}

bool readBinary(const std::string& path, std::vector<uint8_t>& bytes) {
    std::string text;
    if (!readFile(path, text)) {
        std::cerr << "catalog: cannot read " << path << "\n";
        return false;
    }
    // Each char is converted to its value modulo 256, so a byte of 0xFF stays 0xFF where char is
    // signed.
    bytes.assign(text.begin(), text.end());
    return true;
}

bool writeBinary(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test matters: buffered bytes may reach the disk only now, and a failure
    // of that last write would otherwise go unseen.
    out.close();
    if (!out) std::cerr << "catalog: cannot write " << path << "\n";
    return static_cast<bool>(out);
}

// The message tables named 1 of a DLL, by LANGID.
bool dllTables(const std::string& path, std::vector<uint8_t>& file, std::vector<MessageTable>& tables) {
    std::string error;
    // `file` is handed back along with the tables because their offsets point into it. The tables
    // come in the order of the resource directory with their names unfiltered; verify and show
    // test for the name 1 themselves.
    if (!readBinary(path, file)) return false;
    if (!findMessageTables(file, tables, error)) {
        std::cerr << path << ": " << error << "\n";
        return false;
    }
    return true;
}

int check(const Options& options) {
    if (!options.positional.empty()) return usage("check takes no argument '" + options.positional[0] + "'");
    Catalog catalog;
    if (!loadChecked(options, catalog)) return 1;
    std::cout << "catalog: " << catalog.languages.size() << " language(s), " << catalog.ids.size()
              << " ids each: no faults\n";
    return 0;
}

int build(const Options& options) {
    if (options.out.empty()) return usage("build needs --out DIR");
    if (!options.positional.empty()) return usage("build takes no argument '" + options.positional[0] + "'");
    Catalog catalog;
    // Nothing has been written up to here, so a catalog with faults leaves the output directory as
    // it was.
    if (!loadChecked(options, catalog)) return 1;
    std::filesystem::create_directories(options.out);
    // The script names the .bin files by absolute path, so it can be compiled from another working
    // directory.
    const std::filesystem::path dir = std::filesystem::absolute(options.out);
    std::string rc =
        "// Written by the catalog tool: one RT_MESSAGETABLE 1 instance per language, ascending LANGID.\n";
    for (const LanguageTexts& language : catalog.languages) {
        // The generic form has forward slashes, which need no escaping inside the quoted string of
        // the script.
        const std::string bin = (dir / (std::string(language.language.tag) + ".bin")).generic_string();
        if (!writeBinary(bin, buildInstance(catalog.ids, language.texts))) return 1;
        char statement[64];
        // A LANGID holds the primary language in its low 10 bits and the sublanguage in the 6
        // above: 0x0409 gives "LANGUAGE 0x09, 0x01".
        std::snprintf(statement, sizeof statement, "LANGUAGE 0x%02X, 0x%02X\n", language.language.langid & 0x3FFu,
                      static_cast<unsigned>(language.language.langid >> 10));
        rc += statement;
        rc += "1 MESSAGETABLE \"" + bin + "\"\n";
    }
    // The script comes last, after the .bin files it names have been written.
    std::ofstream out(dir / "messagetable.rc", std::ios::trunc);
    out << rc;
    out.close();
    if (!out) {
        std::cerr << "catalog: cannot write messagetable.rc\n";
        return 1;
    }
    return 0;
}

// The file is changed in place and keeps its length. It is read whole and written back only when
// setMessageTableCodePage succeeds, so a file without a message table stays untouched.
int patch(const Options& options) {
    if (options.positional.size() != 1) return usage("patch takes one FILE");
    const std::string& path = options.positional[0];
    std::vector<uint8_t> file;
    if (!readBinary(path, file)) return 1;
    size_t patched = 0;
    std::string error;
    if (!setMessageTableCodePage(file, kCatalogCodePage, patched, error)) {
        std::cerr << path << ": " << error << "\n";
        return 1;
    }
    return writeBinary(path, file) ? 0 : 1;
}

// Instances and languages are compared by place, the i-th with the i-th, so the order in the DLL
// counts as well as the content. Faults are gathered instead of ending at the first one.
int verify(const Options& options) {
    if (options.dll.empty()) return usage("verify needs --dll FILE");
    Catalog catalog;
    std::vector<uint8_t> file;
    std::vector<MessageTable> tables;
    // Only the rules of the files are checked here, not the gates, as the comparison needs nothing
    // more. The DLL is not opened when the text files have faults.
    if (!load(options, catalog) || !dllTables(options.dll, file, tables)) return 1;
    int faults = 0;
    const auto fault = [&](const std::string& what) {
        std::cerr << options.dll << ": " << what << "\n";
        ++faults;
    };
    if (tables.size() != catalog.languages.size())
        fault(std::to_string(tables.size()) + " message-table instances for " +
              std::to_string(catalog.languages.size()) + " text files");
    // The loop ends with the shorter list. If an instance is missing in the middle, each later
    // place reports a mismatch too, so the count printed above is the message to read first.
    for (size_t i = 0; i < tables.size() && i < catalog.languages.size(); ++i) {
        const MessageTable& table = tables[i];
        const LanguageTexts& language = catalog.languages[i];
        const std::string where = "instance " + std::to_string(i) + " (LANGID " + std::to_string(table.language) + ")";
        if (table.name != 1) fault(where + ": name " + std::to_string(table.name) + ", not 1");
        if (table.language != language.language.langid)
            fault(where + ": expected " + language.language.tag + " (LANGID " +
                  std::to_string(language.language.langid) + ") at this place");
        if (table.codePage != kCatalogCodePage) fault(where + ": code page " + std::to_string(table.codePage));
        const std::vector<uint8_t> expected = buildInstance(catalog.ids, language.texts);
        // The sizes are compared first because std::equal takes its length from `expected` and
        // would otherwise run past the table. A byte comparison is enough to cover ids, flags and
        // padding, as buildInstance gives the same bytes for the same input.
        if (table.size != expected.size() ||
            !std::equal(expected.begin(), expected.end(), file.begin() + static_cast<std::ptrdiff_t>(table.dataOffset)))
            fault(where + ": data differ from the instance built from " + language.path);
    }
    if (faults != 0) return 1;
    std::cout << options.dll << ": " << tables.size() << " message-table instance(s) match the text files\n";
    return 0;
}

int figures(const Options& options) {
    Catalog catalog;
    if (!load(options, catalog)) return 1;
    printFigures(computeFigures(catalog), std::cout);
    return 0;
}

int show(const Options& options) {
    if (options.positional.size() != 1) return usage("show takes one ID");
    char* end = nullptr;
    const unsigned long id = std::strtoul(options.positional[0].c_str(), &end, 10);
    // `end` has to reach the terminator, so "12x" is refused. An empty argument also leaves `end`
    // at a terminator and needs its own test.
    if (*end != '\0' || options.positional[0].empty() || options.positional[0][0] == '-')
        return usage("'" + options.positional[0] + "' is not a message id");
    // The tag is looked up before a file is read, so a wrong one is a usage error with status 2,
    // whatever state the files are in.
    const Language* language = findLanguage(options.lang);
    if (language == nullptr) return usage("'" + options.lang + "' is not a language of the catalog (languages.inc)");
    std::u16string text;
    bool found = false;
    // With --dll the text files are not read at all, so a text can be shown even when they have
    // faults.
    if (!options.dll.empty()) {
        std::vector<uint8_t> file;
        std::vector<MessageTable> tables;
        if (!dllTables(options.dll, file, tables)) return 1;
        const MessageTable* table = nullptr;
        for (const MessageTable& t : tables)
            if (t.name == 1 && t.language == language->langid) table = &t;
        if (table == nullptr) {
            std::cerr << options.dll << ": no message table for " << language->tag << "\n";
            return 1;
        }
        // Offsets inside an instance count from its own start, hence the pointer to its data and
        // the instance's size instead of the file's.
        const Lookup result = lookupText(file.data() + table->dataOffset, table->size, static_cast<uint32_t>(id), text);
        if (result == Lookup::malformed) {
            std::cerr << options.dll << ": malformed message table for " << language->tag << "\n";
            return 1;
        }
        // The resource holds the text with its CR LF; the text files and this output do not.
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0) text.resize(text.size() - 2);
        // An id without an entry is no error of the table; it falls through to the message at the
        // end, shared with the text files.
        found = result == Lookup::found;
    } else {
        Catalog catalog;
        if (!load(options, catalog)) return 1;
        const LanguageTexts* texts = catalog.find(language->tag);
        if (texts == nullptr) {
            std::cerr << "catalog: no text file for " << language->tag << "\n";
            return 1;
        }
        // ids and texts run in parallel, so the index of the id is the index of its text.
        for (size_t i = 0; i < catalog.ids.size() && !found; ++i)
            if (catalog.ids[i] == id) {
                text = texts->texts[i];
                found = true;
            }
    }
    if (found) {
        std::cout << toUtf8(text) << "\n";
        return 0;
    }
    std::cerr << "catalog: id " << id << " has no text in " << language->tag << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Help and version are looked for in all arguments before anything is parsed, so they work
    // after a command and even beside a wrong option. The first of them wins, and "build --out
    // --help" prints the help.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "catalog " CATALOG_VERSION "\n";
            return 0;
        }
    }
    if (argc < 2) return usage("no command");
    const std::string command = argv[1];
    Options options;
    const std::string problem = parseOptions(argc, argv, options);
    // Options are judged before the command name, so with both wrong the option is the one
    // reported.
    if (!problem.empty()) return usage(problem);
    if (command == "check") return check(options);
    if (command == "build") return build(options);
    if (command == "patch") return patch(options);
    if (command == "verify") return verify(options);
    if (command == "figures") return figures(options);
    if (command == "show") return show(options);
    return usage("unknown command '" + command + "'");
}
