/*
 * Holds one key handle from constructor to destructor. A failed open leaves it null, and both
 * WriteValue overloads then return false without calling the system.
 */
#include "utility/registry.h"

namespace Mosskit400 {

Registry::Registry(const SWCharStringCI& keyName, const SWCharStringCI& parentPath, HKEY root, bool create) {
    // Nothing is put between the parts: "Soft" and "Key" would name "SoftKey".
    SWCharString path = static_cast<const SWCharString&>(parentPath) + static_cast<const SWCharString&>(keyName);
    HKEY key = nullptr;
    LONG status = create ? RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_SET_VALUE, nullptr, &key, nullptr)
                         : RegOpenKeyExW(root, path.c_str(), 0, KEY_SET_VALUE, &key);
    key_ = status == ERROR_SUCCESS ? key : nullptr;
}

Registry::~Registry() {
    if (key_ != nullptr) RegCloseKey(key_);
}

bool Registry::WriteValue(const WCHAR* name, std::uint32_t value) noexcept {
    if (key_ == nullptr) return false;
    DWORD data = value;
    return RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) ==
           ERROR_SUCCESS;
}

bool Registry::WriteValue(const WCHAR* name, const SWCharString& value) noexcept {
    if (key_ == nullptr) return false;
    // The size is in bytes and counts the NUL: with two-byte units, "abc" gives (3 + 1) * 2 = 8.
    DWORD bytes = static_cast<DWORD>(value.getNBytesForWChar());
    return RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes) ==
           ERROR_SUCCESS;
}

}  // namespace Mosskit400
