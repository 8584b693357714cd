/*
 * Works out the details of a demo from its raw bytes and reports where the program's reader gives
 * something else. drive() writes the bytes to a file, lets the reader open it and passes both
 * results to difference(). model() walks the frame headers up to the end or the first bad one, but
 * realigns and splits packets only until a line carries a LEV token; from then on it just counts
 * frames and time.
 */
#include "DetailsDrive.h"

#include "ModelText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace details_drive {

namespace {

std::uint32_t wordAt(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

std::vector<std::string> tokensOf(const std::string& sLine) {
    std::vector<std::string> tokens;
    std::string cur;
    for (const char c : sLine) {
        if (c == ' ') {
            if (!cur.empty()) tokens.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) tokens.push_back(cur);
    return tokens;
}

// A tick rate as the reader reads it: a number, none below 0.
std::int32_t tickRateOf(const std::string& s) { return std::max(0, model_text::toInt(s)); }

// Realigns a packet by the byte-wise carry loop with the shift s that its last
// byte's end marker gives; false (bytes unchanged) for a byte that is none.
bool carryLoop(std::vector<std::uint8_t>& b) {
    // A marker 1 << k gives s = 16 - k, a net left shift of 8 - k bits. 0, 1, 2 and bytes with
    // several bits set leave s at 0. The packet must not be empty, since back() reads its last
    // byte.
    int s = 0;
    for (int k = 2; k <= 7; ++k)
        if (b.back() == (1u << k)) s = 16 - k;
    if (s == 0) return false;
    std::int32_t carry = 0;
    for (auto& x : b) {
        // The bits of t above bit 7 come in at the bottom of the next byte. With s = 9, the bytes
        // 81 80 (hex) give t = 0x102, then 0x101, and become 02 01.
        const std::int32_t t = ((static_cast<std::int32_t>(x) << s) + carry) >> 8;
        carry = t;
        x = static_cast<std::uint8_t>(t & 0xFF);
    }
    return true;
}

}  // namespace

vln::DemoDetails model(const std::uint8_t* p, std::size_t n) {
    vln::DemoDetails d;
    std::size_t pos = 0;
    bool bAny = false;
    bool bWelcome = false;
    std::uint32_t iLast = 0;
    while (pos < n) {
        if (n - pos < 12) {
            d.bCutShort = true;
            break;
        }
        const float fTime = std::bit_cast<float>(wordAt(p + pos));
        const std::uint32_t iNumber = wordAt(p + pos + 4);
        const std::uint32_t iLength = wordAt(p + pos + 8);
        // The header is known to fit, so n - pos - 12 cannot wrap. Frame numbers may repeat but
        // not fall; bAny lets the first frame carry any number.
        if (iLength >= 512 || n - pos - 12 < iLength || std::isnan(fTime) || fTime < 0.0f ||
            fTime > vln::kMaxFrameSeconds || (bAny && iNumber < iLast)) {
            d.bCutShort = true;
            break;
        }
        // Frames in a row that share a number count once, with the time of the first: 5, 5, 6 give
        // two frames.
        if (!bAny || iNumber != iLast) {
            ++d.iFrames;
            d.dSeconds += fTime;
        }
        bAny = true;
        iLast = iNumber;
        std::vector<std::uint8_t> packet(p + pos + 12, p + pos + 12 + iLength);
        pos += 12 + iLength;
        if (bWelcome || packet.empty()) continue;
        // The frame has already passed the count above, so a bad marker ends the walk without
        // taking it back.
        if (!carryLoop(packet)) {
            d.bCutShort = true;
            break;
        }
        // The lines from offset 7: a two-byte prefix, the text and a NUL.
        const std::size_t L = packet.size();
        // The added NUL ends a last line that has none, which keeps the string built below inside
        // the buffer.
        packet.push_back(0);
        for (std::size_t c = 7; !bWelcome && c + 2 <= L && packet[c] != 0;) {
            const std::string sLine(reinterpret_cast<const char*>(&packet[c + 2]));
            c += 2 + sLine.size() + 1;
            const std::vector<std::string> tokens = tokensOf(sLine);
            bool bPackage = false;
            for (const std::string& t : tokens) {
                const std::string key = upper(t.substr(0, 3));
                // Three letters are enough to end the package list, while the map needs the whole
                // LEVEL= below. A line with both PKG and LEV adds no package.
                if (key == "LEV") {
                    bWelcome = true;
                    break;
                }
                if (key == "PKG") {
                    const std::size_t eq = t.find('=');
                    bPackage = eq != std::string::npos && eq + 1 < t.size();
                }
            }
            if (!bWelcome) {
                if (bPackage) ++d.iPackages;
                continue;
            }
            for (const std::string& t : tokens) {
                const std::string u = upper(t);
                // The first non-empty LEVEL= wins, but the last TICKRATE= and the last kind do.
                // The map is cut from t, not u, to keep its case.
                if (u.rfind("LEVEL=", 0) == 0 && d.sMap.empty())
                    d.sMap = t.substr(6);
                else if (u.rfind("TICKRATE=", 0) == 0)
                    d.iTickRate = tickRateOf(t.substr(9));
                else if (u == "CLIENTDEMO")
                    d.eKind = vln::DemoKind::Client;
                else if (u == "NETCLIENTDEMO")
                    d.eKind = vln::DemoKind::NetClient;
                else if (u == "SERVERDEMO")
                    d.eKind = vln::DemoKind::Server;
            }
        }
    }
    return d;
}

std::string difference(const vln::DemoDetails& got, const vln::DemoDetails& want) {
    std::string s;
    const auto field = [&s](const char* szName, const std::string& a, const std::string& b) {
        if (a != b) s += std::string(szName) + ": " + a + ", the model " + b + "\n";
    };
    field("map", got.sMap, want.sMap);
    field("kind", std::to_string(static_cast<int>(got.eKind)), std::to_string(static_cast<int>(want.eKind)));
    field("tick rate", std::to_string(got.iTickRate), std::to_string(want.iTickRate));
    // The comparison is exact, so the reader must arrive at the same double as the model's sum in
    // file order. 17 digits show even a difference in the last bit.
    if (got.dSeconds != want.dSeconds) {
        char sz[96];
        std::snprintf(sz, sizeof sz, "seconds: %.17g, the model %.17g\n", got.dSeconds, want.dSeconds);
        s += sz;
    }
    field("frames", std::to_string(got.iFrames), std::to_string(want.iFrames));
    field("packages", std::to_string(got.iPackages), std::to_string(want.iPackages));
    field("cut short", got.bCutShort ? "yes" : "no", want.bCutShort ? "yes" : "no");
    return s;
}

std::string drive(const std::uint8_t* pData, std::size_t n, const std::string& sFolder) {
    const std::string path = sFolder + "details.dem";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return "cannot write the input file";
    const bool bWritten = n == 0 || std::fwrite(pData, 1, n, f) == n;
    // Closing flushes the bytes, so it must come before the reader opens the same path.
    std::fclose(f);
    if (!bWritten) return "cannot write the input file";
    const std::optional<vln::DemoDetails> got = vln::demoDetailsRead(path);
    if (!got) return "the reader could not open the input file";
    return difference(*got, model(pData, n));
}

}  // namespace details_drive
