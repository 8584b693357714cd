// Registry values on Linux, read from the registry files of the Wine prefix.
//
// A Wine registry file holds one block per key: a line "[Key\\Path] <time>"
// and then one line per value, "name"=data, where data is "text" (REG_SZ),
// str(N):"text" (a string of type N), dword:0000000a (REG_DWORD) or
// hex:..,.. / hex(N):..,.. (bytes of type 3 / N, wrapped with a final "\").
// Names and texts are escaped: \\, \", \n-style letters, \x followed by up to
// four hex digits, \ followed by up to three octal digits.
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "EasyReg.h"
#include "WinePrefix.h"

namespace vln {

namespace {

constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegDword = 4;

struct WineValue {
    std::u32string sName;  // folded for comparison
    uint32_t dwType = 0;
    std::u32string sText;  // data of a string written as text
    std::string bytes;     // data written as hex or dword (little-endian)
    bool bText = false;
};

}  // namespace

struct RegKey::Impl {
    std::vector<WineValue> values;
};

RegKey::RegKey() = default;
RegKey::RegKey(std::unique_ptr<Impl> p) : m_p(std::move(p)) {}
RegKey::~RegKey() = default;
RegKey::RegKey(RegKey&&) noexcept = default;
RegKey& RegKey::operator=(RegKey&&) noexcept = default;

namespace {

// Letters compare without regard to case: ASCII and the Latin-1 letters.
char32_t foldChar(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c - U'A' + U'a';
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    return c;
}

std::u32string fold(std::u32string s) {
    for (auto& c : s) c = foldChar(c);
    return s;
}

char32_t readUtf8(std::string_view s, size_t& i);

// A text of the program as code points. The program's texts are UTF-8 on
// Linux, as its file names are; a byte that starts no valid sequence stands
// for itself (Latin-1), so that older 8-bit texts still match.
std::u32string fromProgramText(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) out += readUtf8(s, i);
    return out;
}

// Registry text (UTF-16 code units, as \x escapes and hex(1) data give them,
// or code points read from UTF-8) as a text of the program: UTF-8, the
// locale's encoding on Linux, so that a folder named in the registry matches
// the folder on disk. A surrogate pair becomes its one character; a lone
// surrogate, which no file name holds, becomes "?". The text ends at its first
// NUL, where every 8-bit reader of it would stop.
std::string toProgramText(const std::u32string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c == 0) break;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            out += '?';
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One character of raw file text at s[i], read as UTF-8; a byte that starts
// no valid sequence stands for itself (Latin-1).
char32_t readUtf8(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    const size_t n = (b0 >= 0xC2 && b0 < 0xE0) ? 1 : (b0 >= 0xE0 && b0 < 0xF0) ? 2 : (b0 >= 0xF0 && b0 < 0xF5) ? 3 : 0;
    if (n == 0 || i + n >= s.size()) {
        ++i;
        return b0;
    }
    char32_t c = b0 & (0x3F >> n);
    for (size_t k = 1; k <= n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return b0;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += n + 1;
    return c;
}

// Reads an escaped text from s[i] up to the unescaped delimiter cEnd and
// leaves i after it. False when the text does not end.
bool readEscaped(std::string_view s, size_t& i, char cEnd, std::u32string& out) {
    out.clear();
    while (i < s.size()) {
        const char c = s[i];
        if (c == cEnd) {
            ++i;
            return true;
        }
        if (c != '\\') {
            out += readUtf8(s, i);
            continue;
        }
        if (++i >= s.size()) return false;
        const char e = s[i++];
        switch (e) {
            case 'a':
                out += U'\a';
                break;
            case 'b':
                out += U'\b';
                break;
            case 'e':
                out += char32_t{27};
                break;
            case 'f':
                out += U'\f';
                break;
            case 'n':
                out += U'\n';
                break;
            case 'r':
                out += U'\r';
                break;
            case 't':
                out += U'\t';
                break;
            case 'v':
                out += U'\v';
                break;
            case 'x': {
                char32_t v = 0;
                int n = 0;
                for (; n < 4 && i < s.size() && hexDigit(s[i]) >= 0; ++n, ++i)
                    v = v * 16 + static_cast<char32_t>(hexDigit(s[i]));
                out += n ? v : U'x';
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    char32_t v = static_cast<char32_t>(e - '0');
                    for (int n = 1; n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++n, ++i) {
                        v = v * 8 + static_cast<char32_t>(s[i] - '0');
                    }
                    out += v;
                } else {
                    out += static_cast<char32_t>(static_cast<unsigned char>(e));
                }
        }
    }
    return false;
}

// "hex:" bytes: two-digit hex numbers separated by commas and blanks.
bool readHexBytes(std::string_view s, std::string& bytes) {
    bytes.clear();
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == ',' || c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        int hi = hexDigit(c);
        int lo = i + 1 < s.size() ? hexDigit(s[i + 1]) : -1;
        if (hi < 0 || lo < 0) return false;
        bytes += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Parses the data of a value line (the text after "="). False for data that
// the registry would not load.
bool parseData(std::string_view s, WineValue& v) {
    std::u32string text;
    size_t i = 0;
    if (!s.empty() && s[0] == '"') {
        i = 1;
        if (!readEscaped(s, i, '"', text)) return false;
        v.dwType = kRegSz;
        v.sText = std::move(text);
        v.bText = true;
        return true;
    }
    auto typed = [&](std::string_view sTag, uint32_t dwDefault) -> bool {
        if (s.substr(0, sTag.size()) != sTag) return false;
        i = sTag.size();
        v.dwType = dwDefault;
        if (i < s.size() && s[i] == '(') {
            uint32_t t = 0;
            size_t j = i + 1;
            for (; j < s.size() && hexDigit(s[j]) >= 0 && j < i + 9; ++j)
                t = t * 16 + static_cast<uint32_t>(hexDigit(s[j]));
            if (j == i + 1 || j >= s.size() || s[j] != ')') return false;
            v.dwType = t;
            i = j + 1;
        }
        if (i >= s.size() || s[i] != ':') return false;
        ++i;
        return true;
    };
    if (typed("str", kRegSz)) {
        if (i >= s.size() || s[i] != '"') return false;
        ++i;
        if (!readEscaped(s, i, '"', text)) return false;
        v.sText = std::move(text);
        v.bText = true;
        return true;
    }
    if (s.substr(0, 6) == "dword:") {
        std::string_view sNum = s.substr(6);
        while (!sNum.empty() && (sNum.back() == ' ' || sNum.back() == '\t')) sNum.remove_suffix(1);
        if (sNum.empty() || sNum.size() > 8) return false;
        uint32_t d = 0;
        for (char c : sNum) {
            if (hexDigit(c) < 0) return false;
            d = d * 16 + static_cast<uint32_t>(hexDigit(c));
        }
        v.dwType = kRegDword;
        v.bytes = {static_cast<char>(d & 0xFF), static_cast<char>((d >> 8) & 0xFF), static_cast<char>((d >> 16) & 0xFF),
                   static_cast<char>(d >> 24)};
        return true;
    }
    if (typed("hex", 3)) return readHexBytes(s.substr(i), v.bytes);
    return false;
}

void trimLineEnd(std::string& s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
}

// The key path as the file writes it: single backslashes between names, no
// backslash at either end, folded for comparison.
std::u32string keyForCompare(std::u32string s) {
    while (!s.empty() && s.front() == U'\\') s.erase(s.begin());
    while (!s.empty() && s.back() == U'\\') s.pop_back();
    return fold(std::move(s));
}

RegKey readKey(const std::string& sFile, const std::u32string& sWanted) {
    std::ifstream f(sFile, std::ios::binary);
    if (!f) return {};
    auto impl = std::make_unique<RegKey::Impl>();
    bool bIn = false;
    bool bFound = false;
    std::string sLine;
    std::u32string sName;
    while (std::getline(f, sLine)) {
        trimLineEnd(sLine);
        // Long hex data goes on over lines that end in a backslash.
        while (!sLine.empty() && sLine.back() == '\\' && bIn) {
            sLine.pop_back();
            std::string sNext;
            if (!std::getline(f, sNext)) break;
            trimLineEnd(sNext);
            size_t k = sNext.find_first_not_of(" \t");
            sLine += k == std::string::npos ? std::string() : sNext.substr(k);
        }
        if (sLine.empty()) continue;
        if (sLine[0] == '[') {
            if (bFound) break;  // the key's block has ended
            size_t i = 1;
            bIn = readEscaped(sLine, i, ']', sName) && keyForCompare(sName) == sWanted;
            bFound = bIn;
            continue;
        }
        if (!bIn) continue;
        WineValue v;
        size_t i = 0;
        if (sLine[0] == '@') {
            i = 1;  // the key's default value, whose name is empty
        } else if (sLine[0] == '"') {
            i = 1;
            if (!readEscaped(sLine, i, '"', sName)) continue;
            v.sName = fold(sName);
        } else {
            continue;  // "#time=", "#class=" and other notes
        }
        if (i >= sLine.size() || sLine[i] != '=') continue;
        if (!parseData(std::string_view(sLine).substr(i + 1), v)) continue;
        bool bDup = false;
        for (const auto& w : impl->values) bDup = bDup || w.sName == v.sName;
        if (!bDup) impl->values.push_back(std::move(v));
    }
    if (!bFound) return {};
    return RegKey(std::move(impl));
}

// The path of a key in the 32-bit view: "Software\X" stands under
// "Software\Wow6432Node\X". Other keys are the same in both views.
std::string wow32Key(const std::string& sKey) {
    constexpr std::string_view kSoftware = "software\\";
    if (sKey.size() < kSoftware.size()) return sKey;
    for (size_t i = 0; i < kSoftware.size(); ++i) {
        if (static_cast<char>(foldChar(static_cast<unsigned char>(sKey[i]))) != kSoftware[i]) return sKey;
    }
    return sKey.substr(0, kSoftware.size()) + "Wow6432Node\\" + sKey.substr(kSoftware.size());
}

// True for "X:" and "X:\..." (a drive path of Windows).
bool isDrivePath(const std::string& s) {
    const bool bLetter = !s.empty() && ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'));
    return bLetter && s.size() >= 2 && s[1] == ':' && (s.size() == 2 || s[2] == '\\' || s[2] == '/');
}

}  // namespace

RegKey wineRegKeyOpen(const std::string& sPrefix, RegRoot eRoot, const std::string& sKey, RegView eView) {
    if (sPrefix.empty()) return {};
    const std::string sFile = sPrefix + (eRoot == RegRoot::LocalMachine ? "/system.reg" : "/user.reg");
    const std::string sPath = eView == RegView::Wow32 ? wow32Key(sKey) : sKey;
    return readKey(sFile, keyForCompare(fromProgramText(sPath)));
}

RegKey regKeyOpen(RegRoot eRoot, const std::string& sKey, RegView eView) {
    return wineRegKeyOpen(winePrefixPath(), eRoot, sKey, eView);
}

int32_t regValueQuery(const RegKey& key, const std::string& sValue, RegValue& value) {
    if (!key.isOpen()) return kRegInvalidHandle;
    const std::u32string sName = fold(fromProgramText(sValue));
    const WineValue* pv = nullptr;
    for (const auto& v : key.impl()->values) {
        if (v.sName == sName) {
            pv = &v;
            break;
        }
    }
    if (!pv) return kRegFileNotFound;

    if (pv->dwType == kRegSz) {
        if (pv->bText) {
            value = toProgramText(pv->sText);
        } else {
            // Written as bytes: the registry's own UTF-16 data.
            std::u32string s;
            for (size_t i = 0; i + 1 < pv->bytes.size(); i += 2) {
                s += static_cast<char32_t>(static_cast<unsigned char>(pv->bytes[i]) |
                                           (static_cast<unsigned char>(pv->bytes[i + 1]) << 8));
            }
            value = toProgramText(s);
        }
        return 0;
    }
    if (pv->dwType == kRegDword && !pv->bText) {
        if (pv->bytes.size() > 4) return kRegMoreData;
        uint32_t d = 0;
        for (size_t i = 0; i < pv->bytes.size(); ++i)
            d |= static_cast<uint32_t>(static_cast<unsigned char>(pv->bytes[i])) << (8 * i);
        value = d;
        return 0;
    }
    return kRegTypeUnsupported;
}

RegValue wineRegValueGet(const std::string& sPrefix, RegRoot eRoot, const std::string& sKey,
                         const std::string& sValue) {
    RegValue value;
    for (RegView eView : {RegView::Wow32, RegView::Default}) {
        if (eView == RegView::Default && wow32Key(sKey) == sKey) break;  // one view only
        RegKey key = wineRegKeyOpen(sPrefix, eRoot, sKey, eView);
        if (!key.isOpen()) continue;
        regValueQuery(key, sValue, value);
        if (!std::holds_alternative<std::monostate>(value)) break;
    }
    // The rest of the program works with Linux paths: a Windows path is
    // handed over as the folder it stands for in the prefix.
    if (const auto* ps = std::get_if<std::string>(&value); ps && isDrivePath(*ps)) {
        std::string sLinux = wineToLinuxPath(sPrefix, *ps);
        if (sLinux.empty()) return {};
        value = std::move(sLinux);
    }
    return value;
}

RegValue regValueGet(RegRoot eRoot, const std::string& sKey, const std::string& sValue) {
    return wineRegValueGet(winePrefixPath(), eRoot, sKey, sValue);
}

}  // namespace vln
