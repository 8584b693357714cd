// A demo's details: written demos against the details expected of them (and
// against the plain model of the fuzz target), their texts, the tips of the
// demo list remembered per file, the command line's line, and the welcome
// line as the demo reader's own dump shows it.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "DemoDetails.h"
#include "DemoFixture.h"
#include "DemoWriter.h"
#include "DetailsDrive.h"
#include "DynLib.h"
#include "MDemo.h"
#include "Zerlind.h"

namespace vln::test {
namespace {

namespace fs = std::filesystem;
using demowriter::Bytes;
using demowriter::DemoWriter;
using demowriter::Package;
using demowriter::Recording;

// Makes a numbered test package. All share one GUID and differ in name, file name and one number:
// pack(3) is Pack3 with Pack3.u and 1003.
Package pack(int i) {
    const std::string s = "Pack" + std::to_string(i);
    return {"0123456789ABCDEF0123456789ABCDEF", s, 1, 1000 + i, 1, s + ".u"};
}

std::vector<Package> packs(int n) {
    std::vector<Package> v;
    for (int i = 0; i < n; ++i) v.push_back(pack(i));
    return v;
}

// The writer takes a frame's time as raw bits, so that a pattern such as 0x7FC00000, which is no
// number, can be written exactly like an ordinary time.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// What a demo gave up to now: its details as the writer knows them.
DemoDetails sofar(const DemoWriter& w, const std::string& sMap, DemoKind eKind, int iTickRate, uint32_t iPackages,
                  bool bCutShort) {
    // Seconds and frames are read from the writer at this moment. For a demo that breaks off, call
    // this before the broken part is added, or that part would be expected to count.
    return {sMap, eKind, iTickRate, w.seconds(), w.frameCount(), iPackages, bCutShort};
}

struct Case {
    // Also the name of the file that the test writes, so it may hold only characters that a file
    // name allows.
    std::string sName;
    Bytes bytes;
    DemoDetails want;
};

std::vector<Case> cases() {
    std::vector<Case> v;
    // Copies the writer's bytes, so everything that belongs to the demo must be written before
    // this call.
    const auto add = [&v](const std::string& sName, const DemoWriter& w, const DemoDetails& d) {
        v.push_back({sName, w.bytes(), d});
    };
    {
        const DemoWriter w = demowriter::demoOf(packs(3), Recording{"DM-Antalus", demowriter::kClientDemo, 35, 10});
        add("recorded alone", w, sofar(w, "DM-Antalus", DemoKind::Client, 35, 3, false));
    }
    {
        const DemoWriter w =
            demowriter::demoOf(packs(31), Recording{"DM-Antalus", demowriter::kNetClientDemo, 20, 754});
        add("recorded by a player on a server", w, sofar(w, "DM-Antalus", DemoKind::NetClient, 20, 31, false));
    }
    {
        // A demo without package lines is still whole: the count is 0 and nothing is cut short.
        const DemoWriter w = demowriter::demoOf({}, Recording{"CTF-Face", demowriter::kServerDemo, 30, 60});
        add("recorded by a server", w, sofar(w, "CTF-Face", DemoKind::Server, 30, 0, false));
    }
    {
        // Keys and kind words in any case; a line without a package name is
        // no package line; tokens before LEV in the welcome line count.
        DemoWriter w;
        // Of the two package lines only Alpha's counts, hence the 1 expected below. The kind
        // stands before "welcome" in its line and must still be found.
        w.emptyFrames(2).lines({"uses guid=1 pkg=Alpha fname=Alpha.u", "uses guid=2 fname=Nameless.u",
                                "netclientdemo  welcome level=DM-Gael tickrate=25"},
                               1);
        w.play(3, 25);
        add("keys in lower case", w, sofar(w, "DM-Gael", DemoKind::NetClient, 25, 1, false));
    }
    {
        DemoWriter w;
        w.emptyFrames(2).lines({demowriter::packageLine(pack(1)), demowriter::packageLine(pack(2))}, 1).play(2);
        // The file is read to its end, so it is not cut short. Only what the welcome line would
        // give stays unknown: map, kind and tick rate.
        add("without a welcome line", w, sofar(w, "", DemoKind::Unknown, 0, 2, false));
    }
    {
        DemoWriter w = demowriter::demoOf(packs(2), Recording{"DM-Gael", demowriter::kClientDemo, 35, 5});
        w.frame(demowriter::encodePacket(Bytes(40, 0)));  // one frame that sends two packets
        w.sameFrame(demowriter::encodePacket(Bytes(30, 0)));
        w.sameFrame({});
        add("several packets in one frame", w, sofar(w, "DM-Gael", DemoKind::Client, 35, 2, false));
    }
    {
        DemoWriter w = demowriter::demoOf(packs(2), Recording{"DM-Gael", demowriter::kClientDemo, 35, 5});
        // Taken before the broken frame: neither its time nor the frame itself is expected to
        // count.
        const DemoDetails d = sofar(w, "DM-Gael", DemoKind::Client, 35, 2, true);
        // The frame announces 100 bytes, but the file ends after 40.
        w.frameWords(bits(0.03f), w.frameCount(), 100, Bytes(40, 0x80));
        add("cut short inside a packet", w, d);
    }
    {
        DemoWriter w = demowriter::demoOf(packs(2), Recording{"DM-Gael", demowriter::kClientDemo, 35, 5});
        const DemoDetails d = sofar(w, "DM-Gael", DemoKind::Client, 35, 2, true);
        // Five bytes are too few for a frame's time, number and packet length.
        w.raw(Bytes{1, 2, 3, 4, 5});
        add("cut short inside the frame words", w, d);
    }
    {
        DemoWriter w;
        w.lines({demowriter::packageLine(pack(1))}, 1);
        // The package read before the break still counts, although the map and kind were never
        // reached.
        const DemoDetails d = sofar(w, "", DemoKind::Unknown, 0, 1, true);
        // Announces 300 bytes and gives 20.
        w.frameWords(bits(0.03f), w.frameCount(), 300, Bytes(20, 0x41));
        add("cut short before the welcome line", w, d);
    }
    // Junk frame words: what was read before them.
    const struct {
        const char* szName;
        std::uint32_t iTime;
        bool bBack;  // the frame number goes back
        // The length that the frame announces, which need not be the number of bytes that follow
        // it.
        std::uint32_t iLength;
    } junk[] = {
        {"a frame time that is no number", 0x7FC00000u, false, 0},
        {"an endless frame time", bits(std::numeric_limits<float>::infinity()), false, 0},
        {"a negative frame time", bits(-1.0f), false, 0},
        {"a frame of more than a minute", bits(61.0f), false, 0},
        {"a frame number that goes back", bits(0.03f), true, 0},
        {"a packet of 512 bytes", bits(0.03f), false, 512},
        {"a packet of 4 GiB", bits(0.03f), false, 0xFFFFFFFFu},
    };
    for (const auto& j : junk) {
        DemoWriter w = demowriter::demoOf(packs(4), Recording{"DM-Gael", demowriter::kServerDemo, 20, 4});
        // Taken before the junk, and every case expects the same: the good frames up to it, marked
        // as cut short.
        const DemoDetails d = sofar(w, "DM-Gael", DemoKind::Server, 20, 4, true);
        // The 512 bytes are really written, so that case must fail for its length and not for
        // missing data. The 4 GiB are only announced; no bytes follow. Number 3 lies behind the
        // frames already written, which makes it go back.
        w.frameWords(j.iTime, j.bBack ? 3 : w.frameCount(), j.iLength, Bytes(j.iLength < 600 ? j.iLength : 0, 0x80));
        // Sound frames after the junk. They are not in the expected details, so the reader must
        // stop at the junk and not look for the next good frame.
        w.play(2);
        add(j.szName, w, d);
    }
    {
        DemoWriter w;
        w.lines({demowriter::packageLine(pack(1))}, 1);
        // The frame's words are sound: it counts, and the reading stops at
        // its packet.
        w.badMarkerFrame(0x84);
        // Unlike in the cases above, taken after the bad frame, because that frame is expected to
        // count.
        const DemoDetails d = sofar(w, "", DemoKind::Unknown, 0, 1, true);
        // Pack2 and the welcome line come after the point where reading stops, so the count stays
        // 1 and the map stays empty.
        w.lines({demowriter::packageLine(pack(2)), demowriter::welcomeLine("DM-Gael")});
        add("an undecodable packet before the welcome line", w, d);
    }
    {
        // After the welcome line only the frame words are read.
        DemoWriter w = demowriter::demoOf(packs(1), Recording{"DM-Gael", demowriter::kClientDemo, 35, 1});
        w.badMarkerFrame(0x84).play(1);
        add("an undecodable packet after the welcome line", w, sofar(w, "DM-Gael", DemoKind::Client, 35, 1, false));
    }
    {
        // A frame of 511 bytes is the largest; a frame number may jump.
        DemoWriter w = demowriter::demoOf(packs(1), Recording{"DM-Gael", demowriter::kClientDemo, 35, 1});
        // One byte below the 512 refused above, and all 511 bytes are there. The number may leap
        // forward to 1000000; only going back is junk.
        w.frameWords(bits(0.5f), 1000000, 511, Bytes(511, 0x80));
        DemoDetails d = sofar(w, "DM-Gael", DemoKind::Client, 35, 1, false);
        // The writer's own seconds leave out a frame written through frameWords, so its half
        // second is added by hand.
        d.dSeconds += 0.5f;
        add("a packet of 511 bytes after a jump", w, d);
    }
    // An empty file can be read: it gives details with their default values, not a failure.
    add("an empty file", DemoWriter(), DemoDetails{});
    return v;
}

class DemoDetailsTest : public DemoTest {};

TEST_F(DemoDetailsTest, WrittenDemosGiveTheirDetails) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.sName);
        const fs::path p = game.write("System/" + c.sName + ".dem", std::string(c.bytes.begin(), c.bytes.end()));
        const std::optional<DemoDetails> got = demoDetailsRead(p.string());
        // Must be an ASSERT, since the next line uses the value.
        ASSERT_TRUE(got.has_value());
        // An empty text means no difference; otherwise the failure shows what differs.
        EXPECT_EQ(details_drive::difference(*got, c.want), "");
        // The fuzz target's model agrees, so that it checks the same rules.
        EXPECT_EQ(details_drive::difference(details_drive::model(c.bytes.data(), c.bytes.size()), c.want), "");
    }
}

