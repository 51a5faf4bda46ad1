#include "utility/param_line.h"

namespace Mosskit400 {
namespace {

bool isBlank(WCHAR c) { return c == WIDE(' ') || c == WIDE('\t'); }

struct Token {
    SWCharString text;
    bool isOption = false;
};

// Reads the token that starts at `p` (not a blank, not the end) and moves `p` past it.
Token readToken(const WCHAR*& p, const WCHAR* end) {
    Token t;
    bool quoted = false;
    t.isOption = *p == WIDE('-') && p + 1 != end && !isBlank(p[1]) && p[1] != WIDE('"');
    // First pass: the token's end and its length without quotes, so that it is built with one
    // allocation (and an empty one, such as "", with none).
    std::size_t length = 0;
    const WCHAR* q = p;
    for (; q != end && (quoted || !isBlank(*q)); ++q) {
        if (*q == WIDE('"')) quoted = !quoted;
        else ++length;
    }
    if (length != 0) {
        t.text = SWCharString(nullptr, 0, length);
        WCHAR* out = t.text.beginWrite();
        for (const WCHAR* r = p; r != q; ++r)
            if (*r != WIDE('"')) *out++ = *r;
        t.text.setLength(length);
    }
    p = q;
    return t;
}

}  // namespace

CParamLineArgs::CParamLineArgs(const SWCharString& line) {
    const WCHAR* p = line.begin();
    const WCHAR* end = line.end();
    std::vector<Token> tokens;
    for (;;) {
        while (p != end && isBlank(*p)) ++p;
        if (p == end) break;
        tokens.push_back(readToken(p, end));
    }
    if (tokens.empty()) return;
    programName_ = tokens[0].text;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        if (!tokens[i].isOption) continue;
        Option o;
        const SWCharString& t = tokens[i].text;
        o.name = SWCharString(t.c_str() + 1, t.getNChars() - 1, 0);  // without the '-'
        if (i + 1 < tokens.size() && !tokens[i + 1].isOption) o.value = tokens[++i].text;
        options_.push_back(std::move(o));
    }
}

bool CParamLineArgs::Lookup(const WCHAR* name, SWCharString& value) const {
    for (auto o = options_.rbegin(); o != options_.rend(); ++o) {
        if (o->name.equals(name)) {
            value = o->value;
            return true;
        }
    }
    return false;
}

}  // namespace Mosskit400
