#include "utility/path.h"

namespace Mosskit400 {

void SplitPathEx(const SWCharString& path, SWCharString& directory, SWCharString& base,
                 SWCharString& extension, WCHAR separator) {
    const WCHAR* begin = path.begin();
    const WCHAR* end = path.end();
    const WCHAR* name = begin;
    for (const WCHAR* p = begin; p != end; ++p)
        if (*p == separator) name = p + 1;
    const WCHAR* dot = end;
    for (const WCHAR* p = name; p != end; ++p)
        if (*p == WIDE('.')) dot = p;
    // Build all three before assigning any, so that a failure leaves the outputs as they were.
    SWCharString d(begin, static_cast<std::size_t>(name - begin), 0);
    SWCharString b(name, static_cast<std::size_t>(dot - name), 0);
    SWCharString e(dot, static_cast<std::size_t>(end - dot), 0);
    directory = std::move(d);
    base = std::move(b);
    extension = std::move(e);
}

}  // namespace Mosskit400
