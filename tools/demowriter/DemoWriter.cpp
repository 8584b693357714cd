/*
 * Turns text lines, generated play and deliberately broken records into one growing byte buffer.
 * Text passes through packLines, plainPacket and encodePacket before frame() puts three words in
 * front of it, so grouping, layout and bit shifting stay separate steps. The methods share a
 * running frame number, a current frame time and a sum of seconds, so the time has to be set
 * before the frames that use it are added. demoOf chains these steps into a complete demo, and
 * save() writes the buffer to disk.
 */
#include "DemoWriter.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace vln::demowriter {

namespace {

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

std::string welcomeLine(const std::string& sMap, const std::string& sKind, int iTickRate) {
    return "WELCOME LEVEL=" + sMap + " LONE=0 " + sKind + " TICKRATE=" + std::to_string(iTickRate);
}

Bytes plainPacket(const std::vector<std::string>& lines) {
    Bytes b(kLineOffset, 0);
    for (const std::string& s : lines) {
        // A NUL ends a line's text, so one inside it would make the remainder look like the prefix
        // of another line.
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
    // The count includes the 7 leading bytes and 3 bytes around each text. After a line of 300
    // characters it stands at 310, so one of 201 still fits neither by size nor by splitting (310
    // + 204 = 514) and opens a new packet, while one of 198 fills the packet to exactly 511.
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

// With the marker at bit 7 every byte moves down by one bit and takes the lowest bit of its
// successor as its top bit: plain 00 41 00 becomes 80 20 80, where the last 80 is the marker
// alone. Packets from plainPacket pass both bit checks, because they begin with zeros and end in a
// NUL or a zero.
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
    // The check on the last plain byte left bit k and the bits below it clear, so the marker is
    // the highest bit set here.
    w.back() = static_cast<std::uint8_t>(w.back() | (1u << k));
    return w;
}

// Shifting puts the low byte first whatever the byte order of the host.
void DemoWriter::word(std::uint32_t w) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
}

// Advances the frame number even when w2 holds another value, and leaves the sum of seconds alone.
// Time is counted in frame() instead.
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
    m_dSeconds += m_fTime;
    m_fLastTime = m_fTime;
    // m_frame is passed by value before frameWords raises it, so the first frame carries number 0.
    return frameWords(floatBits(m_fTime), m_frame, static_cast<std::uint32_t>(wire.size()), wire);
}

DemoWriter& DemoWriter::sameFrame(std::span<const std::uint8_t> wire) {
    // With no earlier frame there is no number to repeat, so the packet starts frame 0.
    if (m_frame == 0) return frame(wire);
    word(floatBits(m_fLastTime));
    // m_frame already names the next frame, hence the minus one. Neither it nor m_dSeconds
    // changes, which keeps the frame counted once.
    word(m_frame - 1);
    word(static_cast<std::uint32_t>(wire.size()));
    m_bytes.insert(m_bytes.end(), wire.begin(), wire.end());
    return *this;
}

DemoWriter& DemoWriter::frameTime(float fSeconds) {
    m_fTime = fSeconds;
    return *this;
}

DemoWriter& DemoWriter::play(double dSeconds, int iTickRate, std::uint32_t iSeed) {
    if (iTickRate <= 0) throw std::invalid_argument("demowriter: the tick rate must be above 0");
    // Xorshift never leaves a state of zero, so the lowest bit is forced on. Seeds 34 and 35
    // therefore give the same frames.
    std::uint32_t x = iSeed | 1u;
    const auto next = [&x] {
        // xorshift32: the same frames on every system.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    const float fSaved = m_fTime;
    // The end is relative to the time already written. The last frame may run past it by part of a
    // tick.
    const double dEnd = m_dSeconds + dSeconds;
    Bytes plain;
    while (m_dSeconds < dEnd) {
        // A tick lasts about 1/rate: from 0.9 to 1.1 times as long.
        const float fBase = 1.0f / static_cast<float>(iTickRate);
        m_fTime = fBase * (0.9f + 0.2f * static_cast<float>(next() % 1000) / 1000.0f);
        // One draw decides the whole frame, so adding or moving a draw changes everything after
        // it. For r = 21 the frame is not empty, the packet has 45 bytes, its marker sits at bit
        // 5, and a second copy follows with the marker at bit 7.
        const std::uint32_t r = next();
        if (r % 5 == 0) {
            emptyFrames(1);
            continue;
        }
        // A game packet: no line at offset 7, the rest from the seed.
        plain.assign(24 + r % 200, 0);
        // The first and last bytes stay zero because encodePacket rejects stray bits there, and
        // byte 7 stays zero so that no line begins.
        for (std::size_t i = 8; i + 1 < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(next());
        packet(plain, 2 + static_cast<int>(r % 6));
        if (r % 7 == 0) sameFrame(encodePacket(plain, 7));
    }
    // Later frames get the caller's frame time back instead of the last varied one.
    m_fTime = fSaved;
    return *this;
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
    // Grouping finishes before the first frame is added, so a line that is too long throws with
    // the buffer unchanged. An empty list adds nothing.
    for (const auto& group : packLines(lines)) {
        packet(plainPacket(group));
        emptyFrames(iEmptyBetween);
    }
    return *this;
}

DemoWriter& DemoWriter::oversizeFrame(std::uint32_t iLength) {
    const Bytes filler(iLength, 0x80);
    return frameWords(floatBits(m_fTime), m_frame, iLength, filler);
}

DemoWriter& DemoWriter::badMarkerFrame(std::uint8_t marker, std::size_t iLength) {
    // At least one byte is needed to hold the marker, so a length of 0 becomes 1.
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
    // Closing flushes the buffered bytes, so a write that fails only then still shows in the
    // result.
    f.close();
    return static_cast<bool>(f);
}

DemoWriter demoOf(const std::vector<Package>& packages, const Recording& rec, int iEmptyBetween) {
    std::vector<std::string> all;
    all.reserve(packages.size() + 1);
    for (const Package& p : packages) all.push_back(packageLine(p));
    all.push_back(welcomeLine(rec.sMap, rec.sKind, rec.iTickRate));
    DemoWriter w;
    // A rate of 0 or less would give no usable time, so the writer's initial frame time stays.
    // Such a rate still appears in the welcome line, and play() throws on it.
    if (rec.iTickRate > 0) w.frameTime(1.0f / static_cast<float>(rec.iTickRate));
    // A recording starts with a few quiet ticks before the server talks.
    w.emptyFrames(iEmptyBetween);
    w.lines(all, iEmptyBetween);
    if (rec.dSeconds > 0) w.play(rec.dSeconds, rec.iTickRate);
    return w;
}

DemoWriter demoOf(const std::vector<Package>& packages, const std::string& sMap, int iEmptyBetween) {
    return demoOf(packages, Recording{sMap}, iEmptyBetween);
}

bool writeDemo(const std::string& sPath, const std::vector<Package>& packages, const Recording& rec) {
    return demoOf(packages, rec).save(sPath);
}

bool writeDemo(const std::string& sPath, const std::vector<Package>& packages, const std::string& sMap) {
    return demoOf(packages, sMap).save(sPath);
}

}  // namespace vln::demowriter