TEST_F(DemoDetailsTest, ADemoOfTheSampleLengthShowsItsMinutesAndSeconds) {
    const DemoWriter w = demowriter::demoOf(packs(31), Recording{"DM-Antalus", demowriter::kNetClientDemo, 35, 754});
    const fs::path p = game.write("System/long.dem", std::string(w.bytes().begin(), w.bytes().end()));
    const auto d = demoDetailsRead(p.string());
    ASSERT_TRUE(d.has_value());
    // 754 seconds are 12 * 60 + 34.
    EXPECT_EQ(demoLengthText(d->dSeconds), "12:34");
    EXPECT_EQ(d->iFrames, w.frameCount());
}

TEST_F(DemoDetailsTest, AFolderOrAMissingFileCannotBeRead) {
    // On Linux a folder can be opened for reading like a file, so a successful open alone does not
    // make it a demo.
    EXPECT_FALSE(demoDetailsRead(system().string()).has_value());
    EXPECT_FALSE(demoDetailsRead((system() / "none.dem").string()).has_value());
    EXPECT_FALSE(demoDetailsRead("").has_value());
}

TEST(DemoDetailsText, JoinsThePiecesWithTheDot) {
    // The middle dot in UTF-8, two bytes. In the texts below a space must follow each \xB7: a hex
    // escape takes in every hex digit after it, so "\xB71" would not be a dot and a 1.
    const std::string sDot = "\xC2\xB7";
    const struct {
        const char* szMap;
        DemoKind eKind;
        int32_t iTickRate;
        // 754.4 rounds down to 12:34 and 59.5 up to 1:00; 3723 is 1 hour, 2 minutes and 3 seconds.
        double dSeconds;
        uint64_t iFrames;
        uint32_t iPackages;
        bool bCutShort;
        // Whether the text should give the tick rate. The third row asks for it with a rate of 0
        // and gets no such piece; an unknown kind is left out as well, while an unknown map is
        // named as such.
        bool bTickRate;
        const char* szWant;
    } rows[] = {
        {"DM-Antalus", DemoKind::NetClient, 35, 754.4, 22145, 31, false, false,
         "DM-Antalus \xC2\xB7 recorded by a player on a server \xC2\xB7 12:34 \xC2\xB7 22,145 frames \xC2\xB7 31 "
         "packages"},
        {"CTF-Face", DemoKind::Client, 35, 59.5, 1, 1, false, true,
         "CTF-Face \xC2\xB7 recorded by a player alone \xC2\xB7 1:00 \xC2\xB7 1 frame \xC2\xB7 1 package \xC2\xB7 "
         "tick rate 35"},
        {"", DemoKind::Unknown, 0, 0.2, 3, 0, true, true,
         "unknown map \xC2\xB7 0:00 \xC2\xB7 3 frames \xC2\xB7 0 packages \xC2\xB7 cut short"},
        {"DM-Gael", DemoKind::Server, 20, 3723, 1234567, 2, false, false,
         "DM-Gael \xC2\xB7 recorded by a server \xC2\xB7 1:02:03 \xC2\xB7 1,234,567 frames \xC2\xB7 2 packages"},
    };
    for (const auto& r : rows) {
        const DemoDetails d{r.szMap, r.eKind, r.iTickRate, r.dSeconds, r.iFrames, r.iPackages, r.bCutShort};
        // The caller passes the thousands separator and the dot, so 22145 becomes "22,145" only
        // because of the "," here.
        EXPECT_EQ(demoDetailsText(d, ",", sDot, r.bTickRate), r.szWant);
    }
}

