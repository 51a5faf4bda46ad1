// The parameter-line parser.
//
// A parameter line is read like a command line. Tokens are separated by blanks (space or tab).
// A double quote starts or ends a quoted part of a token; the quotes themselves are dropped, so
// "C:\Program Files\Host\host.exe" is one token and "" is an empty one. Backslashes are literal.
//
// The first token is the program name. Every later token that begins with an unquoted '-' followed
// by a unit that is neither a blank nor a quote is an option; its name is the rest of the token.
// The token after an option is its value, unless that token is itself an option or the line ends
// there: then the option is present with an empty value. Other tokens are ignored. When an option
// is given more than once, the last one counts. Option names are matched exactly, case included.
//
// The parser copies what it needs and keeps no hold on the line it was given.
#pragma once

#include "utility/string.h"

#include <vector>

namespace Mosskit400 {

class CParamLineArgs {
public:
    explicit CParamLineArgs(const SWCharString& line);

    // True when the option `name` is present; its value (maybe empty) is then in `value`,
    // which is otherwise left alone.
    bool Lookup(const WCHAR* name, SWCharString& value) const;
    const SWCharString& getProgramName() const noexcept { return programName_; }

private:
    struct Option {
        SWCharString name;
        SWCharString value;
    };
    SWCharString programName_;
    std::vector<Option> options_;
};

}  // namespace Mosskit400
