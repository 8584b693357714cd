// Reading registry values: the Windows registry through its 8-bit interface,
// or, on Linux, the registry file of the Wine prefix that the game lives in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform.h"

namespace vln {

// Status codes of regValueQuery besides 0 (read) and the platform's own codes.
inline constexpr int32_t kRegTypeUnsupported = -1;  // neither a string nor a 32-bit number
inline constexpr int32_t kRegFileNotFound = 2;      // ERROR_FILE_NOT_FOUND: no such value
inline constexpr int32_t kRegInvalidHandle = 6;     // ERROR_INVALID_HANDLE: the key is not open
inline constexpr int32_t kRegMoreData = 234;        // ERROR_MORE_DATA: the value is larger than its type

// Which view of the registry a key is opened in. The game's installer is a
// 32-bit program, so on 64-bit Windows its keys stand in the 32-bit view
// (under Software\Wow6432Node).
enum class RegView { Default, Wow32 };

// An open key, opened for reading only; closed when the object goes. On
// Windows a registry handle; on Linux the values of one key of a Wine
// registry file, read when the key is opened.
class RegKey {
public:
    struct Impl;

    RegKey();
    explicit RegKey(std::unique_ptr<Impl> p);
    ~RegKey();
    RegKey(RegKey&&) noexcept;
    RegKey& operator=(RegKey&&) noexcept;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    bool isOpen() const { return m_p != nullptr; }
    const Impl* impl() const { return m_p.get(); }

private:
    std::unique_ptr<Impl> m_p;
};

// Opens a key path ("SOFTWARE\Unreal Technology\...") under a root key for
// reading. A key that is missing or refused gives a key that is not open.
RegKey regKeyOpen(RegRoot eRoot, const std::string& sKey, RegView eView = RegView::Default);

// Reads one value of an open key into value. Returns 0 when it was read, the
// platform's error code when a query failed (value untouched, except that a
// string whose data could not be read sets it to nothing), and -1 when the
// value is neither a string nor a 32-bit number (value untouched).
int32_t regValueQuery(const RegKey& key, const std::string& sValue, RegValue& value);

// Opens the key, reads one value and closes the key: a text, a 32-bit number,
// or nothing when the key or value is missing, refused or of another type. The
// 32-bit view is read first, then the default view. On Linux a text that is a
// Windows path ("C:\UT2003") comes back as the Linux path it stands for, and
// as nothing when no drive of the prefix covers it.
RegValue regValueGet(RegRoot eRoot, const std::string& sKey, const std::string& sValue);

}  // namespace vln
