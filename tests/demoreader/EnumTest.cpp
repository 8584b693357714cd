// The enumeration: frames as FindFirstPack/FindNextPack read them, lines and
// tokens, results and messages.
#include "ZerlindTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using vln::demowriter::Bytes;
using vln::demowriter::DemoWriter;
using vln::demowriter::plainPacket;
using vln::test::TempDir;
using zt::msg;

// The results' numbers are the library's contract with programs built against
// any version of it: a name may never take another number.
static_assert(ZERLIND_ENTRY == 1 && ZERLIND_NO_ENTRY == 0 && ZERLIND_FILE_ERROR == -2 && ZERLIND_END_OF_FILE == -3 &&
              ZERLIND_CLOSED == 1 && ZERLIND_DONE == 0 && ZERLIND_NOT_A_PACKET == -2);

// One call's result and the entry it left, as "PKG|GUID|FLA|SIZ|GEN|FNA".
struct Step {
    // The raw number is kept because some result names share a value, such as ZERLIND_ENTRY and
    // ZERLIND_CLOSED, both 1.
    int result;
    std::string entry;
    // Lets whole enumerations be compared as vectors, so a missing or extra step fails as well as
    // a wrong one.
    bool operator==(const Step&) const = default;
};

// GoogleTest uses this to print a readable step when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Step& s) { return os << s.result << " [" << s.entry << "]"; }

// Puts all six fields into one string, so a value that lands in the wrong field shows up as well.
// The order is fixed here and differs from the order of the keys in a recorded line.
std::string show(const zt::Entry& e) {
    return e.pkg() + "|" + e.guid() + "|" + std::to_string(e.flags()) + "|" + std::to_string(e.size()) + "|" +
           std::to_string(e.gen()) + "|" + e.fname();
}

// The entry after a reset: three empty strings and three zeros.
const std::string kEmpty = "||0|0|0|";

// Runs an enumeration to its end (and closes it); every step with its entry.
std::vector<Step> enumerate(const std::string& sFolder, const std::string& sFile) {
    // The first step comes from FindFirstPack and the rest from FindNextPack. The last step is the
    // one whose result is not ZERLIND_ENTRY, so a demo with two entries gives three steps.
    std::vector<Step> steps;
    zt::Entry e;
    int r = FindFirstPack(sFile.c_str(), sFolder.c_str(), e.get());
    steps.push_back({r, show(e)});
    // The cap turns an enumeration that never ends into a failed comparison instead of a hang. It
    // must stay above the longest demo used here, which takes 9001 steps.
    while (r == ZERLIND_ENTRY && steps.size() < 10000) {
        r = FindNextPack(e.get());
        steps.push_back({r, show(e)});
    }
    // Checked after the last call, so a value written past its buffer in any step is noticed.
    EXPECT_TRUE(e.guardsIntact());
    EXPECT_EQ(FindClosePack(), ZERLIND_CLOSED);
    return steps;
}

class ZerlindEnum : public testing::Test {
protected:
    // Enumerates a demo written from `w`; messages land in m_sMessages.
    std::vector<Step> run(const DemoWriter& w) {
        const std::string name = zt::save(m_dir, "t.dem", w);
        zt::Messages m;
        // Opening, reading and closing all happen inside the capture, so an expected empty
        // m_sMessages also means that closing said nothing.
        auto steps = enumerate(zt::folderOf(m_dir), name);
        m_sMessages = m.take();
        return steps;
    }
    // The first entry of a demo holding one line.
    Step first(const std::string& sLine) {
        DemoWriter w;
        w.lines({sLine});
        // The whole demo is enumerated and only the first step is kept. Unless the line has a LEV
        // token, the run goes on to the end of the file and m_sMessages holds that message.
        return run(w).front();
    }

    TempDir m_dir;
    std::string m_sMessages;
};

