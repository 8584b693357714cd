// The dump: every token of every line of every packet, one a line, and a
// separator after each line; written beside the demo as <name>packs.txt.
#include "ZerlindTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using vln::demowriter::Bytes;
using vln::demowriter::DemoWriter;
using vln::demowriter::plainPacket;
using vln::test::TempDir;
using zt::msg;

// Fifty dashes and a CRLF. The tokens above it end in CRLF too, and the dump is compared byte for
// byte, so a plain line feed anywhere would fail these tests.
const std::string kSep = std::string(50, '-') + "\r\n";

// Each test gets its own folder, so a dump found there comes from that test alone.
class ZerlindDump : public testing::Test {
protected:
    // Dumps a demo written from `w`; the result, with messages in m_sMessages
    // and the dump's bytes in m_sDump.
    int dump(const DemoWriter& w) {
        // The demo is saved before the capture starts and the messages are taken before the dump
        // is read, so m_sMessages holds only what the one call reported.
        zt::save(m_dir, "a.dem", w);
        zt::Messages m;
        const int r = kv_GetFileInfo("a.dem", zt::folderOf(m_dir).c_str());
        m_sMessages = m.take();
        const auto out = m_dir.path() / "a.dempacks.txt";
        // A dump that was never created and an empty one both give "" here. A test that must tell
        // them apart has to look for the file itself.
        m_sDump = std::filesystem::is_regular_file(out) ? TempDir::read(out) : "";
        return r;
    }

    TempDir m_dir;
    std::string m_sMessages;
    std::string m_sDump;
};

TEST_F(ZerlindDump, WritesEveryTokenOfEveryLineAndEndsWithFine) {
    DemoWriter w;
    w.emptyFrames(2).packet(plainPacket({"USES  GUID=g PKG=Alpha", "   ", "gui=x\ty"})).emptyFrames(1);
    // The last packet is 20 zero bytes. Its byte at offset 7 is NUL, so it holds no line and adds
    // nothing to the dump, not even a separator, unlike the line of three spaces above.
    w.packet(plainPacket({"WELCOME LEVEL=DM-1 LONE=0", "after the level"})).packet(Bytes(20, 0));
    EXPECT_EQ(dump(w), ZERLIND_DONE);
    EXPECT_EQ(m_sDump, "USES\r\nGUID=g\r\nPKG=Alpha\r\n" + kSep +  //
                           kSep +                                  // a line without tokens
                           "gui=x\ty\r\n" + kSep +                 //
                           "WELCOME\r\nLEVEL=DM-1\r\nLONE=0\r\n" + kSep + "after\r\nthe\r\nlevel\r\n" + kSep);
    EXPECT_EQ(m_sMessages, msg("Letti: 0", "FINE..."));
}

TEST_F(ZerlindDump, ShowsTheCountOfACutFrame) {
    DemoWriter w;
    // The frame announces 30 bytes but only 5 follow. The count shown is those 5, and the cut
    // still counts as a normal end: FINE and ZERLIND_DONE.
    w.lines({"A"}).frameWords(0, 0, 30, Bytes(5, 0x80));
    EXPECT_EQ(dump(w), ZERLIND_DONE);
    EXPECT_EQ(m_sDump, "A\r\n" + kSep);
    EXPECT_EQ(m_sMessages, msg("Letti: 5", "FINE..."));
}

TEST_F(ZerlindDump, ATooLargeFrameEndsTheDumpWithItsMessage) {
    DemoWriter w;
    // 512 is one byte more than the largest packet accepted. What was dumped before it stays, C is
    // never reached, and the result is still ZERLIND_DONE, so only the message tells this end from
    // a full dump.
    w.lines({"A B"}).oversizeFrame(512).lines({"C"});
    EXPECT_EQ(dump(w), ZERLIND_DONE);
    EXPECT_EQ(m_sDump, "A\r\nB\r\n" + kSep);
    EXPECT_EQ(m_sMessages, msg("Dimensione pacchetto troppo grande."));
}

TEST_F(ZerlindDump, AnUndecodablePacketEndsTheDumpSilently) {
    DemoWriter w;
    // A last byte of 0x00 has no marker bit, so the packet cannot be realigned. Neither the result
    // nor a message reports it; the absent FINE is the only sign that C was not reached.
    w.lines({"A"}).badMarkerFrame(0x00).lines({"C"});
    EXPECT_EQ(dump(w), ZERLIND_DONE);
    EXPECT_EQ(m_sDump, "A\r\n" + kSep);
    EXPECT_EQ(m_sMessages, "");
}

TEST_F(ZerlindDump, ReplacesAnEarlierDump) {
    // The old file is far longer than the new dump, so writing over it without truncating would
    // leave a tail of x's behind.
    m_dir.write("a.dempacks.txt", std::string(5000, 'x'));
    DemoWriter w;
    w.lines({"A"});
    EXPECT_EQ(dump(w), ZERLIND_DONE);
    EXPECT_EQ(m_sDump, "A\r\n" + kSep);
}

