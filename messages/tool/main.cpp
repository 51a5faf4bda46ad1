// catalog: the message catalog's tool. Checks the text files, builds the message-table
// instances for the resource, patches their code page, reads instances back from a built DLL
// and prints figures and single texts. Exit status: 0 done, 1 refused or failed, 2 usage.
#include "figures.h"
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

#ifndef CATALOG_DEFAULT_TEXTS
#error "CATALOG_DEFAULT_TEXTS must name the directory of the text files"
#endif

using namespace catalog;

namespace {

const char kUsage[] =
    "usage: catalog COMMAND [OPTIONS]\n"
    "  check   [--texts DIR]               check every text file; prints file:line: reason per fault\n"
    "  build   [--texts DIR] --out DIR     check, then write <tag>.bin per language and messagetable.rc\n"
    "  patch   FILE                        set code page 1252 in the message-table entries of an object or DLL\n"
    "  verify  --dll FILE [--texts DIR]    compare the DLL's message tables with the text files\n"
    "  figures [--texts DIR]               print the catalog's figures\n"
    "  show    ID [--lang TAG] [--texts DIR | --dll FILE]\n"
    "                                      print the text of ID in a language (default en-US)\n"
    "DIR defaults to " CATALOG_DEFAULT_TEXTS "\n";

struct Options {
    std::string texts = CATALOG_DEFAULT_TEXTS;
    std::string out, dll, lang = std::string(kEnglishTag);
    std::vector<std::string> positional;
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string* value = arg == "--texts" ? &options.texts
                             : arg == "--out" ? &options.out
                             : arg == "--dll" ? &options.dll
                             : arg == "--lang" ? &options.lang
                                               : nullptr;
        if (value != nullptr) {
            if (i + 1 == argc) return false;
            *value = argv[++i];
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            options.positional.push_back(arg);
        }
    }
    return true;
}

bool load(const Options& options, Catalog& catalog) {
    std::vector<Diagnostic> diagnostics;
    const bool ok = loadCatalog(options.texts, expandRuns(catalogRuns()), catalog, diagnostics);
    for (const Diagnostic& d : diagnostics) std::cerr << formatDiagnostic(d) << "\n";
    if (!ok) std::cerr << "catalog: " << diagnostics.size() << " fault(s) in the text files\n";
    return ok;
}

bool readBinary(const std::string& path, std::vector<uint8_t>& bytes) {
    std::string text;
    if (!readFile(path, text)) {
        std::cerr << "catalog: cannot read " << path << "\n";
        return false;
    }
    bytes.assign(text.begin(), text.end());
    return true;
}

bool writeBinary(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) std::cerr << "catalog: cannot write " << path << "\n";
    return static_cast<bool>(out);
}

// The message tables named 1 of a DLL, by LANGID.
bool dllTables(const std::string& path, std::vector<uint8_t>& file, std::vector<MessageTable>& tables) {
    std::string error;
    if (!readBinary(path, file)) return false;
    if (!findMessageTables(file, tables, error)) {
        std::cerr << path << ": " << error << "\n";
        return false;
    }
    return true;
}

int check(const Options& options) {
    Catalog catalog;
    if (!load(options, catalog)) return 1;
    std::cout << "catalog: " << catalog.languages.size() << " language(s), " << catalog.ids.size()
              << " ids each: no faults\n";
    return 0;
}

int build(const Options& options) {
    if (options.out.empty()) return 2;
    Catalog catalog;
    if (!load(options, catalog)) return 1;
    std::filesystem::create_directories(options.out);
    const std::filesystem::path dir = std::filesystem::absolute(options.out);
    std::string rc =
        "// Written by the catalog tool: one RT_MESSAGETABLE 1 instance per language, ascending LANGID.\n";
    for (const LanguageTexts& language : catalog.languages) {
        const std::string bin = (dir / (std::string(language.language.tag) + ".bin")).generic_string();
        if (!writeBinary(bin, buildInstance(catalog.ids, language.texts))) return 1;
        char statement[64];
        std::snprintf(statement, sizeof statement, "LANGUAGE 0x%02X, 0x%02X\n", language.language.langid & 0x3FFu,
                      static_cast<unsigned>(language.language.langid >> 10));
        rc += statement;
        rc += "1 MESSAGETABLE \"" + bin + "\"\n";
    }
    std::ofstream out(dir / "messagetable.rc", std::ios::trunc);
    out << rc;
    out.close();
    if (!out) {
        std::cerr << "catalog: cannot write messagetable.rc\n";
        return 1;
    }
    return 0;
}

int patch(const Options& options) {
    if (options.positional.size() != 1) return 2;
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

int verify(const Options& options) {
    if (options.dll.empty()) return 2;
    Catalog catalog;
    std::vector<uint8_t> file;
    std::vector<MessageTable> tables;
    if (!load(options, catalog) || !dllTables(options.dll, file, tables)) return 1;
    int faults = 0;
    const auto fault = [&](const std::string& what) {
        std::cerr << options.dll << ": " << what << "\n";
        ++faults;
    };
    if (tables.size() != catalog.languages.size())
        fault(std::to_string(tables.size()) + " message-table instances for " +
              std::to_string(catalog.languages.size()) + " text files");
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
    if (options.positional.size() != 1) return 2;
    char* end = nullptr;
    const unsigned long id = std::strtoul(options.positional[0].c_str(), &end, 10);
    if (*end != '\0' || options.positional[0].empty()) return 2;
    const Language* language = findLanguage(options.lang);
    if (language == nullptr) {
        std::cerr << "catalog: '" << options.lang << "' is not a language of the catalog\n";
        return 1;
    }
    std::u16string text;
    bool found = false;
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
        const Lookup result = lookupText(file.data() + table->dataOffset, table->size, static_cast<uint32_t>(id), text);
        if (result == Lookup::malformed) {
            std::cerr << options.dll << ": malformed message table for " << language->tag << "\n";
            return 1;
        }
        // The resource holds the text with its CR LF; the text files and this output do not.
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0) text.resize(text.size() - 2);
        found = result == Lookup::found;
    } else {
        Catalog catalog;
        if (!load(options, catalog)) return 1;
        const LanguageTexts* texts = catalog.find(language->tag);
        if (texts == nullptr) {
            std::cerr << "catalog: no text file for " << language->tag << "\n";
            return 1;
        }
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
    Options options;
    const std::string command = argc > 1 ? argv[1] : "";
    int status = 2;
    if (parseOptions(argc, argv, options)) {
        if (command == "check") status = check(options);
        else if (command == "build") status = build(options);
        else if (command == "patch") status = patch(options);
        else if (command == "verify") status = verify(options);
        else if (command == "figures") status = figures(options);
        else if (command == "show") status = show(options);
    }
    if (status == 2) std::cerr << kUsage;
    return status;
}
