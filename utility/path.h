// Path splitting.
#pragma once

#include "utility/string.h"

namespace Mosskit400 {

// Splits `path` at its last `separator` and at the last '.' after it:
//   directory  everything up to and including the last separator (empty when there is none),
//   base       the name after it, up to its last '.',
//   extension  that '.' and the rest of the name (empty when the name has no '.').
// "C:\Program Files\Host\host.exe" gives "C:\Program Files\Host\", "host" and ".exe";
// ".profile" gives "", "" and ".profile", as a name that is only an extension.
void SplitPathEx(const SWCharString& path, SWCharString& directory, SWCharString& base,
                 SWCharString& extension, WCHAR separator);

}  // namespace Mosskit400
