// Missing packages that the download cache holds: their lines are marked, and
// packsExtract takes them out of the cache as the Cache tab does.
#include <filesystem>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "DemoWriter.h"
#include "MDemo.h"

namespace vln::test {
namespace {

namespace fs = std::filesystem;
using demowriter::Package;
using Items = std::vector<std::string>;

constexpr const char* kGuidMap = "00000000000000000000000000000A11";
constexpr const char* kGuidTex = "00000000000000000000000000000B22";
constexpr const char* kGuidCore = "00000000000000000000000000000C33";
constexpr const char* kGuidGhost = "00000000000000000000000000000D44";
constexpr const char* kGuidAbsent = "00000000000000000000000000000E55";

const std::string kTipMap =
    "In the download cache as DM-Foo.ut2. Right-click to extract a copy; the cache keeps its file and entry.";
const std::string kTipTex =
    "In the download cache as Tex.utx. Right-click to extract a copy; the cache keeps its file and entry.";

// A demo whose packages are installed (Core), cached as "<GUID>.uxx" (DM-Foo,
// its key in lower case in the index), cached only as "<GUID>-1.uxx" (Tex),
// indexed without a cache file (Ghost), or nowhere (Absent).
class DemoCachedPacks : public DemoTest {
protected:
    DemoCachedPacks() {
        useRealLibrary();
        const char* table[][2] = {{"u", "System\\"}, {"ut2", "Maps\\"}, {"utx", "Textures\\"}};
        for (const auto& row : table) cfg.valueSet("VLN.Cache.Extensions", row[0], row[1]);

        game.write("System/Core.u", "core");
        game.write("Cache/Cache.ini", std::string("[Cache]\r\n") + "00000000000000000000000000000a11=DM-Foo.ut2\r\n" +
                                          kGuidTex + "=Tex.utx\r\n" + kGuidGhost + "=Ghost.u\r\n");
        game.write(std::string("Cache/") + "00000000000000000000000000000a11.uxx", "map bytes");
        game.write(std::string("Cache/") + kGuidTex + "-1.uxx", "texture bytes");
        const std::vector<Package> vPacks = {
            {kGuidCore, "Core", 1, 4096, 2, "Core.u"},       {kGuidMap, "DM-Foo", 1, 1024, 2, "DM-Foo.ut2"},
            {kGuidTex, "Tex", 1, 2048, 2, "Tex.utx"},        {kGuidGhost, "Ghost", 1, 3072, 2, "Ghost.u"},
            {kGuidAbsent, "Absent", 1, 5120, 2, "Absent.u"},
        };
        EXPECT_TRUE(demowriter::writeDemo((system() / "duel.dem").string(), vPacks, "DM-Foo"));
    }

    std::vector<std::string> marks() const {
        std::vector<std::string> v;
        for (int32_t i = 0; i < lstPacks.count(); ++i) v.push_back(lstPacks.markGet(i));
        return v;
    }
    bool exists(const std::string& sRel) const { return fs::exists(game.path() / sRel); }
    std::string index() const { return TempDir::read(game.path() / "Cache" / "Cache.ini"); }
};

TEST_F(DemoCachedPacks, CachedLinesKeepTheirTextAndAreMarked) {
    packsFill(ctx, lstPacks, demo("duel"));

    EXPECT_EQ(lstPacks.items(), (Items{"DM-Foo (1 Kb)", "Tex (2 Kb)", "Ghost (3 Kb)", "Absent (5 Kb)"}));
    EXPECT_EQ(marks(), (Items{kTipMap, kTipTex, "", ""}));
    EXPECT_TRUE(dialogs.msgs.empty());

    // A refill drops the marks of lines that are no longer cached.
    fs::remove(game.path() / "Cache" / (std::string(kGuidTex) + "-1.uxx"));
    packsFill(ctx, lstPacks, demo("duel"));
    EXPECT_EQ(marks(), (Items{kTipMap, "", "", ""}));
}

// A copy: the cache file and its entry stay, so the cache can still give the
// package (the Cache tab's delete option has no say on the Demo tab).
TEST_F(DemoCachedPacks, ExtractingTheChosenLineCopiesItAndRefillsTheList) {
    const std::string sIndexBefore = index();
    packsFill(ctx, lstPacks, demo("duel"));
    lstPacks.select(0);

    packsExtract(ctx, lstPacks, false);

    EXPECT_EQ(TempDir::read(game.path() / "Maps" / "DM-Foo.ut2"), "map bytes");
    EXPECT_EQ(TempDir::read(game.path() / "Cache" / "00000000000000000000000000000a11.uxx"), "map bytes");
    EXPECT_EQ(index(), sIndexBefore);
    EXPECT_EQ(lstPacks.items(), (Items{"Tex (2 Kb)", "Ghost (3 Kb)", "Absent (5 Kb)"}));
    EXPECT_EQ(marks(), (Items{kTipTex, "", ""}));
    EXPECT_EQ(lstPacks.currentIndex(), 0);
    EXPECT_TRUE(dialogs.msgs.empty());
}

TEST_F(DemoCachedPacks, ExtractingAllCachedLinesUsesThePlainAndTheMinusOneFiles) {
    const std::string sIndexBefore = index();
    packsFill(ctx, lstPacks, demo("duel"));
    lstPacks.select(3);  // Absent: "all" does not depend on the choice

    packsExtract(ctx, lstPacks, true);

    EXPECT_EQ(TempDir::read(game.path() / "Maps" / "DM-Foo.ut2"), "map bytes");
    EXPECT_EQ(TempDir::read(game.path() / "Textures" / "Tex.utx"), "texture bytes");
    EXPECT_TRUE(exists("Cache/00000000000000000000000000000a11.uxx"));
    EXPECT_TRUE(exists(std::string("Cache/") + kGuidTex + "-1.uxx"));
    EXPECT_EQ(index(), sIndexBefore);
    EXPECT_EQ(lstPacks.items(), (Items{"Ghost (3 Kb)", "Absent (5 Kb)"}));
    EXPECT_EQ(marks(), (Items{"", ""}));
    EXPECT_EQ(lstPacks.currentIndex(), 1);  // the position, lowered to the last line
    EXPECT_TRUE(dialogs.msgs.empty());
}

TEST_F(DemoCachedPacks, ALineThatIsNotCachedOrNoChoiceDoesNothing) {
    packsFill(ctx, lstPacks, demo("duel"));
    const std::string sIndexBefore = index();
    for (int32_t iSel : {-1, 2, 3}) {  // nothing chosen, Ghost (no cache file), Absent
        SCOPED_TRACE(iSel);
        lstPacks.select(iSel);
        packsExtract(ctx, lstPacks, false);
        EXPECT_EQ(lstPacks.count(), 4);
        EXPECT_EQ(lstPacks.currentIndex(), iSel);
    }
    EXPECT_FALSE(exists("Maps"));
    EXPECT_EQ(index(), sIndexBefore);
    EXPECT_TRUE(dialogs.msgs.empty());
}

}  // namespace
}  // namespace vln::test
