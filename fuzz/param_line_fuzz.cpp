// The parameter-line parser against a reference tokenizer written from its documented grammar:
// blanks (space, tab) separate tokens outside quotes; a double quote toggles quoting and is
// dropped; the first token is the program name; a later token that starts with an unquoted '-'
// followed by a unit that is neither a blank nor a quote is an option, whose value is the next
// token unless that is an option too; the last of repeated options counts.
#include "fuzz_input.h"
#include "utility/param_line.h"

#include <cstdlib>
#include <vector>

using Mosskit400::SWCharString;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

struct Token {
    std::u16string text;
    bool option;
};

std::vector<Token> tokens(const std::u16string& line) {
    std::vector<Token> out;
    std::size_t i = 0;
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    while (true) {
        while (i < line.size() && blank(line[i])) ++i;
        if (i == line.size()) break;
        Token t{u"", line[i] == u'-' && i + 1 < line.size() && !blank(line[i + 1]) && line[i + 1] != u'"'};
        bool quoted = false;
        for (; i < line.size() && (quoted || !blank(line[i])); ++i) {
            if (line[i] == u'"') quoted = !quoted;
            else t.text += line[i];
        }
        out.push_back(t);
    }
    return out;
}

std::u16string text(const SWCharString& s) { return std::u16string(s.c_str(), s.getNChars()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string line = fuzzing::units(data, size, u"  \t\"\"--ab\\.x");
    const Mosskit400::CParamLineArgs args{SWCharString(line.c_str())};

    const std::vector<Token> t = tokens(line);
    check(text(args.getProgramName()) == (t.empty() ? u"" : t[0].text));

    // Every option name the line gives, and a few it may not, looked up in both.
    std::vector<std::u16string> names = {u"a", u"b", u"ab", u"x", u"sourcename", u"-"};
    for (std::size_t i = 1; i < t.size(); ++i)
        if (t[i].option) names.push_back(t[i].text.substr(1));
    for (const auto& name : names) {
        bool present = false;
        std::u16string value;
        for (std::size_t i = 1; i < t.size(); ++i) {
            if (!t[i].option) continue;
            const bool hasValue = i + 1 < t.size() && !t[i + 1].option;
            if (t[i].text.substr(1) == name) {
                present = true;
                value = hasValue ? t[i + 1].text : u"";
            }
            if (hasValue) ++i;
        }
        SWCharString got(u"untouched");
        check(args.Lookup(name.c_str(), got) == present);
        check(text(got) == (present ? value : u"untouched"));
    }
    return 0;
}
