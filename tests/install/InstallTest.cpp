/*
 * Runs downloadsInstall on small made-up downloads and checks three things: the line returned for
 * each file, what lies in the game's folders afterwards, and which questions were asked. A test
 * writes its downloads into a folder of their own, queues the answers it expects to need, calls
 * the install through ctx and then reads the folders back. The answers must be queued before the
 * call, because a question comes up while it runs. The summary test at the end touches no files
 * and gives hand-made lines to installSummaryText.
 */
#include <gtest/gtest.h>

#include "CacheFixture.h"
#include "Install.h"
#include "PackageWriter.h"

namespace vln::test {
namespace {

namespace fs = std::filesystem;
using demowriter::packageFileBytes;
using demowriter::PackageHeader;
using demowriter::uz2Bytes;

const PackageHeader kNew{{0xA0000001u, 2, 3, 4}, 1};
const PackageHeader kOld{{0xB0000001u, 2, 3, 4}, 5};
// The GUID's four words, each as eight upper-case hex digits: 0xA0000001, 2, 3, 4 gives A0000001
// 00000002 00000003 00000004 without the spaces. Cache file names and the version question use
// this form.
const std::string kNewGuid = "A0000001000000020000000300000004";
const std::string kOldGuid = "B0000001000000020000000300000004";

// Keeps the downloads apart from the game folder, so that a listing of Maps shows only what the
// install or the test itself put there.
class InstallTest : public CacheFixture {
protected:
    TempDir downloads;

