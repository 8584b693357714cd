/*
 * Checks the file-name and file-reading helpers against tables of accepted and refused inputs, and
 * against real files in a fresh temporary folder per test. The name checks work on text alone,
 * while identity, containment and reading depend on what is on disk. Links and FIFOs are tried
 * only outside Windows, where the test can create them with plain calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FileNames.h"
#include "TempDir.h"
#include "WholeFile.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vln::test {
namespace {

namespace fs = std::filesystem;

TEST(FileNames, DeviceNamesInAnyCaseWithAnyExtension) {
    // A device name counts with whatever follows its first period and with blanks before it, so
    // "con .txt" matches. Superscript digits count as a single Latin-1 byte (\xB9) and as UTF-8
    // (\xC2\xB2).
    const char* devices[] = {"CON",   "con",    "Prn",     "AUX",           "nul",     "COM1",     "com9", "LPT1",
                             "lpt9",  "CONIN$", "conout$", "LPT1.ut2",      "prn.uax", "Aux.x.y",  "NUL ", "con .txt",
                             "COM1.", "lpt3..", "COM\xB9", "lpt\xC2\xB2.u", "CON.dem", "LPT1 .dem"};
    for (const char* sz : devices) EXPECT_TRUE(isDeviceName(sz)) << sz;
    // Near misses: COM needs exactly one digit, CONIN needs its "$", and only the part before the
    // first period matters, so "User.CON.ini" is a plain file.
    const char* files[] = {"",        "CONS",        "CO",           "COM",    "COM10",  "LPT",
                           "LPT1x",   "xCON",        "Con-1",        "NULL.u", "AUX_",   "CON$",
                           "COM\xB4", "LPT\xC2\xB4", "User.CON.ini", "CONIN",  "CONOUT", "com1a.u"};
    for (const char* sz : files) EXPECT_FALSE(isDeviceName(sz)) << sz;
}

TEST(FileNames, NamesThatEndInAPeriodOrBlank) {
    for (const char* sz : {"Anim.ukx.", "Anim.ukx ", "a. ", "."}) EXPECT_TRUE(endsInDotOrBlank(sz)) << sz;
    for (const char* sz : {"Anim.ukx", "", " a", ".a"}) EXPECT_FALSE(endsInDotOrBlank(sz)) << sz;
}

TEST(FileNames, IdentityTellsOneFileFromAnother) {
    TempDir tmp;
    const fs::path a = tmp.write("a.txt", "a");
    // Same content as a.txt, so equal bytes alone must not make two files one.
    const fs::path b = tmp.write("b.txt", "a");
    // Stops here if either identity is empty, since both are dereferenced below.
    ASSERT_TRUE(fileIdOf(a) && fileIdOf(b));
    EXPECT_TRUE(*fileIdOf(a) == *fileIdOf(tmp.path() / "." / "a.txt"));
    EXPECT_FALSE(*fileIdOf(a) == *fileIdOf(b));
    EXPECT_FALSE(fileIdOf(tmp.path() / "none.txt"));
    std::error_code ec;
    fs::create_hard_link(a, tmp.path() / "c.txt", ec);
    // Not every file system has hard links; without one the check is left out.
    if (!ec) {
        EXPECT_TRUE(*fileIdOf(a) == *fileIdOf(tmp.path() / "c.txt"));
    }
}

TEST(FileNames, WithinAFolderAsTheSystemResolvesThePath) {
    TempDir tmp;
    const fs::path cache = tmp.path() / "game" / "Cache";
    fs::create_directories(cache);
    fs::create_directories(tmp.path() / "game" / "Maps");
    struct Case {
        fs::path p;
        bool bWithin;
    } cases[] = {
        {cache, true},
        {cache / "", true},
        {cache / "Sub" / "Deeper", true},
        {tmp.path() / "game" / "Maps" / ".." / "Cache", true},
        {tmp.path() / "game" / "New" / ".." / "Cache" / "x", true},
        {tmp.path() / "game", false},
        {tmp.path() / "game" / "Maps", false},
        {cache / ".." / "Maps", false},
        {tmp.path() / "game" / "CacheX", false},
    };
    // "New" is never created, yet "New/../Cache/x" still counts as inside; "CacheX" merely shares
    // the leading letters and does not.
    for (const Case& c : cases) EXPECT_EQ(isWithinFolder(c.p, cache), c.bWithin) << c.p;
    EXPECT_FALSE(isWithinFolder(cache, tmp.path() / "none"));
#ifndef _WIN32
    // A link to the folder, and a ".." after a link, go where the link ends.
    fs::create_directory_symlink(cache, tmp.path() / "game" / "Textures");
    fs::create_directories(cache / "Inner");
    // Sounds leads to Cache/Inner, so "Sounds/.." is Cache; dropping the two parts as text would
    // give "game" instead.
    fs::create_directory_symlink(cache / "Inner", tmp.path() / "game" / "Sounds");
    EXPECT_TRUE(isWithinFolder(tmp.path() / "game" / "Textures", cache));
    EXPECT_TRUE(isWithinFolder(tmp.path() / "game" / "Textures" / "New", cache));
    EXPECT_TRUE(isWithinFolder(tmp.path() / "game" / "Sounds" / "..", cache));
#endif
}

TEST(WholeFile, ReadsRegularFilesOnly) {
    TempDir tmp;
    std::string s = "kept";
    std::error_code ec;
    EXPECT_TRUE(regularFileRead(tmp.write("a.ini", std::string("x\0y", 3)), s, ec));
    EXPECT_EQ(s, std::string("x\0y", 3));
    EXPECT_TRUE(regularFileRead(tmp.write("empty.ini", ""), s, ec));
    EXPECT_EQ(s, "");
    // Refilled because the empty file cleared it; the last check then shows that no failed read
    // touched it.
    s = "kept";
    EXPECT_FALSE(regularFileRead(tmp.path(), s, ec));
    EXPECT_FALSE(regularFileRead(tmp.path() / "none.ini", s, ec));
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(isNoSuchFile(ec));
#ifndef _WIN32
    const fs::path fifo = tmp.path() / "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A plain blocking open of a FIFO for reading would wait for a writer and hang the test.
    EXPECT_FALSE(regularFileRead(fifo, s, ec));  // at once, without a writer
    EXPECT_EQ(ec, std::errc::invalid_argument);
    EXPECT_FALSE(isNoSuchFile(ec));
#endif
    EXPECT_EQ(s, "kept");
}

}  // namespace
}  // namespace vln::test