TEST_F(ZerlindEnum, ReadsThePackagesOfARecordedDemo) {
    const std::vector<vln::demowriter::Package> packs{
        {"0123456789ABCDEF0123456789ABCDEF", "CTF-Citadel", 1, 2048, 3, "CTF-Citadel.ut2"},
        {"FEDCBA9876543210FEDCBA9876543210", "XGame", 0, 8192, 1, "XGame.u"}};
    // The demo's level line ends the enumeration with ZERLIND_NO_ENTRY before the end of the file
    // is reached, which is why no message appears.
    const auto steps = run(vln::demowriter::demoOf(packs, "CTF-Citadel"));
    const std::vector<Step> want{
        {ZERLIND_ENTRY, "CTF-Citadel|0123456789ABCDEF0123456789ABCDEF|1|2048|3|CTF-Citadel.ut2"},
        {ZERLIND_ENTRY, "XGame|FEDCBA9876543210FEDCBA9876543210|0|8192|1|XGame.u"},
        {ZERLIND_NO_ENTRY, kEmpty}};
    EXPECT_EQ(steps, want);
    EXPECT_EQ(m_sMessages, "");
}

// ---- frames ----

TEST_F(ZerlindEnum, PassesOverEmptyFramesBeforeAndBetweenPackets) {
    DemoWriter w;
    // A frame of length 0 is skipped within the call that meets it; it must not end the
    // enumeration or count as an entry.
    w.emptyFrames(3).packet(plainPacket({"PKG=A"})).emptyFrames(2).packet(plainPacket({"PKG=B"})).emptyFrames(1);
    w.packet(plainPacket({"LEVEL=DM-1"}));
    const std::vector<Step> want{
        {ZERLIND_ENTRY, "A||0|0|0|"}, {ZERLIND_ENTRY, "B||0|0|0|"}, {ZERLIND_NO_ENTRY, kEmpty}};
    EXPECT_EQ(run(w), want);
}

TEST_F(ZerlindEnum, ReadsAPacketOf511BytesAndCutsItsLongValue) {
    // One line filling the packet to 511 bytes: 7 + prefix 2 + 501 + NUL.
    const std::string value(vln::demowriter::kMaxLineText - 4, 'p');
    DemoWriter w;
    w.lines({"PKG=" + value});
    // Twelve bytes are the frame's three 32-bit words and 511 the packet. The check makes sure
    // that the writer really reached the limit.
    ASSERT_EQ(w.size(), 12u + 511u);
    const auto steps = run(w);
    ASSERT_EQ(steps.size(), 2u);
    // The packet is read whole, but only 254 characters of the value fit in the entry beside its
    // NUL.
    EXPECT_EQ(steps[0], (Step{ZERLIND_ENTRY, value.substr(0, 254) + "||0|0|0|"}));
    EXPECT_EQ(steps[1].result, ZERLIND_END_OF_FILE);
}

TEST_F(ZerlindEnum, ReadsEveryMarkerAndPacketsAcrossReadBlocks) {
    // About 600 KiB: frames straddle the library's 256 KiB read blocks.
    DemoWriter w;
    std::vector<Step> want;
    for (int i = 0; i < 9000; ++i) {
        const std::string name = "Package" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), 'x');
        // The marker bit runs through 2 to 7, while the name's length and the number of empty
        // frames vary too. Frames therefore meet the block boundaries at changing offsets. For i =
        // 8 the name is "Package8" with eight x's, the marker is bit 4 and two empty frames
        // follow.
        w.packet(plainPacket({"PKG=" + name + " SIZ=" + std::to_string(i)}), 2 + i % 6);
        w.emptyFrames(i % 3);
        want.push_back({ZERLIND_ENTRY, name + "||0|" + std::to_string(i) + "|0|"});
    }
    w.packet(plainPacket({"LEVEL=x"}), 7);
    want.push_back({ZERLIND_NO_ENTRY, kEmpty});
    // More than two full blocks, so at least two boundaries are crossed. A smaller demo could pass
    // without testing the refill.
    ASSERT_GT(w.size(), 2u * 262144u);
    EXPECT_EQ(run(w), want);
}

