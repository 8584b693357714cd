/*
 * Converts between the program's 8-bit path texts and the form the operating system takes; fsPath
 * builds on nativePath.
 */
#include "NativePath.h"

#include <algorithm>

namespace vln {

std::string nativePath(const std::string& sPath) {
#ifdef _WIN32
    return sPath;
#else
    std::string s = sPath;
    // "System\User.ini" becomes "System/User.ini"; otherwise the backslash would be an ordinary
    // name character on POSIX.
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;  // TODO(platform): match parts without regard to case
#endif
}

bool endsWithSeparator(const std::string& sPath) {
    if (sPath.empty()) return false;
#ifdef _WIN32
    return sPath.back() == '\\';
#else
    return sPath.back() == '\\' || sPath.back() == '/';
#endif
}

std::filesystem::path fsPath(const std::string& sPath) { return std::filesystem::path(nativePath(sPath)); }

std::string fsString(const std::filesystem::path& p) { return p.string(); }

}  // namespace vln
