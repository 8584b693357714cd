// What a recorded demo is: its map, the kind of recording, its tick rate,
// length, frames and the number of packages it needs, read from the demo's
// frames by the same bounded frame reader as the demo reader library. Needs
// nothing of the program's but that reader, so that the fuzz target can
// build it in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vln {

// The kind word of the welcome line.
enum class DemoKind : uint8_t {
    Unknown,    // the demo names none (or has no welcome line)
    Client,     // CLIENTDEMO: recorded by a player alone
    NetClient,  // NETCLIENTDEMO: recorded by a player on a server
    Server,     // SERVERDEMO: recorded by a server
};

struct DemoDetails {
    std::string sMap;  // the LEVEL= value of the welcome line; "" when there is none
    DemoKind eKind = DemoKind::Unknown;
    int32_t iTickRate = 0;   // the TICKRATE= value; 0 when there is none
    double dSeconds = 0;     // the sum of the frame times, each frame number counted once
    uint64_t iFrames = 0;    // the frame numbers met, each counted once
    uint32_t iPackages = 0;  // package lines (with a PKG= value) before the welcome line
    // The demo ended inside a frame or held junk (a packet of 512 bytes or
    // more, an undecodable packet before the welcome line, a frame time that
    // is no time, a frame number that goes back): the details are what was
    // read before it.
    bool bCutShort = false;

    friend bool operator==(const DemoDetails&, const DemoDetails&) = default;
};

// The longest time a single frame may stand for; a longer one is junk.
inline constexpr float kMaxFrameSeconds = 60.0f;

// Reads the details of the demo at sNativePath (a path as the system takes
// it). Nothing when the file cannot be opened (or is a folder).
std::optional<DemoDetails> demoDetailsRead(const std::string& sNativePath);

// The texts below are made in DemoDetailsText.cpp.

// The details as one line of pieces joined by " <sDot> ":
//   "DM-Antalus · recorded by a player on a server · 12:34 · 22,145 frames · 31 packages"
// An unknown map shows as "unknown map", an unknown kind is left out, a
// length of an hour or more shows as h:mm:ss, and numbers are grouped in
// thousands with sGroup. bTickRate adds "tick rate <n>" when the demo names
// one; a demo cut short ends in "cut short".
std::string demoDetailsText(const DemoDetails& d, const std::string& sGroup, const std::string& sDot,
                            bool bTickRate = false);

// A length in seconds, rounded to the nearest second, as "m:ss" or "h:mm:ss".
std::string demoLengthText(double dSeconds);

}  // namespace vln