TEST_F(ZerlindEnum, RefusesAFrameOf512BytesAsTooLarge) {
    DemoWriter w;
    // 512 is the first length refused. The result is ZERLIND_NO_ENTRY, not ZERLIND_END_OF_FILE,
    // and PKG=B is not reached because reading does not resume after the bad frame.
    w.lines({"PKG=A"}).oversizeFrame(512).lines({"PKG=B"});
    const std::vector<Step> want{{ZERLIND_ENTRY, "A||0|0|0|"}, {ZERLIND_NO_ENTRY, kEmpty}};
    EXPECT_EQ(run(w), want);
    EXPECT_EQ(m_sMessages, msg("Dimensione pacchetto troppo grande."));
}

TEST_F(ZerlindEnum, TheFirstTwoWordsChangeNothing) {
    const Bytes wire = vln::demowriter::encodePacket(plainPacket({"PKG=A SIZ=5", "LEVEL=X"}));
    for (std::uint32_t word : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu, 511u, 512u}) {
        DemoWriter w;
        // An empty frame comes first, then the real one, both with odd leading words. Were one of
        // these taken for the length, 512 or 0xFFFFFFFF would be refused as too large and 0 would
        // hide the packet.
        w.frameWords(word, ~word, 0).frameWords(word, word, static_cast<std::uint32_t>(wire.size()), wire);
        const std::vector<Step> want{{ZERLIND_ENTRY, "A||0|5|0|"}, {ZERLIND_NO_ENTRY, kEmpty}};
        EXPECT_EQ(run(w), want) << "word " << word;
    }
}

