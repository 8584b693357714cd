// Windows implementation of the platform services.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DynLib.h"
#include "EasyReg.h"
#include "NativePath.h"
#include "Platform.h"
#include "vln_version.h"

namespace vln {
namespace {

// The path without final separators, except at a drive root ("C:\").
std::string withoutFinalSlash(std::string s) {
    while (s.size() > 1 && (s.back() == '\\' || s.back() == '/')) {
        if (s.size() == 3 && s[1] == ':') break;
        s.pop_back();
    }
    return s;
}

std::string modulePath() {
    std::vector<char> buf(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) return std::string(buf.data(), n);
        if (buf.size() >= 32768) return {};
        buf.resize(buf.size() * 2);
    }
}

// Seconds since 1970 (UTC) as local time, with the time-zone rules of that day.
bool localSystemTime(int64_t iUnixTime, SYSTEMTIME& stLocal) {
    constexpr int64_t kEpochDiff = 11644473600LL;  // seconds from 1601 to 1970
    constexpr int64_t kMaxSeconds = 0x7FFFFFFFFFFFFFFFLL / 10000000LL - kEpochDiff;
    if (iUnixTime < -kEpochDiff || iUnixTime > kMaxSeconds) return false;
    const uint64_t uTicks = static_cast<uint64_t>(iUnixTime + kEpochDiff) * 10000000ULL;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(uTicks & 0xFFFFFFFFULL);
    ft.dwHighDateTime = static_cast<DWORD>(uTicks >> 32);
    SYSTEMTIME stUtc;
    if (!FileTimeToSystemTime(&ft, &stUtc)) return false;
    return SystemTimeToTzSpecificLocalTime(nullptr, &stUtc, &stLocal) != 0;
}

class WinPlatform : public IPlatform {
public:
    explicit WinPlatform(std::string sHome) : m_sHome(std::move(sHome)) {}

    RegValue regValueGet(RegRoot eRoot, const std::string& sKey, const std::string& sValue) override {
        return vln::regValueGet(eRoot, sKey, sValue);  // the free function, not this member
    }

    int16_t shellOpen(const std::string& sTarget, const std::string& sParams) override {
        return systemShellOpen(sTarget, sParams);
    }

    // A buffer one longer than the path, all NUL; the answer is its text up to
    // the first NUL. A short form that does not fit gives "" even if the
    // system wrote part of it.
    std::string shortPath(const std::string& sPath) override {
        if (!pathTextUsable(sPath)) return {};
        std::vector<char> buf(sPath.size() + 1, '\0');
        const DWORD n = GetShortPathNameA(sPath.c_str(), buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0 || n >= buf.size()) return {};
        return std::string(buf.data());
    }

    std::string programFolder() override {
        if (!m_sHome.empty()) return withoutFinalSlash(m_sHome);
        const std::string sExe = modulePath();
        const size_t iSlash = sExe.find_last_of("\\/");
        if (iSlash == std::string::npos) return {};
        return withoutFinalSlash(sExe.substr(0, iSlash + 1));
    }

    // The program's own version resource: FILEVERSION major,minor,revision,0.
    // Without a resource, the numbers the program was built with.
    Version version() override {
        const Version built{VLN_VERSION_MAJOR, VLN_VERSION_MINOR, VLN_VERSION_REVISION};
        const std::string sExe = modulePath();
        if (sExe.empty()) return built;
        DWORD dwIgnored = 0;
        const DWORD dwSize = GetFileVersionInfoSizeA(sExe.c_str(), &dwIgnored);
        if (dwSize == 0) return built;
        std::vector<char> data(dwSize);
        if (!GetFileVersionInfoA(sExe.c_str(), 0, dwSize, data.data())) return built;
        VS_FIXEDFILEINFO* pInfo = nullptr;
        UINT uLen = 0;
        if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&pInfo), &uLen) || !pInfo ||
            uLen < sizeof(VS_FIXEDFILEINFO)) {
            return built;
        }
        return {static_cast<int>(HIWORD(pInfo->dwFileVersionMS)), static_cast<int>(LOWORD(pInfo->dwFileVersionMS)),
                static_cast<int>(HIWORD(pInfo->dwFileVersionLS))};
    }

    std::string dateTimeText(int64_t iUnixTime) override {
        SYSTEMTIME st;
        if (!localSystemTime(iUnixTime, st)) return {};
        char szDate[128] = {};
        char szTime[128] = {};
        if (!GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, szDate, sizeof szDate)) return {};
        if (!GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, szTime, sizeof szTime)) return {};
        return std::string(szDate) + " " + szTime;
    }

    std::string groupingSeparator() override {
        char sz[16] = {};
        // An empty separator is the user's own choice; only a failure gives ",".
        if (!GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, sz, sizeof sz)) return ",";
        return sz;
    }

    std::string textFromUtf8(const std::string& sUtf8) override {
        if (sUtf8.empty()) return {};
        const int n = static_cast<int>(sUtf8.size());
        const int iWide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, sUtf8.data(), n, nullptr, 0);
        if (iWide <= 0) return {};
        std::vector<wchar_t> wide(static_cast<size_t>(iWide));
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, sUtf8.data(), n, wide.data(), iWide);
        // No stand-in character: a text the code page cannot hold is refused.
        BOOL bLost = FALSE;
        const int iBytes =
            WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), iWide, nullptr, 0, nullptr, &bLost);
        if (iBytes <= 0 || bLost) return {};
        std::string s(static_cast<size_t>(iBytes), '\0');
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), iWide, s.data(), iBytes, nullptr, nullptr);
        return s;
    }

private:
    std::string m_sHome;
};

}  // namespace

int16_t systemShellOpen(const std::string& sTarget, const std::string& sParams) {
    // A target the system would cut at a NUL names another file.
    if (!pathTextUsable(sTarget)) return static_cast<int16_t>(SE_ERR_FNF);
    // The shell's library is loaded with the first start of a program or
    // document: the window shows sooner without it.
    using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
    static DynLib shell;
    static const auto pShellExecute =
        shell.open("shell32.dll") ? shell.symbolAs<ShellExecuteFn>("ShellExecuteA") : nullptr;
    if (!pShellExecute) return static_cast<int16_t>(SE_ERR_NOASSOC);
    HINSTANCE h = pShellExecute(nullptr, nullptr, sTarget.c_str(), sParams.c_str(), nullptr, SW_SHOWNORMAL);
    return static_cast<int16_t>(reinterpret_cast<intptr_t>(h));
}

std::string executableFolder() {
    const std::string sModule = modulePath();
    const size_t i = sModule.find_last_of("\\/");
    return i == std::string::npos ? std::string() : withoutFinalSlash(sModule.substr(0, i + 1));
}

std::unique_ptr<IPlatform> makeSystemPlatform(const std::string& sHome) { return std::make_unique<WinPlatform>(sHome); }

}  // namespace vln