// Rounding comes before the split into minutes and seconds: 59.5 becomes 60 and shows as 1:00, not
// 0:60. Hours appear from 3600 on, and minutes then take two digits: 36061 is 10:01:01.
TEST(DemoDetailsText, LengthsRoundToTheNearestSecond) {
    const struct {
        // A negative length or one that is no number shows as 0:00. The latter needs care: it
        // fails every "less than" test, and turning it into an integer is undefined.
        double d;
        const char* sz;
    } rows[] = {{0, "0:00"},       {0.49, "0:00"},      {0.5, "0:01"}, {59.5, "1:00"},        {3599.4, "59:59"},
                {3600, "1:00:00"}, {36061, "10:01:01"}, {-3, "0:00"},  {std::nan(""), "0:00"}};
    for (const auto& r : rows) EXPECT_EQ(demoLengthText(r.d), r.sz) << r.d;
}

// The tip of a row: read when asked for, then remembered while the file keeps
// its size and time of last change.
TEST_F(DemoDetailsTest, ARowsTipIsRememberedByTheFilesSizeAndTime) {
    const fs::path p = system() / "duel.dem";
    ASSERT_TRUE(demowriter::writeDemo(p.string(), packs(2), Recording{"DM-Antalus", demowriter::kClientDemo, 35, 2}));
    demosFill(ctx, lstDemos);
    ASSERT_EQ(lstDemos.count(), 1);
    // The first call reads the file; the checks below tell from the map name whether a later call
    // read it again.
    const std::string sFirst = demoRowTip(ctx, lstDemos, 0);
    EXPECT_EQ(sFirst.rfind("DM-Antalus \xC2\xB7 recorded by a player alone \xC2\xB7 0:02 \xC2\xB7 ", 0), 0u) << sFirst;

    // Another demo of the same size under the same time: the details read
    // before stay.
    const auto tChanged = fs::last_write_time(p);
    // Time and size are noted before the second write, which changes the time.
    const auto size = fs::file_size(p);
    // DM-Asbesto has ten characters, as DM-Antalus has, so the file keeps its size and only the
    // map differs.
    ASSERT_TRUE(demowriter::writeDemo(p.string(), packs(2), Recording{"DM-Asbesto", demowriter::kClientDemo, 35, 2}));
    ASSERT_EQ(fs::file_size(p), size);
    // Must follow the write. With the old time back, nothing that the memory looks at has changed.
    fs::last_write_time(p, tChanged);
    // The old map shows although the file holds the new one, which proves that the file was not
    // read again.
    EXPECT_EQ(demoRowTip(ctx, lstDemos, 0), sFirst);

    // A new time: read again.
    fs::last_write_time(p, tChanged + std::chrono::seconds(10));
    EXPECT_EQ(demoRowTip(ctx, lstDemos, 0).rfind("DM-Asbesto ", 0), 0u);

    // One past the last row, and below it -1: a row that does not exist has no tip.
    EXPECT_EQ(demoRowTip(ctx, lstDemos, 1), "");
    EXPECT_EQ(demoRowTip(ctx, lstDemos, -1), "");
    // The remembered tip must not outlive its file: the row now gives the reason instead.
    fs::remove(p);
    EXPECT_EQ(demoRowTip(ctx, lstDemos, 0).rfind("This demo cannot be read: ", 0), 0u);
}

