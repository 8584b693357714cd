// Reading a demo's details: every frame's words for the length and the frame
// count, and the lines of the packets up to the welcome line for the
// packages, the map, the kind and the tick rate.
#include "DemoDetails.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "ZerlindStream.h"

namespace vln {

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether the token begins with sWord (upper case), in any case.
bool startsWith(std::string_view sToken, std::string_view sWord) {
    if (sToken.size() < sWord.size()) return false;
    for (size_t i = 0; i < sWord.size(); ++i)
        if (upper(sToken[i]) != sWord[i]) return false;
    return true;
}

bool isWord(std::string_view sToken, std::string_view sWord) {
    return sToken.size() == sWord.size() && startsWith(sToken, sWord);
}

// The text after the token's first "="; nothing when it has none.
std::optional<std::string_view> valueOf(std::string_view sToken) {
    const size_t i = sToken.find('=');
    if (i == std::string_view::npos) return std::nullopt;
    return sToken.substr(i + 1);
}

// Leading white space, an optional sign, then digits up to the first other
// character, as the demo reader reads numbers; held within 32 bits.
int32_t toInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool bNeg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) bNeg = s[i++] == '-';
    int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = std::min<int64_t>(v * 10 + (s[i] - '0'), INT32_MAX);
    return static_cast<int32_t>(bNeg ? -v : v);
}

// Calls fn for each token of a line split on spaces (runs count as one).
template <class Fn>
void forTokens(std::string_view sLine, Fn&& fn) {
    size_t i = 0;
    while (i < sLine.size()) {
        if (sLine[i] == ' ') {
            ++i;
            continue;
        }
        size_t e = sLine.find(' ', i);
        if (e == std::string_view::npos) e = sLine.size();
        fn(sLine.substr(i, e - i));
        i = e;
    }
}

class DetailsReader {
public:
    explicit DetailsReader(ZlFile hFile) : m_pReader(new ZlReader) { zlReaderStart(m_pReader.get(), hFile); }

    DemoDetails read() {
        ZlFrame frame;
        size_t iLeft = 0;
        ZlOutcome o;
        bool bAny = false;
        uint32_t iLast = 0;
        while ((o = zlFrameRead(m_pReader.get(), &frame, &iLeft)) == ZL_READY) {
            const float fTime = std::bit_cast<float>(frame.dwTime);
            // A time that is no time (NaN fails both tests) or a frame number
            // that goes back: the words are junk, and so is what follows.
            if (!(fTime >= 0.0f && fTime <= kMaxFrameSeconds) || (bAny && frame.dwNumber < iLast)) {
                m_d.bCutShort = true;
                return m_d;
            }
            // One frame may send several packets, each under its number.
            if (!bAny || frame.dwNumber != iLast) {
                ++m_d.iFrames;
                m_d.dSeconds += fTime;
            }
            bAny = true;
            iLast = frame.dwNumber;
            if (m_bWelcome) continue;
            const int iLines = zlPacketLines(frame.pPacket, frame.dwLength, m_packet);
            if (iLines < 0) {
                // The demo reader stops at such a packet too.
                m_d.bCutShort = true;
                return m_d;
            }
            if (iLines > 0) linesRead(frame.dwLength);
        }
        // The end of the file between two frames is the demo's end; anything
        // else cut it short.
        if (o != ZL_END_OF_FILE || iLeft != 0) m_d.bCutShort = true;
        return m_d;
    }

private:
    // The lines of the realigned packet, up to the welcome line.
    void linesRead(uint32_t L) {
        uint32_t c = ZL_LINE_OFFSET;
        while (!m_bWelcome && c + 2 <= L && m_packet[c] != 0) {
            const char* pText = reinterpret_cast<const char*>(m_packet + c + 2);
            const std::string_view sLine(pText, std::strlen(pText));
            lineRead(sLine);
            c += 2 + static_cast<uint32_t>(sLine.size()) + 1;
        }
    }

    void lineRead(std::string_view sLine) {
        bool bPackage = false;
        bool bWelcome = false;
        forTokens(sLine, [&](std::string_view sTok) {
            if (bWelcome) return;
            // A token whose key is LEV ends the package lines, as in the demo
            // reader; the line is the welcome line.
            if (startsWith(sTok, "LEV")) {
                bWelcome = true;
                return;
            }
            if (startsWith(sTok, "PKG")) {
                const auto v = valueOf(sTok);
                bPackage = v && !v->empty();
            }
        });
        if (!bWelcome) {
            if (bPackage) ++m_d.iPackages;
            return;
        }
        m_bWelcome = true;
        forTokens(sLine, [&](std::string_view sTok) {
            if (startsWith(sTok, "LEVEL=")) {
                if (m_d.sMap.empty()) m_d.sMap = std::string(sTok.substr(6));
            } else if (startsWith(sTok, "TICKRATE=")) {
                m_d.iTickRate = std::max(0, toInt(sTok.substr(9)));
            } else if (isWord(sTok, "CLIENTDEMO")) {
                m_d.eKind = DemoKind::Client;
            } else if (isWord(sTok, "NETCLIENTDEMO")) {
                m_d.eKind = DemoKind::NetClient;
            } else if (isWord(sTok, "SERVERDEMO")) {
                m_d.eKind = DemoKind::Server;
            }
        });
    }

    struct ReaderFree {
        void operator()(ZlReader* p) const { delete p; }
    };
    // Left uninitialised: the block is only ever read where it was filled.
    std::unique_ptr<ZlReader, ReaderFree> m_pReader;
    unsigned char m_packet[ZL_PACKET_BUF] = {};
    bool m_bWelcome = false;
    DemoDetails m_d;
};

}  // namespace

std::optional<DemoDetails> demoDetailsRead(const std::string& sNativePath) {
    // A name the system would cut at a NUL names another file.
    if (sNativePath.empty() || sNativePath.find('\0') != std::string::npos) return std::nullopt;
    const ZlFile hFile = zlOpenRead(sNativePath.c_str());
    if (hFile == nullptr) return std::nullopt;  // ZL_NO_FILE
    DemoDetails d = DetailsReader(hFile).read();
    zlClose(hFile);
    return d;
}

}  // namespace vln
