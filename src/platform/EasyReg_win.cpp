// Registry values on Windows, through the 8-bit registry interface.
#include <windows.h>

#include <algorithm>

#include "EasyReg.h"

namespace vln {

struct RegKey::Impl {
    HKEY hKey = nullptr;
    explicit Impl(HKEY h) : hKey(h) {}
    ~Impl() { RegCloseKey(hKey); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
};

RegKey::RegKey() = default;
RegKey::RegKey(std::unique_ptr<Impl> p) : m_p(std::move(p)) {}
RegKey::~RegKey() = default;
RegKey::RegKey(RegKey&&) noexcept = default;
RegKey& RegKey::operator=(RegKey&&) noexcept = default;

RegKey regKeyOpen(RegRoot eRoot, const std::string& sKey, RegView eView) {
    HKEY hRoot = eRoot == RegRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    // Reading needs no more than the right to query values; a standard account
    // is refused keys of the machine opened with wider rights.
    REGSAM sam = KEY_QUERY_VALUE;
    if (eView == RegView::Wow32) sam |= KEY_WOW64_32KEY;
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(hRoot, sKey.c_str(), 0, sam, &hKey) != ERROR_SUCCESS) return {};
    return RegKey(std::make_unique<RegKey::Impl>(hKey));
}

int32_t regValueQuery(const RegKey& key, const std::string& sValue, RegValue& value) {
    if (!key.isOpen()) return kRegInvalidHandle;
    HKEY hKey = key.impl()->hKey;
    DWORD dwType = 0;
    DWORD cbSize = 0;
    LONG lStatus = RegQueryValueExA(hKey, sValue.c_str(), nullptr, &dwType, nullptr, &cbSize);
    if (lStatus != ERROR_SUCCESS) return lStatus;

    switch (dwType) {
        case REG_SZ: {
            std::string sBuf(cbSize, '\0');
            DWORD cbRead = cbSize;
            char cEmpty = 0;
            lStatus = RegQueryValueExA(hKey, sValue.c_str(), nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(cbSize ? sBuf.data() : &cEmpty), &cbRead);
            if (lStatus != ERROR_SUCCESS) {
                value = std::monostate{};
                return lStatus;
            }
            // The data normally ends in a NUL; it need not, and the first
            // query may report more bytes than the 8-bit text takes. The text
            // is what was read, up to its first NUL.
            sBuf.resize(std::min(cbRead, cbSize));
            sBuf.resize(std::min(sBuf.find('\0'), sBuf.size()));
            value = std::move(sBuf);
            return 0;
        }
        case REG_DWORD: {
            DWORD dw = 0;
            DWORD cb = sizeof dw;
            lStatus = RegQueryValueExA(hKey, sValue.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&dw), &cb);
            if (lStatus == ERROR_SUCCESS) value = static_cast<uint32_t>(dw);
            return lStatus;
        }
        default:
            return kRegTypeUnsupported;
    }
}

RegValue regValueGet(RegRoot eRoot, const std::string& sKey, const std::string& sValue) {
    // The game's installer is a 32-bit program: its keys stand in the 32-bit
    // view, which a 64-bit program must ask for. The default view follows for
    // keys written otherwise.
    RegValue value;
    for (RegView eView : {RegView::Wow32, RegView::Default}) {
        RegKey key = regKeyOpen(eRoot, sKey, eView);
        if (!key.isOpen()) continue;
        regValueQuery(key, sValue, value);
        if (!std::holds_alternative<std::monostate>(value)) break;
    }
    return value;
}

}  // namespace vln