TEST_F(DemoDetailsTest, TheCommandLineGivesOneLineOrTheReason) {
    const fs::path p = system() / "duel.dem";
    ASSERT_TRUE(demowriter::writeDemo(p.string(), packs(3), Recording{"DM-Antalus", demowriter::kServerDemo, 20, 5}));
    std::string sLine;
    ASSERT_TRUE(demoInfoLine(platform, p.string(), sLine));
    // The line begins with the path exactly as it was passed in.
    EXPECT_EQ(sLine.rfind(p.string() + ": DM-Antalus \xC2\xB7 recorded by a server \xC2\xB7 0:05 \xC2\xB7 ", 0), 0u)
        << sLine;
    // The line for the command line includes the tick rate, after the packages.
    EXPECT_NE(sLine.find(" \xC2\xB7 3 packages \xC2\xB7 tick rate 20"), std::string::npos) << sLine;

    const std::string sMissing = (system() / "none.dem").string();
    // The same string takes the line or the reason; the result tells which of the two it is.
    EXPECT_FALSE(demoInfoLine(platform, sMissing, sLine));
    EXPECT_EQ(sLine.rfind("cannot read the demo " + sMissing + ": ", 0), 0u) << sLine;
    EXPECT_FALSE(demoInfoLine(platform, system().string(), sLine));
    EXPECT_EQ(sLine.rfind("cannot read the demo " + system().string() + ": ", 0), 0u) << sLine;
}

