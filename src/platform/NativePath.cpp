#include "NativePath.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>

#include <algorithm>

#include "FolderIndex.h"
#endif

namespace vln {

#ifndef _WIN32
namespace {

bool entryExists(const std::string& sPath) {
    struct stat st;
    return lstat(sPath.c_str(), &st) == 0;
}

}  // namespace
#endif

bool pathTextUsable(const std::string& sPath) {
    for (char c : sPath) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

std::string nativePath(const std::string& sPath) {
    // The system would cut the text at a NUL and act on another file; no file
    // of the program's has a control byte in its path.
    if (!pathTextUsable(sPath)) return {};
#ifdef _WIN32
    return sPath;
#else
    std::string s = sPath;
    std::replace(s.begin(), s.end(), '\\', '/');

    // Walk the parts from the left. sOut is the resolved text so far; each
    // part is looked up in the folder that sOut names.
    std::string sOut;
    sOut.reserve(s.size());
    size_t iPos = 0;
    bool bResolving = true;
    while (iPos <= s.size()) {
        const size_t iEnd = std::min(s.find('/', iPos), s.size());
        const std::string sPart = s.substr(iPos, iEnd - iPos);
        if (bResolving && !sPart.empty() && sPart != "." && sPart != "..") {
            const std::string sDir = sOut;  // "" (current folder), "/", or ".../"
            if (!entryExists(sDir + sPart)) {
                const std::string sFound = FolderIndex::firstNoCase(sDir.empty() ? "." : sDir, sPart);
                if (sFound.empty()) {
                    // Missing in every case: keep it and everything after it as written.
                    bResolving = false;
                    sOut += sPart;
                } else {
                    sOut += sFound;
                }
            } else {
                sOut += sPart;
            }
        } else {
            sOut += sPart;
        }
        if (iEnd == s.size()) break;
        sOut += '/';
        iPos = iEnd + 1;
    }
    return sOut;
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

std::filesystem::path fsPath(const std::string& sPath) {
#ifdef _WIN32
    if (sPath.empty() || !pathTextUsable(sPath)) return {};
    const int iLen = MultiByteToWideChar(CP_ACP, 0, sPath.data(), static_cast<int>(sPath.size()), nullptr, 0);
    if (iLen <= 0) return {};
    std::wstring w(static_cast<size_t>(iLen), L'\0');
    MultiByteToWideChar(CP_ACP, 0, sPath.data(), static_cast<int>(sPath.size()), w.data(), iLen);
    return std::filesystem::path(w);
#else
    return std::filesystem::path(nativePath(sPath));
#endif
}

std::filesystem::path fsPathAsIs(const std::string& sPath) {
#ifdef _WIN32
    return fsPath(sPath);  // nativePath changes nothing on Windows
#else
    if (!pathTextUsable(sPath)) return {};
    return std::filesystem::path(sPath);
#endif
}

std::string fsString(const std::filesystem::path& p) {
#ifdef _WIN32
    const std::wstring& w = p.native();
    if (w.empty()) return {};
    const int iLen = WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    if (iLen <= 0) return {};
    std::string s(static_cast<size_t>(iLen), '\0');
    WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), s.data(), iLen, nullptr, nullptr);
    return s;
#else
    return p.string();
#endif
}

}  // namespace vln
