// The registry writer: one key, opened (or created) for writing, closed when the object goes.
#pragma once

#include "utility/string.h"

#include <cstdint>

namespace Mosskit400 {

class Registry {
public:
    // Opens root\parentPath + keyName for writing; with `create`, creates it when missing.
    // `parentPath` ends with a backslash. Whether the key could be opened shows in isOpen() and
    // in the results of WriteValue; the constructor reports nothing.
    Registry(const SWCharStringCI& keyName, const SWCharStringCI& parentPath, HKEY root, bool create);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    bool isOpen() const noexcept { return key_ != nullptr; }

    // REG_DWORD.
    bool WriteValue(const WCHAR* name, std::uint32_t value) noexcept;
    // REG_SZ, stored with its NUL.
    bool WriteValue(const WCHAR* name, const SWCharString& value) noexcept;

private:
    HKEY key_ = nullptr;
};

}  // namespace Mosskit400