    // Returns the full path of the written file, which is what downloadsInstall takes.
    fs::path download(const std::string& sName, const std::string& sBytes) { return downloads.write(sName, sBytes); }
    // The names of the files in a folder of the game, temporary files included.
    std::set<std::string> namesIn(const std::string& sRel) const { return TempDir::names(at(sRel)); }
};

// Each case sets up at most one installed map, installs one download and compares outcome, bytes,
// questions and cache. The GUID alone decides whether two files are the same version.
TEST_F(InstallTest, OutcomesByVersionAndAnswer) {
    const std::string sNew = packageFileBytes(kNew, 3000);
    const std::string sOld = packageFileBytes(kOld, 100);
    // Has kNew's GUID but another second header number and another length. The install must still
    // take it for the same version and leave its bytes alone.
    const std::string sSameGuidLater = packageFileBytes({kNew.guid, 2}, 10);
    struct Case {
        const char* szName;
        const char* szInstalled;  // the installed file in Maps; nullptr: none
        // Not looked at when szInstalled is null.
        std::string sInstalled;
        std::string sDownload;  // a file name in the download folder
        std::string sBytes;
        std::optional<MsgAnswer> answer;  // the answer to a question, when one is asked
        InstallOutcome e;
        std::string sMapsAfter;  // the bytes of Maps/DM-Foo.ut2 (or its installed spelling) afterwards
        // True only where the replaced file has a GUID: the cache names a file by it, so "not a
        // package" is replaced without being kept.
        bool bOldInCache;
    };
    const Case cases[] = {
        {"a new map from a .uz2",
         nullptr,
         "",
         "DM-Foo.ut2.uz2",
         uz2Bytes(sNew),
         {},
         InstallOutcome::Installed,
         sNew,
         false},
        {"a new map as a plain file", nullptr, "", "DM-Foo.ut2", sNew, {}, InstallOutcome::Installed, sNew, false},
        {"the same version",
         "DM-Foo.ut2",
         sSameGuidLater,
         "DM-Foo.ut2.uz2",
         uz2Bytes(sNew),
         {},
         InstallOutcome::Skipped,
         sSameGuidLater,
         false},
        {"another version, No (the default)", "DM-Foo.ut2", sOld, "DM-Foo.ut2.uz2", uz2Bytes(sNew), MsgAnswer::No,
         InstallOutcome::Skipped, sOld, false},
        {"another version, Yes", "DM-Foo.ut2", sOld, "DM-Foo.ut2.uz2", uz2Bytes(sNew), MsgAnswer::Yes,
         InstallOutcome::Replaced, sNew, true},
        {"another version in another letter case, Yes", "dm-foo.UT2", sOld, "DM-Foo.ut2", sNew, MsgAnswer::Yes,
         InstallOutcome::Replaced, sNew, true},
        {"an installed file without a version, Yes", "DM-Foo.ut2", "not a package", "DM-Foo.ut2.uz2", uz2Bytes(sNew),
         MsgAnswer::Yes, InstallOutcome::Replaced, sNew, false},
        {"an installed file without a version, No", "DM-Foo.ut2", "not a package", "DM-Foo.ut2", sNew, MsgAnswer::No,
         InstallOutcome::Skipped, "not a package", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // A map left by the case before would count as installed and turn a plain install into a
        // question or a skip.
        fs::remove_all(game / "Maps");
        fs::remove_all(game / "Cache");
        makeCache({});
        // The message count below is per case, so the questions of earlier cases have to go.
        dialogs.msgs.clear();
        if (c.szInstalled) writeFile(std::string("Maps/") + c.szInstalled, c.sInstalled);
        if (c.answer) dialogs.msgAnswers.push_back(*c.answer);

        const auto lines = downloadsInstall(ctx, {download(c.sDownload, c.sBytes)});
        // Stops here on a wrong count, as lines[0] would otherwise read past the end.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].e, c.e) << lines[0].sText;
        EXPECT_EQ(lines[0].sFile, c.sDownload);
        // A replacement keeps the installed spelling: with dm-foo.UT2 in Maps and DM-Foo.ut2
        // downloaded, the new bytes end up in dm-foo.UT2.
        const std::string sInstalledName = c.szInstalled ? c.szInstalled : "DM-Foo.ut2";
        EXPECT_EQ(bytes("Maps/" + sInstalledName), c.sMapsAfter);
        EXPECT_EQ(namesIn("Maps"), std::set<std::string>{sInstalledName}) << "one file, never a second spelling";
        // A question comes exactly when the installed file is of another or
        // an unknown version, with No as its default.
        ASSERT_EQ(dialogs.msgs.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(dialogs.msgs[0].eButtons, MsgButtons::YesNoDefaultNo);
            EXPECT_NE(dialogs.msgs[0].sText.find("Maps\\" + sInstalledName), std::string::npos)
                << dialogs.msgs[0].sText;
        }
        // Checked in both directions: after a No, a skip or a first install the old GUID must not
        // turn up in the cache.
        EXPECT_EQ(exists("Cache/" + kOldGuid + ".uxx"), c.bOldInCache);
        if (c.bOldInCache) {
            EXPECT_EQ(bytes("Cache/" + kOldGuid + ".uxx"), sOld);
            // The cache's index maps the GUID to the file's name as it was installed, again in the
            // installed spelling.
            EXPECT_EQ(bytes("Cache/Cache.ini"), "[Cache]\r\n" + kOldGuid + "=" + sInstalledName + "\r\n");
        }
    }
}

// Files are named while the next is made: a later file of the same name in
// one install meets the earlier one as installed, whatever its spelling, and
// files beside it are not taken for what a crash left.
TEST_F(InstallTest, ALaterFileOfOneInstallMeetsTheEarlierAsInstalled) {
    const std::string sNew = packageFileBytes(kNew, 4000);
    // One answer is enough, since only the third file should ask.
    dialogs.msgAnswers.push_back(MsgAnswer::No);
    // The first file has a new name and is installed; so is the second. The third differs from the
    // second only in letter case and suffix but holds kOld instead of kNew, so it raises the
    // question and the No skips it. That DM-Bar.ut2 holds kOld as well changes nothing, because
    // files meet by name.
    const auto lines = downloadsInstall(
        ctx, {download("DM-Bar.ut2", packageFileBytes(kOld, 10)), download("DM-Foo.ut2.uz2", uz2Bytes(sNew)),
              download("dm-FOO.ut2", packageFileBytes(kOld, 20))});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].e, InstallOutcome::Installed) << lines[0].sText;
    EXPECT_EQ(lines[1].e, InstallOutcome::Installed) << lines[1].sText;
    EXPECT_EQ(lines[2].e, InstallOutcome::Skipped) << lines[2].sText;
    ASSERT_EQ(dialogs.msgs.size(), 1u);
    EXPECT_NE(dialogs.msgs[0].sText.find("Maps\\DM-Foo.ut2' is installed in another version"), std::string::npos)
        << dialogs.msgs[0].sText;
    EXPECT_EQ(namesIn("Maps"), (std::set<std::string>{"DM-Bar.ut2", "DM-Foo.ut2"}));
    EXPECT_EQ(bytes("Maps/DM-Foo.ut2"), sNew);
}

// Compares the whole text, so a change of wording has to be made here too. No answer is queued and
// the outcome is not checked; only the question matters.
TEST_F(InstallTest, AVersionQuestionNamesBothVersions) {
    writeFile("Maps/DM-Foo.ut2", packageFileBytes(kOld, 10));
    downloadsInstall(ctx, {download("DM-Foo.ut2.uz2", uz2Bytes(packageFileBytes(kNew, 10)))});
    ASSERT_EQ(dialogs.msgs.size(), 1u);
    EXPECT_EQ(dialogs.msgs[0].sText, "'Maps\\DM-Foo.ut2' is installed in another version.\r\nInstalled: GUID " +
                                         kOldGuid + "\r\nDownloaded: GUID " + kNewGuid +
                                         "\r\n\r\nReplace it with the downloaded version? The installed version is "
                                         "kept in the game's cache.");
}

// Whatever the reason for a refusal, Maps must end up without a file, even when the fault shows
// only after part of the package has been unpacked.
TEST_F(InstallTest, RefusedFilesLeaveNothingBehind) {
    const std::string sNew = packageFileBytes(kNew, 40000);
    const std::string sUz2 = uz2Bytes(sNew);
    struct Case {
        const char* szName;
        std::string sDownload;
        std::string sBytes;  // written into the download folder unless bMissing
        // A part of the message that tells this refusal from the others; the full wording is free
        // to change around it.
        const char* szReason;
        bool bMissing = false;
    };
    // The package fills more than one chunk, so the cut and the broken .uz2 both go wrong after a
    // good first chunk. For Mod.zip.uz2 the inner extension counts, hence ".zip" in the reason.
    // The two HTML texts stand for an error page saved under a map's name: one unpacks without a
    // fault and is refused for its content.
    const Case cases[] = {
        {"an extension the table does not know", "Mod.zip", "PK", "no folder for files ending in \".zip\""},
        {"a .uz2 of an unknown extension", "Mod.zip.uz2", uz2Bytes(sNew), "\".zip\""},
        {"a cut .uz2", "DM-Foo.ut2.uz2", sUz2.substr(0, sUz2.size() - 10), "cut short"},
        {"a .uz2 with a broken second chunk", "DM-Foo.ut2.uz2", sUz2.substr(0, sUz2.size() - 20) + std::string(20, 'x'),
         "broken"},
        {"a .uz2 of a text", "DM-Foo.ut2.uz2", uz2Bytes("<html>Not Found</html>"), "no package file"},
        {"a plain map that is no package", "DM-Foo.ut2", "<html>Not Found</html>", "no package file"},
        {"an empty .uz2", "DM-Foo.ut2.uz2", "", "empty"},
        {"a missing file", "DM-Gone.ut2", "", "cannot be read", true},
        {"a name that is a device on Windows", "CON.ut2", sNew, "no name a game file can have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // The missing file gets a path but is not written.
        const fs::path p = c.bMissing ? downloads.path() / c.sDownload : download(c.sDownload, c.sBytes);
        const auto lines = downloadsInstall(ctx, {p});
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].e, InstallOutcome::Refused);
        EXPECT_NE(lines[0].sText.find(c.szReason), std::string::npos) << lines[0].sText;
        // Maps may not exist at all, and the test for that comes first so that a missing folder is
        // not listed. Maps is not emptied between cases, so a leftover fails the later cases too.
        EXPECT_TRUE(!fs::exists(game / "Maps") || namesIn("Maps").empty()) << "no file, no temporary file";
    }
}

