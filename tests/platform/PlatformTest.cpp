// Platform services that behave alike on every system.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "FileProbe.h"
#include "MCore.h"
#include "NativePath.h"
#include "Platform.h"
#include "SafeCopy.h"
#include "TempDir.h"

namespace vln {
namespace {

using Args = std::vector<std::string>;

// A file's size and time of last change read the same by its path, from an
// open file, and from a copy's source when it is opened and closed; a folder
// or a missing file has none.
TEST(FileStamp, PathOpenFileAndSourceAgree) {
    test::TempDir tmp;
    const std::filesystem::path p = tmp.path() / "twelve.bin";
    {
        std::ofstream f(p, std::ios::binary);
        f << "twelve bytes";
    }
    std::filesystem::last_write_time(
        p, std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{1600000000}}));
    const FileStamp byPath = fileStampOf(p);
    ASSERT_TRUE(byPath.bFound);
    EXPECT_EQ(byPath.iSize, 12u);
    EXPECT_EQ(unixTimeOf(byPath.tChanged), 1600000000);

    SourceFile src;
    ASSERT_TRUE(src.open(p));
    for (const FileStamp& st : {src.stamp(), fileStampOfHandle(src.handle())}) {
        EXPECT_TRUE(st.bFound);
        EXPECT_EQ(st.iSize, byPath.iSize);
        EXPECT_EQ(st.tChanged, byPath.tChanged);
    }
    src.close();
    EXPECT_EQ(src.stamp().tChanged, byPath.tChanged);

    for (const std::filesystem::path& none : {tmp.path(), tmp.path() / "missing", std::filesystem::path()}) {
        EXPECT_FALSE(fileStampOf(none).bFound) << none;
    }
    EXPECT_FALSE(src.open(tmp.path() / "missing"));
    EXPECT_FALSE(src.stamp().bFound);
}

TEST(SplitCommandLine, FollowsTheWindowsRules) {
    struct Case {
        const char* szIn;
        Args expected;
    } cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"-log", {"-log"}},
        {"  a   b\tc  ", {"a", "b", "c"}},
        {"\"with space\" x", {"with space", "x"}},
        {"a\"b c\"d", {"ab cd"}},  // quotes open and close inside an argument
        {"\"\"", {""}},            // an empty argument
        {"a \"\" b", {"a", "", "b"}},
        {"-ini=\"C:\\UT 2003\\System\\UT2003.ini\"", {"-ini=C:\\UT 2003\\System\\UT2003.ini"}},
        {"C:\\Games\\ x", {"C:\\Games\\", "x"}},        // backslashes not before a quote are literal
        {"\"C:\\Games\\\\\" x", {"C:\\Games\\", "x"}},  // 2n backslashes + quote: n, and the quote closes
        {"a\\\"b", {"a\"b"}},                           // 2n+1 backslashes + quote: n and a literal quote
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"\"a\\\\\\\"b c\"", {"a\\\"b c"}},
        {"\"say \"\"hi\"\" now\"", {"say \"hi\" now"}},  // "" inside quotes: a literal quote
        {"\"unclosed quote", {"unclosed quote"}},
        {"trailing\\", {"trailing\\"}},
        {"-exec=\"C:\\VORLANE~1\\Vorlane.temp.exec\"", {"-exec=C:\\VORLANE~1\\Vorlane.temp.exec"}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitCommandLine(c.szIn), c.expected) << c.szIn;
}

TEST(FsPath, RoundTripsEightBitNames) {
    test::TempDir dir;
    // "Caf\xe9" is Latin-1 on Windows (the system code page) and plain bytes on POSIX.
    const std::string sName = "Caf\xe9.ini";
    const std::string sPath = fsString(dir.path()) + "/" + sName;
    { std::ofstream(fsPath(sPath)) << "x"; }
    bool bFound = false;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        if (fsString(e.path().filename()) == sName) bFound = true;
    }
    EXPECT_TRUE(bFound);
}

// A path text holding a NUL or another control byte names no file: the
// system, which would cut it at the NUL, is never handed another path.
TEST(NativePath, ControlBytesNameNoFile) {
    using namespace std::string_literals;
    test::TempDir dir;
    dir.write("User.ini", "x");
    dir.write("Maps/a", "x");
    const std::string sBase = fsString(dir.path()) + "\\";
    auto platform = makeSystemPlatform(dir.str());
    const std::string paths[] = {
        sBase + "User.ini\0.u"s,  // the system would see User.ini
        sBase + "Maps\\a\0"s,    sBase + "Maps\0\\a"s,        sBase + "User.ini\n",
        sBase + "Maps\\a\r",     sBase + "\x7f" + "User.ini", sBase + "Maps\t\\a",
    };
    for (const auto& sPath : paths) {
        SCOPED_TRACE(testing::PrintToString(sPath));
        EXPECT_FALSE(pathTextUsable(sPath));
        EXPECT_EQ(nativePath(sPath), "");
        EXPECT_TRUE(fsPath(sPath).empty());
        EXPECT_TRUE(fsPathAsIs(sPath).empty());
        EXPECT_FALSE(fileExists(sPath));
        EXPECT_EQ(platform->shortPath(sPath), "");
    }
    EXPECT_TRUE(fileExists(sBase + "User.ini"));
    EXPECT_TRUE(fileExists(sBase + "Maps\\a"));
    EXPECT_TRUE(pathTextUsable(sBase + "Caf\xE9 d\xC3\xA9j\xC3\xA0 vu"));
}

TEST(ShortPath, ExistingPathGivesAFormMissingGivesEmpty) {
    test::TempDir dir;
    dir.write("System/UT2003.ini", "");
    auto platform = makeSystemPlatform(dir.str());
    EXPECT_FALSE(platform->shortPath(dir.str()).empty());
    EXPECT_FALSE(platform->shortPath(fsString(dir.path() / "System" / "UT2003.ini")).empty());
    EXPECT_EQ(platform->shortPath(fsString(dir.path() / "Missing")), "");
    EXPECT_EQ(platform->shortPath(""), "");
}

TEST(ProgramFolder, HomeOptionWinsWithoutFinalSeparator) {
    test::TempDir dir;
    EXPECT_EQ(makeSystemPlatform(dir.str())->programFolder(), dir.str());
    EXPECT_EQ(makeSystemPlatform(dir.withSlash())->programFolder(), dir.str());
    const std::string sDefault = makeSystemPlatform()->programFolder();
    EXPECT_FALSE(sDefault.empty());
    EXPECT_TRUE(std::filesystem::is_directory(fsPath(sDefault))) << sDefault;
}

}  // namespace
}  // namespace vln