TEST_F(ZerlindDump, AnEmptyDemoGivesAnEmptyDump) {
    EXPECT_EQ(dump(DemoWriter{}), ZERLIND_DONE);
    EXPECT_EQ(m_sDump, "");
    // Needed because dump() also gives "" when there is no file: an empty demo must still create
    // its dump.
    EXPECT_TRUE(std::filesystem::exists(m_dir.path() / "a.dempacks.txt"));
    EXPECT_EQ(m_sMessages, msg("Letti: 0", "FINE..."));
}

TEST_F(ZerlindDump, MissingDemoGivesMinusTwoAndNoDump) {
    const std::string folder = zt::folderOf(m_dir);
    zt::Messages m;
    EXPECT_EQ(kv_GetFileInfo("none.dem", folder.c_str()), ZERLIND_FILE_ERROR);
    EXPECT_EQ(m.take(), msg("Unable to open specified file.\n\nFullPath: " + folder + "none.dem"));
    // The demo is opened before the output is created, so a wrong name leaves no stray dump
    // behind.
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "none.dempacks.txt"));
}

TEST_F(ZerlindDump, OutputThatCannotBeCreatedGivesMinusTwo) {
    // A folder stands where the dump would go (even root cannot replace it).
    std::filesystem::create_directories(m_dir.path() / "a.dempacks.txt");
    DemoWriter w;
    w.lines({"A"});
    EXPECT_EQ(dump(w), ZERLIND_FILE_ERROR);
    EXPECT_EQ(m_sMessages, msg("Unable to create output file.\n\nFullPath: " + zt::folderOf(m_dir) + "a.dempacks.txt"));
    // The demo was closed: it can be removed and written again at once.
    std::filesystem::remove(m_dir.path() / "a.dem");
    EXPECT_TRUE(w.save((m_dir.path() / "a.dem").string()));
}

TEST_F(ZerlindDump, OverLongOutputPathGivesMinusTwo) {
    // The demo's own path fits in 259 characters; with "packs.txt" it does not.
    const std::string folder = zt::folderOf(m_dir);
    // Folder and name together make exactly 259 characters, the longest path accepted. The nine
    // characters of "packs.txt" bring the output path to 268. With a short folder the name itself
    // may exceed what the file system allows, hence the skip below.
    const std::string name(259 - folder.size(), 'n');
    DemoWriter w;
    w.lines({"A"});
    if (!w.save(folder + name)) GTEST_SKIP() << "the file system refuses a name of " << name.size() << " characters";
    zt::Messages m;
    EXPECT_EQ(kv_GetFileInfo(name.c_str(), folder.c_str()), ZERLIND_FILE_ERROR);
    EXPECT_EQ(m.take(), msg("Unable to create output file: the path is longer than 259 characters.\n\n"
                            "FullPath: " +
                            folder + name + "packs.txt"));
}

TEST_F(ZerlindDump, OverLongDemoPathGivesMinusTwo) {
    const std::string folder = zt::folderOf(m_dir);
    // 300 characters are too many whatever the folder is. The file need not exist, since the
    // length is reported instead of a failed open.
    const std::string name(300, 'n');
    zt::Messages m;
    EXPECT_EQ(kv_GetFileInfo(name.c_str(), folder.c_str()), ZERLIND_FILE_ERROR);
    EXPECT_EQ(m.take(), msg("Unable to open specified file: the path is longer than 259 characters.\n\n"
                            "FullPath: " +
                            folder + name));
}

TEST_F(ZerlindDump, RunsBesideAnOpenEnumerationWithoutDisturbingIt) {
    DemoWriter w;
    w.lines({"PKG=a", "PKG=b", "LEVEL=c"});
    zt::save(m_dir, "a.dem", w);
    const std::string folder = zt::folderOf(m_dir);
    zt::Messages m;
    zt::Entry e;
    ASSERT_EQ(FindFirstPack("a.dem", folder.c_str(), e.get()), ZERLIND_ENTRY);
    // The dump reads the same demo from its start to its end while the enumeration stands after
    // its first line. The next call must still give b, so the two may not share a file position or
    // a packet buffer.
    EXPECT_EQ(kv_GetFileInfo("a.dem", folder.c_str()), ZERLIND_DONE);
    EXPECT_EQ(FindNextPack(e.get()), ZERLIND_ENTRY);
    EXPECT_EQ(e.pkg(), "b");
    EXPECT_EQ(FindNextPack(e.get()), ZERLIND_NO_ENTRY);
    EXPECT_EQ(FindClosePack(), ZERLIND_CLOSED);
    // The dump gives LEVEL=c like any other token, whereas the enumeration stops at it.
    EXPECT_EQ(TempDir::read(m_dir.path() / "a.dempacks.txt"),
              "PKG=a\r\n" + kSep + "PKG=b\r\n" + kSep + "LEVEL=c\r\n" + kSep);
}

}  // namespace
