// Builds demo files in the game's frame layout, for tests, benchmarks and
// samples. Qt-free; throws std::invalid_argument on requests that cannot be
// encoded (a line too long for one packet, a marker bit out of range).
//
// A demo is a sequence of frames: the time the frame stands for (a float, in
// seconds), a frame number, the packet length (all 32-bit little-endian) and
// the packet. A frame that sends several packets writes one record for each,
// all under the frame's number; a frame with nothing to send has length 0. A packet carries an
// end marker in its last byte; the reader shifts the packet's bits so that the
// marker drops out, and then finds text lines from offset 7: each line is a
// two-byte prefix, the text and a NUL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vln::demowriter {

using Bytes = std::vector<std::uint8_t>;

// Limits of the reader: a packet holds at most 511 bytes, its lines start at 7.
inline constexpr std::size_t kMaxPacket = 511;
inline constexpr std::size_t kLineOffset = 7;
// The longest line text that still fits into one packet.
inline constexpr std::size_t kMaxLineText = kMaxPacket - kLineOffset - 3;

// One package as the game announces it in a "USES" line.
struct Package {
    std::string guid;  // 32 hex digits in the game's lines
    std::string pkg;
    std::int32_t flags = 0;
    std::int32_t size = 0;
    std::int32_t gen = 0;
    std::string fname;
};

// "USES GUID=<guid> PKG=<pkg> FLAGS=<n> SIZE=<n> GEN=<n> FNAME=<fname>"
std::string packageLine(const Package& p);
// The kind words of a welcome line: recorded by a player alone, by a player
// on a server, by a server.
inline constexpr const char* kClientDemo = "CLIENTDEMO";
inline constexpr const char* kNetClientDemo = "NETCLIENTDEMO";
inline constexpr const char* kServerDemo = "SERVERDEMO";

// "WELCOME LEVEL=<map> LONE=0 <kind> TICKRATE=<n>"
std::string welcomeLine(const std::string& sMap, const std::string& sKind = kClientDemo, int iTickRate = 35);

// The packet as the reader sees it after realignment: 7 zero bytes, then for
// each line the prefix, the text and a NUL. Throws when it exceeds 511 bytes.
Bytes plainPacket(const std::vector<std::string>& lines);
// Groups lines into packets of at most 511 bytes; a line is never split.
std::vector<std::vector<std::string>> packLines(const std::vector<std::string>& lines);

// Encodes a realigned packet into the bytes the game writes, with the end
// marker at bit iMarkerBit (2..7) of the last byte. The low 8 - iMarkerBit bits
// of the first byte and the high iMarkerBit bits of the last byte must be zero
// (the shift drops them); throws otherwise. Decoding gives `plain` back.
Bytes encodePacket(std::span<const std::uint8_t> plain, int iMarkerBit = 7);

class DemoWriter {
public:
    // A frame holding this packet as given (no encoding), standing for the
    // current frame time; the frame number advances as the game's does.
    DemoWriter& frame(std::span<const std::uint8_t> wire);
    // Another packet of the frame before: its number and its time again.
    DemoWriter& sameFrame(std::span<const std::uint8_t> wire);
    // The time (seconds) that the frames written next stand for; 1/35 at first.
    DemoWriter& frameTime(float fSeconds);
    // A frame with every word chosen by the caller, followed by `wire`; the
    // length word need not match the bytes (for broken frames on purpose).
    DemoWriter& frameWords(std::uint32_t w1, std::uint32_t w2, std::uint32_t length,
                           std::span<const std::uint8_t> wire = {});
    // Encodes a realigned packet and adds it as a frame.
    DemoWriter& packet(std::span<const std::uint8_t> plain, int iMarkerBit = 7);
    // Frames with a length of 0: ticks in which nothing was sent.
    DemoWriter& emptyFrames(int iCount = 1);
    // Adds the lines split into packets, one frame each, with iEmptyBetween
    // empty frames after each packet.
    DemoWriter& lines(const std::vector<std::string>& lines, int iEmptyBetween = 0);
    // Game play as the game records it at iTickRate ticks a second, until the
    // frames stand for dSeconds more: each frame's time varies around
    // 1/iTickRate, and the frames send packets without lines (some two, some
    // none). The same seed gives the same frames.
    DemoWriter& play(double dSeconds, int iTickRate = 35, std::uint32_t iSeed = 35);

    // Broken frames, on purpose.
    // A frame whose length word says iLength (512 or more is too large for the
    // reader) followed by that many bytes of filler.
    DemoWriter& oversizeFrame(std::uint32_t iLength);
    // A frame whose packet ends in `marker` instead of a valid end marker.
    DemoWriter& badMarkerFrame(std::uint8_t marker, std::size_t iLength = 16);
    // Arbitrary bytes, appended as they stand.
    DemoWriter& raw(std::span<const std::uint8_t> bytes);
    // Cuts the demo to its first iSize bytes (inside a word, inside a packet...).
    DemoWriter& truncate(std::size_t iSize);

    const Bytes& bytes() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }
    // The frames written (each frame number once), and the sum of the times
    // that the frames of frame(), sameFrame() and what is made of them stand
    // for, each frame counted once, added up as float values in a double.
    std::uint32_t frameCount() const { return m_frame; }
    double seconds() const { return m_dSeconds; }
    // Writes the demo; false when the file cannot be written.
    bool save(const std::string& sPath) const;

private:
    void word(std::uint32_t w);

    Bytes m_bytes;
    std::uint32_t m_frame = 0;
    float m_fTime = 1.0f / 35.0f;
    float m_fLastTime = 0.0f;
    double m_dSeconds = 0;
};

// What the welcome line says, and how long the play after it lasts.
struct Recording {
    std::string sMap;
    std::string sKind = kClientDemo;
    int iTickRate = 35;
    double dSeconds = 0;  // game play after the welcome line (play())
};

// The usual start of a recorded demo: every package line, then the welcome
// line that names the map (the reader stops there), then the play.
DemoWriter demoOf(const std::vector<Package>& packages, const Recording& rec, int iEmptyBetween = 1);
DemoWriter demoOf(const std::vector<Package>& packages, const std::string& sMap, int iEmptyBetween = 1);
// Writes demoOf(...) to sPath; false when the file cannot be written.
bool writeDemo(const std::string& sPath, const std::vector<Package>& packages, const Recording& rec);
bool writeDemo(const std::string& sPath, const std::vector<Package>& packages, const std::string& sMap);

}  // namespace vln::demowriter
