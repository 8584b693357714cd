#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FolderIndex.h"
#include "TempDir.h"

namespace vln::test {
namespace {

namespace fs = std::filesystem;

// The lookups over a folder whose names differ in letter case only, as a
// folder on Linux can hold them; noted in an order other than sort order.
TEST(FolderIndex, LooksUpExactlyThenByCaseKeepingTheFirstInSortOrder) {
    FolderIndex idx;
    for (const char* sz : {"map.ut2", "Map.UT2", "MAP.ut2", "Tex.utx", "\xC4rger.u", "\xE4rger.u"}) idx.add(sz);
    struct Case {
        const char* szAsked;
        const char* szExact;   // find and contains: the name as spelled first
        const char* szNoCase;  // findNoCase: the first in sort order
    } cases[] = {
        {"map.ut2", "map.ut2", "MAP.ut2"},
        {"Map.UT2", "Map.UT2", "MAP.ut2"},
        {"mAP.Ut2", "MAP.ut2", "MAP.ut2"},  // no exact one: the first in sort order
        {"TEX.UTX", "Tex.utx", "Tex.utx"},
        {"tex.utx", "Tex.utx", "Tex.utx"},
        // Bytes beyond ASCII are no letters: each name stands for itself.
        {"\xC4rger.u", "\xC4rger.u", "\xC4rger.u"},
        {"\xE4RGER.U", "\xE4rger.u", "\xE4rger.u"},
        {"map.ut", nullptr, nullptr},
        {"map.ut2 ", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szAsked);
        const std::string* pExact = idx.find(c.szAsked);
        const std::string* pNoCase = idx.findNoCase(c.szAsked);
        EXPECT_EQ(pExact ? *pExact : "(none)", c.szExact ? c.szExact : "(none)");
        EXPECT_EQ(pNoCase ? *pNoCase : "(none)", c.szNoCase ? c.szNoCase : "(none)");
        EXPECT_EQ(idx.contains(c.szAsked), c.szExact && std::string(c.szExact) == c.szAsked);
    }
    // A name noted later that sorts first takes the case-folded lookups.
    idx.add("TEX.utx");
    EXPECT_EQ(*idx.findNoCase("tex.utx"), "TEX.utx");
    EXPECT_EQ(*idx.find("Tex.utx"), "Tex.utx");
}

TEST(FolderIndex, ListsTheFolderOnce) {
    TempDir tmp;
    tmp.write("Maps/DM-Rankin.ut2", "m");
    tmp.write("Maps/Sub/Inner.ut2", "i");
    const FolderIndex idx(tmp.path() / "Maps");
    EXPECT_EQ(idx.folder(), tmp.path() / "Maps");
    ASSERT_NE(idx.find("dm-rankin.UT2"), nullptr);
    EXPECT_EQ(*idx.find("dm-rankin.UT2"), "DM-Rankin.ut2");
    EXPECT_EQ(idx.pathOf("DM-Rankin.ut2"), tmp.path() / "Maps" / "DM-Rankin.ut2");
    EXPECT_EQ(idx.textOf("DM-Rankin.ut2"), (tmp.path() / "Maps" / "DM-Rankin.ut2").string());
    EXPECT_NE(idx.find("sub"), nullptr);        // folders are entries too
    EXPECT_EQ(idx.find("Inner.ut2"), nullptr);  // not below the folder

    // One name asked once: the same answer, without an index.
    EXPECT_EQ(FolderIndex::firstNoCase(tmp.path() / "Maps", "dm-rankin.UT2"), "DM-Rankin.ut2");
    EXPECT_EQ(FolderIndex::firstNoCase(tmp.path() / "Maps", "New.ut2"), "");
    EXPECT_EQ(FolderIndex::firstNoCase(tmp.path() / "None", "New.ut2"), "");

    // What comes later is not seen: the folder was listed once.
    tmp.write("Maps/New.ut2", "n");
    EXPECT_EQ(idx.find("New.ut2"), nullptr);

    // A folder that is missing, or no folder, holds nothing.
    EXPECT_EQ(FolderIndex(tmp.path() / "None").find("DM-Rankin.ut2"), nullptr);
    EXPECT_EQ(FolderIndex(tmp.path() / "Maps" / "DM-Rankin.ut2").find("x"), nullptr);
    EXPECT_EQ(FolderIndex(fs::path()).find("Maps"), nullptr);
}

}  // namespace
}  // namespace vln::test
