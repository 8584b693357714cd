/*
 * Writes small demos with chosen package tables, has the real library read them, and checks the
 * package list, the date and the messages that result. A test first puts the installed files and
 * the demo in place, then calls packsFill directly or reaches the packages through demoListClick.
 * Two records are compared afterwards: dialogs.msgs holds the program's own boxes, while boxLog()
 * keeps library and program boxes in one sequence, which is what lets a test check their order.
 */
#include <filesystem>

#include "DemoFixture.h"
#include "DemoWriter.h"
#include "DynLib.h"
#include "MDemo.h"

namespace vln::test {
namespace {

namespace fs = std::filesystem;
using demowriter::Package;

// True where the library's boxes reach the test (through the host's
// message-box function); under Wine they go to standard error.
bool libraryBoxesSeen() { return DynLib::fileName("Zerlind") != "Zerlind.dll"; }

class DemoPacks : public DemoTest {
protected:
    DemoPacks() { useRealLibrary(); }

    void writeDemo(const std::string& sFile, const std::vector<Package>& vPacks, const std::string& sMap = "DM-Gael") {
        ASSERT_TRUE(demowriter::writeDemo((system() / sFile).string(), vPacks, sMap));
    }
    // The size is in bytes; the list shows it in units of 1024. All packages get the same GUID, so
    // within these tests they differ by name, size and file only.
    static Package pack(const std::string& sName, int32_t iSize, const std::string& sFile) {
        return {"0123456789ABCDEF0123456789ABCDEF", sName, 1, iSize, 2, sFile};
    }
    // Leaves out the library's boxes, so the result is the same whether or not those reach the
    // test.
    std::vector<std::string> appBoxes() const {
        std::vector<std::string> v;
        for (const auto& m : dialogs.msgs) v.push_back(m.sText);
        return v;
    }
};

TEST_F(DemoPacks, ListsOnlyThePackagesNoFolderHoldsWithTheirSizes) {
    // One installed file for each folder searched, the cache included, spelled in another letter
    // case than in the demo's table. A search that respects case would list these packages as
    // missing.
    for (const char* sz : {"System/core.U", "TEXTURES/TEXA.UTX", "Maps/DM-GAEL.ut2", "StaticMeshes/Mesh.usx",
                           "Sounds/Snd.uax", "Animations/Anim.ukx", "Cache/0A1B2C.uxx"})
        game.write(sz, "x");
    // Makes "." the thousands separator, which shows in the "Big" line below.
    platform.sGrouping.assign(1, '.');
    writeDemo("duel.dem", {
                              pack("Core", 900000, "Core.u"),
                              pack("Zero", 0, "Zero.u"),
                              pack("TexA", 4096, "texa.utx"),
                              pack("Small", 511, "Small.u"),
                              pack("DM-Gael", 1000, "DM-Gael.ut2"),
                              pack("Half", 513, "Half.u"),
                              pack("Mesh", 1, "MESH.USX"),
                              pack("Snd", 1, "snd.uax"),
                              pack("Anim", 1, "anim.ukx"),
                              pack("Two", 2048, "Two.u"),
                              pack("Cached", 5000, "0a1b2c.uxx"),
                              pack("Big", 2000000, "Big.u"),
                          });

    packsFill(ctx, lstPacks, demo("duel"));

    // The missing packages keep the demo's order. Sizes are rounded to whole units and a zero is
    // left blank: 511 / 1024 is 0.499 and gives "( Kb)", 513 / 1024 is 0.501 and gives 1, and
    // 2000000 / 1024 is 1953.1 and gives "1.953".
    EXPECT_EQ(lstPacks.items(),
              (std::vector<std::string>{"Zero ( Kb)", "Small ( Kb)", "Half (1 Kb)", "Two (2 Kb)", "Big (1.953 Kb)"}));
    EXPECT_TRUE(boxLog().empty());
}

TEST_F(DemoPacks, LevelLineFirstGivesNoPackagesAndNoMessage) {
    writeDemo("solo.dem", {});
    // A leftover line, so that a count of 0 proves the list was emptied and not merely left
    // unfilled.
    lstPacks.add("from the demo before");

    packsFill(ctx, lstPacks, demo("solo"));

    EXPECT_EQ(lstPacks.count(), 0);
    EXPECT_TRUE(boxLog().empty());
}

TEST_F(DemoPacks, UnopenableDemoShowsTheLibrarysMessageThenTheErrorNumber) {
    packsFill(ctx, lstPacks, demo("nowhere"));

    EXPECT_EQ(appBoxes(), (std::vector<std::string>{"Error '-2'"}));
    EXPECT_EQ(dialogs.msgs[0].eButtons, MsgButtons::Ok);
    EXPECT_EQ(dialogs.msgs[0].eIcon, MsgIcon::None);
    EXPECT_EQ(lstPacks.count(), 0);
    if (libraryBoxesSeen()) {
        ASSERT_EQ(boxLog().size(), 2u);
        // rfind with position 0 tests for a prefix; the rest of the library's text is not pinned,
        // apart from the file name.
        EXPECT_EQ(boxLog()[0].rfind("lib: Zerlind: Unable to open specified file.", 0), 0u) << boxLog()[0];
        EXPECT_NE(boxLog()[0].find("nowhere.dem"), std::string::npos) << boxLog()[0];
        EXPECT_EQ(boxLog()[1], "app: Error '-2'");
    }
}

TEST_F(DemoPacks, DemoEndingBeforeItsLevelLineKeepsThePackagesFound) {
    // The end of the file after two package lines: the library says so, and
    // the two packages stay listed without a second message.
    const std::vector<std::string> vLines = {demowriter::packageLine(pack("One", 1024, "One.u")),
                                             demowriter::packageLine(pack("Two", 2048, "Two.u"))};
    ASSERT_TRUE(demowriter::DemoWriter().lines(vLines).save((system() / "cut.dem").string()));

    packsFill(ctx, lstPacks, demo("cut"));

    EXPECT_EQ(lstPacks.items(), (std::vector<std::string>{"One (1 Kb)", "Two (2 Kb)"}));
    // Looks at dialogs.msgs and not at boxLog(), because the library's own message about the early
    // end is expected here.
    EXPECT_TRUE(dialogs.msgs.empty());
}

TEST_F(DemoPacks, SelectingAListedDemoShowsItsPackages) {
    // Listed up to the last period, and found again with ".dem" appended,
    // whatever the case of the file's extension.
    writeDemo("a.b.dem", {pack("Alpha", 3072, "Alpha.u")});
    writeDemo("Final.DEM", {pack("Omega", 1024, "Omega.u")});
    std::string sDate;
    // Has to be set before demosFill: filling the list selects its first row, and that click is
    // what sets sDate and the packages checked next.
    lstDemos.onClick = [&] { sDate = demoListClick(ctx, lstDemos, lstPacks); };

    demosFill(ctx, lstDemos);
    ASSERT_EQ(lstDemos.items(), (std::vector<std::string>{"a.b", "Final"}));
    EXPECT_EQ(sDate.rfind("T", 0), 0u) << sDate;
    EXPECT_EQ(lstPacks.items(), (std::vector<std::string>{"Alpha (3 Kb)"}));

    lstDemos.select(1);
    EXPECT_EQ(lstPacks.items(), (std::vector<std::string>{"Omega (1 Kb)"}));
    EXPECT_TRUE(boxLog().empty());
}

TEST_F(DemoPacks, TheDateShowsBeforeAnyMessageAboutTheDemo) {
    // A file that ends before its first packet: the library reports it, then
    // the program gives the number; the date box already shows this demo.
    game.write("System/Broken.dem", "xyz");
    demosFill(ctx, lstDemos);
    lstPacks.add("from the demo before");

    // The callback writes the date into the same log as the boxes, so its place among them can be
    // checked. It also notes the package count at that moment: 1 means the old line was still
    // there when the date was shown.
    const std::string sDate = demoListClick(ctx, lstDemos, lstPacks, [&](const std::string& s) {
        boxLog().push_back("date: " + s + " packs: " + std::to_string(lstPacks.count()));
    });

    // At least two entries, not an exact number: the library's box comes between the date and the
    // program's error only where the test can see it.
    ASSERT_GE(boxLog().size(), 2u);
    EXPECT_EQ(boxLog().front(), "date: " + sDate + " packs: 1");
    EXPECT_EQ(sDate.rfind("T", 0), 0u) << sDate;
    EXPECT_EQ(boxLog().back().rfind("app: Error '-", 0), 0u) << boxLog().back();
    EXPECT_EQ(lstPacks.count(), 0);
}

}  // namespace
}  // namespace vln::test