// The welcome line that the demo writer writes, as the demo reader's own dump
// shows it: the tokens that the details are read from.
TEST_F(DemoDetailsTest, TheDumpShowsTheWelcomeLinesTokens) {
    DynLib lib;
    // The library is looked for in "real" below the current folder, so the test must be started
    // from the folder that holds it.
    ASSERT_TRUE(lib.open((fs::current_path() / "real" / DynLib::fileName("Zerlind")).string())) << lib.error();
    using PfnDump = int32_t(ZERLIND_CALL*)(const char*, const char*);
    // C++ does not promise a cast from a data pointer to a function pointer, so the address is
    // stored through a void* view of this variable.
    PfnDump pfnDump = nullptr;
    *reinterpret_cast<void**>(&pfnDump) = lib.symbol("kv_GetFileInfo");
    ASSERT_NE(pfnDump, nullptr);

    ASSERT_TRUE(demowriter::writeDemo((system() / "duel.dem").string(), packs(1),
                                      Recording{"DM-Antalus", demowriter::kNetClientDemo, 20, 1}));
    // The function takes the file name and its folder apart, and the folder is passed with a
    // separator at its end.
    ASSERT_EQ(pfnDump("duel.dem", game.withSlash().append("System").append(1, fs::path::preferred_separator).c_str()),
              ZERLIND_DONE);
    // The dump lies beside the demo, under the demo's full name with "packs.txt" added.
    const std::string sDump = TempDir::read(system() / "duel.dempacks.txt");
    // The kind is a bare word among the KEY=value tokens, so a reader of the details must accept
    // tokens without "=".
    EXPECT_NE(sDump.find("WELCOME\r\nLEVEL=DM-Antalus\r\nLONE=0\r\nNETCLIENTDEMO\r\nTICKRATE=20\r\n---"),
              std::string::npos)
        << sDump;
    // Numbering starts at 0, so the only package of packs(1) is Pack0.
    EXPECT_NE(sDump.find("USES\r\nGUID=0123456789ABCDEF0123456789ABCDEF\r\nPKG=Pack0\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vln::test
