#include "WinePrefix.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "AsciiText.h"

namespace fs = std::filesystem;

namespace vln {
namespace {

bool isSep(char c) { return c == '\\' || c == '/'; }

bool isDriveLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The folder that a drive link of the prefix points to, resolved; empty when
// the prefix has no such drive.
fs::path driveTarget(const std::string& sPrefix, char cDrive) {
    const fs::path dosdevices = fs::path(sPrefix) / "dosdevices";
    const std::string sLower{asciiLower(cDrive), ':'};
    std::string sUpper = sLower;
    sUpper[0] = static_cast<char>(sLower[0] - 'a' + 'A');
    for (const auto& sName : {sLower, sUpper}) {
        std::error_code ec;
        fs::path target = fs::canonical(dosdevices / sName, ec);
        if (!ec && fs::is_directory(target, ec)) return target;
    }
    return {};
}

// The parts of a path between its separators, without "." and with ".."
// taking back the part before it, but never climbing above the first part.
std::vector<std::string> normalParts(const std::string& sPath) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < sPath.size()) {
        while (i < sPath.size() && isSep(sPath[i])) ++i;
        size_t j = i;
        while (j < sPath.size() && !isSep(sPath[j])) ++j;
        std::string sPart = sPath.substr(i, j - i);
        if (sPart == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!sPart.empty() && sPart != ".") {
            parts.push_back(std::move(sPart));
        }
        i = j;
    }
    return parts;
}

}  // namespace

std::string winePrefixPath() {
    std::string sPrefix;
    if (const char* sz = std::getenv("WINEPREFIX"); sz && *sz) {
        sPrefix = sz;
    } else {
        const char* szHome = std::getenv("HOME");
        if (!szHome || !*szHome) return {};
        std::string sHome = szHome;
        while (sHome.size() > 1 && sHome.back() == '/') sHome.pop_back();
        sPrefix = (sHome == "/" ? "" : sHome) + "/.wine";
    }
    while (sPrefix.size() > 1 && sPrefix.back() == '/') sPrefix.pop_back();
    return sPrefix;
}

std::string wineToLinuxPath(const std::string& sPrefix, const std::string& sWinPath) {
    // Only absolute drive paths can be mapped: "X:" or "X:\...".
    if (sPrefix.empty() || sWinPath.size() < 2 || !isDriveLetter(sWinPath[0]) || sWinPath[1] != ':') return {};
    if (sWinPath.size() > 2 && !isSep(sWinPath[2])) return {};  // "C:dir" is relative to a drive's current folder
    const fs::path root = driveTarget(sPrefix, sWinPath[0]);
    if (root.empty()) return {};

    std::string sOut = root.string();
    for (const auto& sPart : normalParts(sWinPath.substr(2))) {
        if (sOut.back() != '/') sOut += '/';
        sOut += sPart;
    }
    if (isSep(sWinPath.back()) && sOut.back() != '/') sOut += '/';
    return sOut;
}

std::string linuxToWinePath(const std::string& sPrefix, const std::string& sLinuxPath) {
    if (sLinuxPath.empty() || sLinuxPath[0] != '/') return sLinuxPath;
    std::error_code ec;
    // Resolve what exists of the path, so that it compares with the resolved
    // drive targets; a file about to be created need not exist.
    fs::path path = fs::weakly_canonical(fs::path(sLinuxPath), ec);
    if (ec) path = fs::path(sLinuxPath).lexically_normal();
    const std::string sPath = path.string();

    char cBest = 0;
    size_t iBestLen = 0;
    bool bFound = false;
    if (!sPrefix.empty()) {
        for (char c = 'a'; c <= 'z'; ++c) {
            const fs::path target = driveTarget(sPrefix, c);
            if (target.empty()) continue;
            std::string sRoot = target.string();
            if (sRoot.size() > 1 && sRoot.back() == '/') sRoot.pop_back();
            const bool bCovers = sRoot == "/" ? true
                                              : sPath.compare(0, sRoot.size(), sRoot) == 0 &&
                                                    (sPath.size() == sRoot.size() || sPath[sRoot.size()] == '/');
            const size_t iLen = sRoot == "/" ? 0 : sRoot.size();
            if (bCovers && (!bFound || iLen > iBestLen)) {
                bFound = true;
                cBest = c;
                iBestLen = iLen;
            }
        }
    }

    std::string sRest = bFound ? sPath.substr(iBestLen) : sPath;
    for (char& c : sRest) {
        if (c == '/') c = '\\';
    }
    if (sRest.empty()) sRest.push_back('\\');
    std::string sOut(1, bFound ? static_cast<char>(cBest - 'a' + 'A') : 'Z');
    sOut += ':';
    sOut += sRest;
    return sOut;
}

}  // namespace vln
