// A row of the demo list stands for the folder entry it was listed from. Its
// commands (details, packages, play, rename, delete) act on that entry, never
// on the row's text read back as a path: on Linux a name may hold "\", which
// is no separator there, and two names may differ in letter case only.
#include <chrono>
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

constexpr DemoCommand kDelete = DemoCommand::Delete;
constexpr DemoCommand kRename = DemoCommand::Rename;
constexpr int64_t kListedTime = 1042000000;
constexpr const char* kListedDate = "T1042000000";  // kListedTime as the test platform shows it
constexpr int64_t kOtherTime = 1100000000;

struct Scenario {
    const char* szWhat;
    std::string sListed;  // the listed file, in the System folder
    std::string sOther;   // the file the row's text would name as a path, below the game folder
    std::string sRow;     // the row that stands for the listed file
    const char* szPlay;   // the exec file's second line; nullptr: playing is refused
};

const Scenario kScenarios[] = {
    {"a name with backslashes", "\\..\\victim.dem", "victim.dem", "\\..\\victim", nullptr},
    {"names that differ in case only", "foo.DEM", "System/FOO.dem", "foo", "demoPlay foo.DEM\r\n"},
};

class DemoListedEntry : public DemoTest {
protected:
    DemoListedEntry() { useRealLibrary(); }

    // The two files, each a demo of its own package and time, and the list
    // with the scenario's row chosen. False when this file system cannot hold
    // both names apart.
    bool setUp(const Scenario& s) {
        // Where "\" separates, such a name is a path of its own: not written.
        if (fs::path(s.sListed).has_root_directory()) return false;
        fs::remove_all(system());
        fs::create_directories(system());
        fs::remove(game.path() / s.sOther);
        if (!write(system() / s.sListed, "Listed", kListedTime)) return false;
        if (!write(game.path() / s.sOther, "Other", kOtherTime)) return false;
        if (!holds(system(), s.sListed) || !holds((game.path() / s.sOther).parent_path(), otherName(s))) return false;
        demosFill(ctx, lstDemos);
        for (int32_t i = 0; i < lstDemos.count(); ++i)
            if (lstDemos.text(i) == s.sRow) lstDemos.select(i);
        EXPECT_EQ(lstDemos.text(lstDemos.currentIndex()), s.sRow);
        dialogs.msgs.clear();
        return true;
    }
    static std::string otherName(const Scenario& s) { return fs::path(s.sOther).filename().string(); }
    static bool write(const fs::path& file, const std::string& sPack, int64_t iTime) {
        const Package pack{"0123456789ABCDEF0123456789ABCDEF", sPack, 1, 1024, 2, sPack + ".u"};
        if (!demowriter::writeDemo(file.string(), {pack}, "DM-Gael")) return false;
        std::error_code ec;
        fs::last_write_time(
            file, std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{iTime}}), ec);
        return !ec;
    }
    // True when the folder has an entry of exactly that name.
    static bool holds(const fs::path& folder, const std::string& sName) {
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string() == sName) return true;
        return false;
    }
    std::string bytes(const fs::path& file) const { return TempDir::read(file); }
};

TEST_F(DemoListedEntry, DetailsAndPackagesAreThoseOfTheListedFile) {
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.szWhat);
        if (!setUp(s)) GTEST_SKIP() << "this file system cannot hold both names";

        EXPECT_EQ(demoListClick(ctx, lstDemos, lstPacks), kListedDate);
        EXPECT_EQ(lstPacks.items(), Items{"Listed (1 Kb)"});
        EXPECT_TRUE(dialogs.msgs.empty());
    }
}

TEST_F(DemoListedEntry, PlayNamesTheListedFileOrRefuses) {
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.szWhat);
        if (!setUp(s)) GTEST_SKIP() << "this file system cannot hold both names";
        platform.sProgramFolder = home.str();
        platform.shellCalls.clear();
        MemoryList lstProfiles, lstConfig;

        demoPlayClick(ctx, lstDemos, lstProfiles, lstConfig, {0, 0, 0, 0});

        const std::string sExec = TempDir::read(home.path() / "Vorlane.temp.exec");
        if (s.szPlay) {
            EXPECT_EQ(sExec.substr(sExec.find("\r\n") + 2), s.szPlay);
            EXPECT_EQ(platform.shellCalls.size(), 1u);
            EXPECT_TRUE(dialogs.msgs.empty());
        } else {
            ASSERT_EQ(dialogs.msgs.size(), 1u);
            EXPECT_NE(dialogs.msgs[0].sText.find("read as a folder"), std::string::npos) << dialogs.msgs[0].sText;
            EXPECT_EQ(sExec, "");
            EXPECT_TRUE(platform.shellCalls.empty());
        }
        fs::remove(home.path() / "Vorlane.temp.exec");
    }
}

TEST_F(DemoListedEntry, RenameMovesTheListedFileOnly) {
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.szWhat);
        if (!setUp(s)) GTEST_SKIP() << "this file system cannot hold both names";
        const std::string sListed = bytes(system() / s.sListed);
        const std::string sOther = bytes(game.path() / s.sOther);
        dialogs.inputAnswers = {"renamed"};

        demoCommand(ctx, lstDemos, kRename);

        EXPECT_TRUE(dialogs.msgs.empty());
        ASSERT_EQ(dialogs.inputs.size(), 1u);
        EXPECT_EQ(dialogs.inputs[0].sPreset, s.sRow);
        dialogs.inputs.clear();
        EXPECT_EQ(bytes(system() / "renamed.dem"), sListed);
        EXPECT_FALSE(holds(system(), s.sListed));
        EXPECT_EQ(bytes(game.path() / s.sOther), sOther);
    }
}

TEST_F(DemoListedEntry, DeleteRemovesTheListedFileOnly) {
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.szWhat);
        if (!setUp(s)) GTEST_SKIP() << "this file system cannot hold both names";
        const std::string sOther = bytes(game.path() / s.sOther);

        demoCommand(ctx, lstDemos, kDelete);

        ASSERT_EQ(dialogs.msgs.size(), 1u);
        EXPECT_EQ(dialogs.msgs[0].sText, "Are you sure to delete:\r\n" + s.sRow + "\r\n");
        EXPECT_FALSE(holds(system(), s.sListed));
        EXPECT_EQ(bytes(game.path() / s.sOther), sOther);
    }
}

}  // namespace
}  // namespace vln::test