TEST_F(InstallTest, NoGameFolderRefusesEveryFile) {
    cfg.valueSet("VLN.Paths", "UPath", "");
    const auto lines = downloadsInstall(ctx, {download("DM-Foo.ut2", packageFileBytes(kNew, 10))});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].e, InstallOutcome::Refused);
    EXPECT_EQ(lines[0].sText, "no game folder is set");
}

// Files of these types are copied as they are, without the check for a package that refuses such
// text under the name DM-Foo.ut2.
TEST_F(InstallTest, NonPackagesGoWhereTheTableSays) {
    const auto lines = downloadsInstall(ctx, {download("Song.ogg", "OggS music"), download("Mod.int", "[Public]")});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].e, InstallOutcome::Installed);
    EXPECT_EQ(lines[1].e, InstallOutcome::Installed);
    EXPECT_EQ(bytes("Music/Song.ogg"), "OggS music");
    EXPECT_EQ(bytes("System/Mod.int"), "[Public]");
}

// The exact number of installed files is left open; what must hold is that some but not all were
// installed and that the folder agrees with the lines.
TEST_F(InstallTest, CancelStopsBetweenFilesAndLeavesThemWholeOrAbsent) {
    std::vector<fs::path> files;
    // All twelve hold the same package under different names, so one expected value serves for
    // every byte check below.
    for (int i = 0; i < 12; ++i)
        files.push_back(download("DM-" + std::to_string(i) + ".ut2.uz2", uz2Bytes(packageFileBytes(kNew, 5000))));
    dialogs.iCancelAfterSteps = 3;
    const auto lines = downloadsInstall(ctx, files);
    // Files that were not reached still get a line, as Cancelled.
    ASSERT_EQ(lines.size(), files.size());
    int nInstalled = 0;
    for (const InstallLine& l : lines) {
        if (l.e == InstallOutcome::Installed)
            ++nInstalled;
        else
            EXPECT_EQ(l.e, InstallOutcome::Cancelled);
    }
    EXPECT_GT(nInstalled, 0);
    EXPECT_LT(nInstalled, 12);
    // Temporary files are listed too, so a half-written one would make this count too high.
    EXPECT_EQ(namesIn("Maps").size(), static_cast<std::size_t>(nInstalled));
    for (const std::string& s : namesIn("Maps")) EXPECT_EQ(bytes("Maps/" + s), packageFileBytes(kNew, 5000));
    EXPECT_TRUE(dialogs.bProgressEnded);
}

TEST(InstallSummaryTest, GroupsWhatHappened) {
    const std::vector<InstallLine> lines = {
        {"DM-A.ut2.uz2", InstallOutcome::Installed, "in Maps\\"},
        {"B.utx", InstallOutcome::Skipped, "the same version is installed already in Textures\\"},
        {"C.zip", InstallOutcome::Refused, "the conversion table names no folder for files ending in \".zip\""},
        {"DM-D.ut2", InstallOutcome::Replaced, "in Maps\\"},
    };
    EXPECT_EQ(installSummaryText(lines),
              "Installed:\r\n'DM-A.ut2.uz2': in Maps\\\r\n'DM-D.ut2': in Maps\\\r\n\r\n"
              "Skipped:\r\n'B.utx': the same version is installed already in Textures\\\r\n\r\n"
              "Not installed:\r\n'C.zip': the conversion table names no folder for files ending in \".zip\"");
}

}  // namespace
}  // namespace vln::test
