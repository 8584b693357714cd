#include "DemoWriter.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace vln::demowriter {

namespace {

// The game records at 35 ticks a second; each frame carries its time delta.
constexpr float kTickDelta = 1.0f / 35.0f;

std::uint32_t floatBits(float f) {
    std::uint32_t u = 0;
    static_assert(sizeof u == sizeof f);
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

std::string packageLine(const Package& p) {
    return "USES GUID=" + p.guid + " PKG=" + p.pkg + " FLAGS=" + std::to_string(p.flags) +
           " SIZE=" + std::to_string(p.size) + " GEN=" + std::to_string(p.gen) + " FNAME=" + p.fname;
}

std::string welcomeLine(const std::string& sMap) { return "WELCOME LEVEL=" + sMap + " LONE=0 CLIENTDEMO TICKRATE=35"; }

Bytes plainPacket(const std::vector<std::string>& lines) {
    Bytes b(kLineOffset, 0);
    for (const std::string& s : lines) {
        if (s.find('\0') != std::string::npos) throw std::invalid_argument("demowriter: a line holds a NUL");
        // The prefix is not read; its first byte must not be NUL, or the line
        // would end the packet's lines.
        b.push_back(0x01);
        b.push_back(static_cast<std::uint8_t>(s.size() & 0xFF));
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
    }
    if (b.size() > kMaxPacket) throw std::invalid_argument("demowriter: the lines do not fit into one packet");
    return b;
}

std::vector<std::vector<std::string>> packLines(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> packets;
    std::size_t used = kMaxPacket + 1;  // forces a new packet for the first line
    for (const std::string& s : lines) {
        if (s.size() > kMaxLineText)
            throw std::invalid_argument("demowriter: a line is too long for one packet: " + s.substr(0, 40));
        const std::size_t need = s.size() + 3;
        if (used + need > kMaxPacket) {
            packets.emplace_back();
            used = kLineOffset;
        }
        packets.back().push_back(s);
        used += need;
    }
    return packets;
}

Bytes encodePacket(std::span<const std::uint8_t> plain, int iMarkerBit) {
    if (iMarkerBit < 2 || iMarkerBit > 7) throw std::invalid_argument("demowriter: the marker bit must be 2 to 7");
    if (plain.empty()) throw std::invalid_argument("demowriter: an encoded packet needs at least one byte");
    const int k = iMarkerBit;
    const int up = 8 - k;  // the reader shifts every bit up by this much
    if ((plain.front() & ((1u << up) - 1)) != 0)
        throw std::invalid_argument("demowriter: the low bits of the first byte are lost in decoding");
    if ((plain.back() >> up) != 0)
        throw std::invalid_argument("demowriter: the high bits of the last byte would hide the marker");
    // The inverse of the reader's shift: each wire byte takes the high k bits
    // of its own plain byte and the low 8 - k bits of the next one.
    Bytes w(plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const unsigned next = i + 1 < plain.size() ? plain[i + 1] : 0u;
        w[i] = static_cast<std::uint8_t>((plain[i] >> up) | ((next << k) & 0xFFu));
    }
    w.back() = static_cast<std::uint8_t>(w.back() | (1u << k));
    return w;
}

void DemoWriter::word(std::uint32_t w) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
}

DemoWriter& DemoWriter::frameWords(std::uint32_t w1, std::uint32_t w2, std::uint32_t length,
                                   std::span<const std::uint8_t> wire) {
    word(w1);
    word(w2);
    word(length);
    m_bytes.insert(m_bytes.end(), wire.begin(), wire.end());
    ++m_frame;
    return *this;
}

DemoWriter& DemoWriter::frame(std::span<const std::uint8_t> wire) {
    return frameWords(floatBits(kTickDelta), m_frame, static_cast<std::uint32_t>(wire.size()), wire);
}

DemoWriter& DemoWriter::packet(std::span<const std::uint8_t> plain, int iMarkerBit) {
    const Bytes w = encodePacket(plain, iMarkerBit);
    return frame(w);
}

DemoWriter& DemoWriter::emptyFrames(int iCount) {
    for (int i = 0; i < iCount; ++i) frame({});
    return *this;
}

DemoWriter& DemoWriter::lines(const std::vector<std::string>& lines, int iEmptyBetween) {
    for (const auto& group : packLines(lines)) {
        packet(plainPacket(group));
        emptyFrames(iEmptyBetween);
    }
    return *this;
}

DemoWriter& DemoWriter::oversizeFrame(std::uint32_t iLength) {
    const Bytes filler(iLength, 0x80);
    return frameWords(floatBits(kTickDelta), m_frame, iLength, filler);
}

DemoWriter& DemoWriter::badMarkerFrame(std::uint8_t marker, std::size_t iLength) {
    Bytes w(iLength == 0 ? 1 : iLength, 0x41);
    w.back() = marker;
    return frame(w);
}

DemoWriter& DemoWriter::raw(std::span<const std::uint8_t> bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

DemoWriter& DemoWriter::truncate(std::size_t iSize) {
    if (iSize < m_bytes.size()) m_bytes.resize(iSize);
    return *this;
}

bool DemoWriter::save(const std::string& sPath) const {
    std::ofstream f(sPath, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(m_bytes.data()), static_cast<std::streamsize>(m_bytes.size()));
    f.close();
    return static_cast<bool>(f);
}

DemoWriter demoOf(const std::vector<Package>& packages, const std::string& sMap, int iEmptyBetween) {
    std::vector<std::string> all;
    all.reserve(packages.size() + 1);
    for (const Package& p : packages) all.push_back(packageLine(p));
    all.push_back(welcomeLine(sMap));
    DemoWriter w;
    // A recording starts with a few quiet ticks before the server talks.
    w.emptyFrames(iEmptyBetween);
    w.lines(all, iEmptyBetween);
    return w;
}

bool writeDemo(const std::string& sPath, const std::vector<Package>& packages, const std::string& sMap) {
    return demoOf(packages, sMap).save(sPath);
}

}  // namespace vln::demowriter