struct EndCase {
    const char* name;
    // Counted from the start of that frame: 0 to 11 cuts inside its three words, 12 keeps just the
    // words, and anything more keeps part of the packet.
    std::size_t keep;   // bytes kept of the frame after the one good packet
    // Bytes obtained by the last read attempted, not by the one that first came up short. A cut
    // after 2 bytes therefore shows 0: the first word gets 2, but the length word, read last, gets
    // none.
    const char* letti;  // the count shown
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface is used because ZerlindEnum is already a testing::Test; TestWithParam would
// bring in that base a second time.
class ZerlindEnd : public ZerlindEnum, public testing::WithParamInterface<EndCase> {};

TEST_P(ZerlindEnd, EndsWithMinusThreeAndTheLastReadsCount) {
    const EndCase& c = GetParam();
    DemoWriter good;
    good.lines({"PKG=A"});
    // A copy, so that good.size() still gives the offset at which the cut frame starts.
    DemoWriter w = good;
    // The next frame announces 40 bytes and carries 20.
    w.frameWords(1, 2, 40, Bytes(20, 0x80)).truncate(good.size() + c.keep);
    // The entry before the cut is delivered intact. The failing call resets the entry, so nothing
    // of A remains in it.
    const std::vector<Step> want{{ZERLIND_ENTRY, "A||0|0|0|"}, {ZERLIND_END_OF_FILE, kEmpty}};
    EXPECT_EQ(run(w), want);
    EXPECT_EQ(m_sMessages, msg(std::string("Letti: ") + c.letti));
}

INSTANTIATE_TEST_SUITE_P(Zerlind, ZerlindEnd,
                         testing::Values(EndCase{"afterAFrame", 0, "0"},  // the file ends exactly there
                                         EndCase{"inFirstWord", 2, "0"},  // the later words read nothing
                                         EndCase{"inSecondWord", 6, "0"},
                                         EndCase{"inLengthWord", 11, "3"},  // the length word's 3 bytes
                                         EndCase{"afterLength", 12, "0"},   // the packet read gives 0
                                         EndCase{"insidePacket", 12 + 7, "7"}),
                         [](const testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

TEST_F(ZerlindEnum, AnUndecodablePacketEndsWithoutAMessage) {
    DemoWriter w;
    // 0x84 has two bits set, so it is no marker. The enumeration ends as it does at a level line,
    // and the caller cannot tell the two apart by the result.
    w.lines({"PKG=A"}).badMarkerFrame(0x84).lines({"PKG=B"});
    const std::vector<Step> want{{ZERLIND_ENTRY, "A||0|0|0|"}, {ZERLIND_NO_ENTRY, kEmpty}};
    EXPECT_EQ(run(w), want);
    EXPECT_EQ(m_sMessages, "");
}

// ---- lines ----

TEST_F(ZerlindEnum, PassesOverPacketsWithoutLines) {
    DemoWriter w;
    w.packet(Bytes(40, 0));                      // NUL at offset 7
    w.packet(Bytes{0, 0, 0, 0, 0, 0, 0, 0x01});  // 8 bytes: no room for a prefix
    w.lines({"PKG=A"});
    // The two packets give no step at all: the search for a line goes on into the next frame
    // within the same call.
    const std::vector<Step> want{{ZERLIND_ENTRY, "A||0|0|0|"}, {ZERLIND_END_OF_FILE, kEmpty}};
    EXPECT_EQ(run(w), want);
    EXPECT_EQ(m_sMessages, msg("Letti: 0"));
}

TEST_F(ZerlindEnum, DecidesOnALineByTheRealignedByteAtOffset7) {
    // Realigned, byte 7 is 01 and byte 8 is 00: the one bit comes from byte
    // 6 as recorded, while byte 7 as recorded is 0. Then the same text behind
    // a NUL at offset 7: no line.
    const Bytes bitFromByte6{0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 'P', 'K', 'G', '=', 'A', 0};
    // Recorded, byte 7 is 0 here too, so a test made before realigning could not tell this packet
    // from the one above.
    const Bytes nulAt7{0, 0, 0, 0, 0, 0, 0, 0x00, 0x80, 'P', 'K', 'G', '=', 'B', 0};
    for (int k = 2; k <= 7; ++k) {
        // Guards the premise: if the recorded byte were not 0, the test would pass without proving
        // anything.
        ASSERT_EQ(vln::demowriter::encodePacket(bitFromByte6, k)[7], 0) << "marker bit " << k;
        DemoWriter w;
        w.packet(bitFromByte6, k).packet(nulAt7, k).lines({"PKG=C"});
        const std::vector<Step> want{
            {ZERLIND_ENTRY, "A||0|0|0|"}, {ZERLIND_ENTRY, "C||0|0|0|"}, {ZERLIND_END_OF_FILE, kEmpty}};
        EXPECT_EQ(run(w), want) << "marker bit " << k;
    }
}

TEST_F(ZerlindEnum, WalksEveryLineOfAPacketThenTheNextFrame) {
    DemoWriter w;
    // Lines that are empty or only spaces still count: each gives ZERLIND_ENTRY with a reset
    // entry. A caller must therefore not take an empty PKG for the end.
    w.packet(plainPacket({"PKG=A", "", "   ", "PKG=B"})).packet(plainPacket({"PKG=C"}));
    // A packet whose last line is only its prefix: the text is the stored NUL.
    w.packet(Bytes{0, 0, 0, 0, 0, 0, 0, 0x01, 0x00});
    const std::vector<Step> want{{ZERLIND_ENTRY, "A||0|0|0|"}, {ZERLIND_ENTRY, kEmpty},      {ZERLIND_ENTRY, kEmpty},
                                 {ZERLIND_ENTRY, "B||0|0|0|"}, {ZERLIND_ENTRY, "C||0|0|0|"}, {ZERLIND_ENTRY, kEmpty},
                                 {ZERLIND_END_OF_FILE, kEmpty}};
    EXPECT_EQ(run(w), want);
}

// ---- tokens and keys ----

struct LineCase {
    const char* name;
    const char* line;
    Step want;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ZerlindLine : public ZerlindEnum, public testing::WithParamInterface<LineCase> {};

// Only the first step is compared; what ends the enumeration after the line does not matter here.
TEST_P(ZerlindLine, FillsTheEntry) { EXPECT_EQ(first(GetParam().line), GetParam().want); }

// Shared by the cases that spell the same six values differently, in the order of show() and not
// of the line.
const std::string kSix = "Alpha|a|2|1024|3|Alpha.u";

// A key counts by its first three letters in either case, so pKgX is PKG, and its value starts
// after the first equals sign. Only spaces part tokens; a tab stays in the value. Numbers stop at
// the first character that does not fit, as 12abc gives 12, and are held to 32 bits, as
// 99999999999 gives 2147483647. LEV needs no equals sign and ends the enumeration, keeping the
// fields set before it.
INSTANTIATE_TEST_SUITE_P(
    Zerlind, ZerlindLine,
    testing::Values(
        LineCase{"sixKeys", "GUI=a PKG=Alpha FLA=2 SIZ=1024 GEN=3 FNA=Alpha.u", {ZERLIND_ENTRY, kSix}},
        LineCase{"lowerCase", "gui=a pkg=Alpha fla=2 siz=1024 gen=3 fna=Alpha.u", {ZERLIND_ENTRY, kSix}},
        LineCase{
            "repeatedSpaces", "   GUI=a  PKG=Alpha     FLA=2 SIZ=1024 GEN=3   FNA=Alpha.u   ", {ZERLIND_ENTRY, kSix}},
        LineCase{"gameLine", "USES GUID=a PKG=Alpha FLAGS=2 SIZE=1024 GEN=3 FNAME=Alpha.u", {ZERLIND_ENTRY, kSix}},
        LineCase{"mixedCase", "GuId=a pKgX=Alpha FlAgS=2 sIzE=1024 gEnErAtIoN=3 FnAmE=Alpha.u", {ZERLIND_ENTRY, kSix}},
        LineCase{"sizTrailingText", "SIZ=12abc", {ZERLIND_ENTRY, "||0|12|0|"}},
        LineCase{"sizEmpty", "SIZ=", {ZERLIND_ENTRY, kEmpty}},
        LineCase{"pkgWithoutEquals", "PKG", {ZERLIND_ENTRY, kEmpty}},
        LineCase{"pkgNameWithoutEquals", "PKGAlpha", {ZERLIND_ENTRY, kEmpty}},
        LineCase{"valueAfterFirstEquals", "PKG==a=b", {ZERLIND_ENTRY, "=a=b||0|0|0|"}},
        LineCase{"laterTokenWins", "PKG=a SIZ=1 PKG=b SIZ=2", {ZERLIND_ENTRY, "b||0|2|0|"}},
        LineCase{"shortKey", "PK=a GU=b", {ZERLIND_ENTRY, kEmpty}},
        LineCase{"otherWhiteSpaceInToken", "PKG=a\tb FNA=\tc", {ZERLIND_ENTRY, "a\tb||0|0|0|\tc"}},
        LineCase{"signs", "FLA=-5 SIZ=+7 GEN=--1", {ZERLIND_ENTRY, "||-5|7|0|"}},
        LineCase{"leadingWhiteSpace", "SIZ=\t\v42", {ZERLIND_ENTRY, "||0|42|0|"}},
        LineCase{
            "largestAndSmallest", "SIZ=2147483647 FLA=-2147483648", {ZERLIND_ENTRY, "||-2147483648|2147483647|0|"}},
        LineCase{
            "beyond32BitsHeld", "SIZ=99999999999 FLA=-99999999999", {ZERLIND_ENTRY, "||-2147483648|2147483647|0|"}},
        LineCase{"levFirst", "LEVEL=DM-1 PKG=a", {ZERLIND_NO_ENTRY, kEmpty}},
        LineCase{"levAfterFields", "PKG=a SIZ=9 lev FNA=x", {ZERLIND_NO_ENTRY, "a||0|9|0|"}},
        LineCase{"levWithoutEquals", "WELCOME LEVx LONE=0", {ZERLIND_NO_ENTRY, kEmpty}}),
    [](const testing::TestParamInfo<LineCase>& i) { return std::string(i.param.name); });

TEST_F(ZerlindEnum, CutsOverLongValuesToTheirBuffers) {
    // The lengths lie on both sides of the limits: GUI keeps 63 of 100 characters, PKG keeps 200
    // of 200 and 254 of 255, FNA keeps 230 of 230 and 254 of 300. They are spread over three lines
    // because one line holds at most 501 characters of text.
    const std::string g(100, 'g'), p(300, 'p'), f(300, 'f');
    DemoWriter w;
    w.lines(
        {"GUI=" + g + " PKG=" + p.substr(0, 200), "PKG=" + p.substr(0, 255) + " FNA=" + f.substr(0, 230), "FNA=" + f});
    const std::vector<Step> want{{ZERLIND_ENTRY, p.substr(0, 200) + "|" + g.substr(0, 63) + "|0|0|0|"},
                                 {ZERLIND_ENTRY, p.substr(0, 254) + "||0|0|0|" + f.substr(0, 230)},
                                 {ZERLIND_ENTRY, "||0|0|0|" + f.substr(0, 254)},
                                 {ZERLIND_END_OF_FILE, kEmpty}};
    EXPECT_EQ(run(w), want);  // and the guard bytes hold (checked in enumerate)
}

TEST_F(ZerlindEnum, LevDoesNotConsumeItsLine) {
    DemoWriter w;
    // PKG stands before LEVEL in the same line. The result is ZERLIND_NO_ENTRY, yet the entry
    // already holds a, so a caller should go by the result and not by the fields.
    w.lines({"PKG=a LEVEL=x"});
    zt::save(m_dir, "t.dem", w);
    zt::Entry e;
    zt::Messages m;
    EXPECT_EQ(FindFirstPack("t.dem", zt::folderOf(m_dir).c_str(), e.get()), ZERLIND_NO_ENTRY);
    EXPECT_EQ(e.pkg(), "a");
    EXPECT_EQ(FindClosePack(), ZERLIND_CLOSED);
}

// ---- calls and failures ----

TEST_F(ZerlindEnum, ResetsTheEntryOnEveryCall) {
    DemoWriter w;
    w.lines({"PKG=a", "LEVEL=b"});
    zt::save(m_dir, "t.dem", w);
    zt::Messages m;
    zt::Entry e;
    // Junk in every field makes a missing reset visible; a fresh entry could look reset by chance.
    e.scribble();
    EXPECT_EQ(FindFirstPack("t.dem", zt::folderOf(m_dir).c_str(), e.get()), ZERLIND_ENTRY);
    e.scribble();
    EXPECT_EQ(FindNextPack(e.get()), ZERLIND_NO_ENTRY);
    EXPECT_EQ(show(e), kEmpty);
    EXPECT_EQ(FindClosePack(), ZERLIND_CLOSED);

    e.scribble();
    // A failed open returns before the reset, so after ZERLIND_FILE_ERROR the entry still holds
    // whatever the caller had in it.
    EXPECT_EQ(FindFirstPack("missing.dem", zt::folderOf(m_dir).c_str(), e.get()), ZERLIND_FILE_ERROR);
    EXPECT_EQ(show(e), "junk|junk|77|77|77|junk");  // nothing read, nothing reset
    EXPECT_EQ(FindClosePack(), ZERLIND_CLOSED);
}

TEST_F(ZerlindEnum, MissingFileGivesMinusTwoWithItsPath) {
    const std::string folder = zt::folderOf(m_dir);
    zt::Messages m;
    zt::Entry e;
    EXPECT_EQ(FindFirstPack("none.dem", folder.c_str(), e.get()), ZERLIND_FILE_ERROR);
    EXPECT_EQ(m.take(), msg("Unable to open specified file.\n\nFullPath: " + folder + "none.dem"));
    // Closing is accepted after a failed open and again when nothing is open, so a caller can
    // close on every path.
    EXPECT_EQ(FindClosePack(), ZERLIND_CLOSED);
    EXPECT_EQ(FindClosePack(), ZERLIND_CLOSED);
}

TEST_F(ZerlindEnum, JoinsFolderAndFileAsTheyStand) {
    DemoWriter w;
    w.lines({"PKG=a"});
    zt::save(m_dir, "t.dem", w);
    // Folder and name are joined without a separator: a folder "/x/y" and "t.dem" give
    // "/x/yt.dem", which does not exist. The caller must supply the final separator.
    const std::string bare = m_dir.str();  // no final separator
    zt::Messages m;
    zt::Entry e;
    EXPECT_EQ(FindFirstPack("t.dem", bare.c_str(), e.get()), ZERLIND_FILE_ERROR);
    EXPECT_EQ(m.take(), msg("Unable to open specified file.\n\nFullPath: " + bare + "t.dem"));
    EXPECT_EQ(FindClosePack(), ZERLIND_CLOSED);
    // A second capture is needed because take() ended the first one.
    zt::Messages m2;
    EXPECT_EQ(FindFirstPack("t.dem", zt::folderOf(m_dir).c_str(), e.get()), ZERLIND_ENTRY);
    EXPECT_EQ(FindClosePack(), ZERLIND_CLOSED);
    EXPECT_EQ(m2.take(), "");
}

TEST_F(ZerlindEnum, AFolderIsNoDemo) {
    // On Linux a folder can be opened for reading, so a successful open alone does not prove that
    // there is a demo to read.
    std::filesystem::create_directories(m_dir.path() / "sub.dem");
    zt::Messages m;
    zt::Entry e;
    EXPECT_EQ(FindFirstPack("sub.dem", zt::folderOf(m_dir).c_str(), e.get()), ZERLIND_FILE_ERROR);
    EXPECT_EQ(FindClosePack(), ZERLIND_CLOSED);
}

TEST_F(ZerlindEnum, OverLongPathGivesMinusTwo) {
    const std::string folder = zt::folderOf(m_dir);
    // 260 is the first length refused; 600 shows that a path far beyond the limit is still
    // reported whole.
    for (std::size_t total : {260u, 261u, 600u}) {
        const std::string name(total - folder.size(), 'n');
        // A new capture in each round, so that every message is compared on its own.
        zt::Messages m;
        zt::Entry e;
        EXPECT_EQ(FindFirstPack(name.c_str(), folder.c_str(), e.get()), ZERLIND_FILE_ERROR) << total;
        EXPECT_EQ(m.take(), msg("Unable to open specified file: the path is longer than 259 characters.\n\n"
                                "FullPath: " +
                                folder + name));
        EXPECT_EQ(FindClosePack(), ZERLIND_CLOSED);
    }
}

TEST_F(ZerlindEnum, AnotherFindFirstPackStartsAfresh) {
    DemoWriter a, b;
    a.lines({"PKG=a1", "PKG=a2"});
    b.lines({"PKG=b1"});
    zt::save(m_dir, "a.dem", a);
    zt::save(m_dir, "b.dem", b);
    const std::string folder = zt::folderOf(m_dir);
    zt::Messages m;
    zt::Entry e;
    ASSERT_EQ(FindFirstPack("a.dem", folder.c_str(), e.get()), ZERLIND_ENTRY);
    EXPECT_EQ(e.pkg(), "a1");
    // Starting again drops the first demo along with its unread line.
    ASSERT_EQ(FindFirstPack("b.dem", folder.c_str(), e.get()), ZERLIND_ENTRY);  // a.dem never closed
    EXPECT_EQ(e.pkg(), "b1");
    // The end of b.dem, not a2: no line of the first demo is left over.
    EXPECT_EQ(FindNextPack(e.get()), ZERLIND_END_OF_FILE);
    EXPECT_EQ(FindClosePack(), ZERLIND_CLOSED);
}

}  // namespace
