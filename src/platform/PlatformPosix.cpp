// POSIX implementation of the platform services.
#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include "EasyReg.h"
#include "NativePath.h"
#include "Platform.h"
#include "PosixLaunch.h"
#include "WinePrefix.h"
#include "vln_version.h"

namespace vln {
namespace {

// The path without final "/" separators, except for the root itself.
std::string withoutFinalSlash(std::string s) {
    while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
    return s;
}

std::string homeFolder() {
    const char* szHome = std::getenv("HOME");
    if (szHome && *szHome) return szHome;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

// $XDG_CONFIG_HOME/vorlane, or ~/.config/vorlane; a relative XDG_CONFIG_HOME
// is ignored, as the desktop conventions ask.
std::string userFolder() {
    const char* szXdg = std::getenv("XDG_CONFIG_HOME");
    std::string sBase = (szXdg && szXdg[0] == '/') ? std::string(szXdg) : homeFolder() + "/.config";
    return withoutFinalSlash(sBase) + "/vorlane";
}

// A locale of the user's settings for one category, or the "C" locale when the
// environment names none that exists. Nothing global changes.
class UserLocale {
public:
    explicit UserLocale(int iMask) {
        m_loc = newlocale(iMask, "", static_cast<locale_t>(0));
        if (m_loc == static_cast<locale_t>(0)) m_loc = newlocale(iMask, "C", static_cast<locale_t>(0));
    }
    ~UserLocale() {
        if (m_loc != static_cast<locale_t>(0)) freelocale(m_loc);
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;
    locale_t get() const { return m_loc; }

private:
    locale_t m_loc;
};

class PosixPlatform : public IPlatform {
public:
    explicit PosixPlatform(std::string sHome) : m_sHome(std::move(sHome)) {}

    RegValue regValueGet(RegRoot eRoot, const std::string& sKey, const std::string& sValue) override {
        return vln::regValueGet(eRoot, sKey, sValue);  // the free function, not this member
    }

    int16_t shellOpen(const std::string& sTarget, const std::string& sParams) override {
        return systemShellOpen(sTarget, sParams);
    }

    // Linux has no 8.3 names: an existing path is its own short form.
    std::string shortPath(const std::string& sPath) override {
        if (sPath.empty()) return {};
        const std::string sNative = nativePath(sPath);
        struct stat st;
        return stat(sNative.c_str(), &st) == 0 ? sNative : std::string();
    }

    std::string programFolder() override {
        if (!m_sHome.empty()) return withoutFinalSlash(m_sHome);
        // Portable use: the executable's own folder, when it may be written
        // and is not an installed program's bin/ folder (recognised by the
        // demo reader installed beside it, in ../lib/vorlane/), which must
        // never receive settings, even when root runs the program.
        const std::string sExe = executableFolder();
        struct stat st;
        const bool bInstalled = !sExe.empty() && stat((sExe + "/../lib/vorlane").c_str(), &st) == 0;
        if (!sExe.empty() && !bInstalled && access(sExe.c_str(), W_OK) == 0) return sExe;
        const std::string sUser = userFolder();
        std::error_code ec;
        std::filesystem::create_directories(sUser, ec);
        return sUser;
    }

    Version version() override { return {VLN_VERSION_MAJOR, VLN_VERSION_MINOR, VLN_VERSION_REVISION}; }

    std::string dateTimeText(int64_t iUnixTime) override {
        const time_t t = static_cast<time_t>(iUnixTime);
        struct tm tmLocal;
        if (localtime_r(&t, &tmLocal) == nullptr) return {};
        // Made once: a list of tips asks for many dates.
        if (!m_timeLocale) m_timeLocale.emplace(LC_TIME_MASK);
        const UserLocale& loc = *m_timeLocale;
        char buf[256];
        size_t n = 0;
        // The locale's own date and time forms; how many digits of the year
        // the date shows is the locale's choice.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-y2k"
        if (loc.get() != static_cast<locale_t>(0))
            n = strftime_l(buf, sizeof buf, "%x %X", &tmLocal, loc.get());
        else
            n = strftime(buf, sizeof buf, "%x %X", &tmLocal);
#pragma GCC diagnostic pop
        return std::string(buf, n);
    }

    std::string groupingSeparator() override {
        if (!m_numericLocale) m_numericLocale.emplace(LC_NUMERIC_MASK);
        const UserLocale& loc = *m_numericLocale;
        const char* sz = loc.get() != static_cast<locale_t>(0) ? nl_langinfo_l(THOUSEP, loc.get()) : "";
        return (sz && *sz) ? std::string(sz) : std::string(",");
    }

    // The native version's installer puts the full game and the demo here.
    std::vector<std::string> nativeGameFolders() override {
        return {"/usr/local/games/ut2003", "/usr/local/games/ut2003_demo"};
    }

    std::string winePrefix() override {
        const char* sz = std::getenv("WINEPREFIX");
        return (sz && *sz) ? winePrefixPath() : std::string();
    }

    void winePrefixUse(const std::string& sPrefix) override {
        const char* sz = std::getenv("WINEPREFIX");
        if (sPrefix.empty() || (sz && *sz)) return;
        setenv("WINEPREFIX", sPrefix.c_str(), 1);
    }

private:
    std::string m_sHome;
    // The user's locale for dates and for numbers, made when first asked for.
    std::optional<UserLocale> m_timeLocale;
    std::optional<UserLocale> m_numericLocale;
};

}  // namespace

int16_t systemShellOpen(const std::string& sTarget, const std::string& sParams) {
    return launchStart(launchPlan(sTarget, sParams, winePrefixPath()));
}

std::string executableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return withoutFinalSlash(exe.parent_path().string());
}

std::unique_ptr<IPlatform> makeSystemPlatform(const std::string& sHome) {
    return std::make_unique<PosixPlatform>(sHome);
}

}  // namespace vln
