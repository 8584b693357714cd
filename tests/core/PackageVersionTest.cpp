/*
 * Checks that a package header yields its GUID and generation count, and that damaged, older or
 * foreign data yields no version. Headers are built in memory by demowriter and then cut or
 * altered at chosen offsets. Further tests cover the GUID's text form, the rule for serving a
 * requested version, and reading from real files.
 */
#include <gtest/gtest.h>

#include <string>

#include "PackageVersion.h"
#include "PackageWriter.h"
#include "TempDir.h"

namespace vln {
namespace {

using demowriter::PackageHeader;

// Views the string's bytes without copying them; unsigned char is a type through which any object
// may be read.
std::optional<PackageVersion> versionOfBytes(const std::string& s) {
    return packageVersionOf(std::span(reinterpret_cast<const unsigned char*>(s.data()), s.size()));
}

// The last word is 1, so its text form needs leading zeros.
const PackageHeader kFoo{{0x0A1B2C3Du, 0x11223344u, 0xDEADBEEFu, 0x00000001u}, 3};

struct HeaderCase {
    const char* szName;
    std::string sBytes;
    bool bKnown;
    // Compared only when bKnown is true; the other rows hold 0 as a filler.
    std::uint32_t iGenerations;
};

std::string cut(std::string s, std::size_t n) { return s.substr(0, n); }
// Changes one byte of a copy; at must be within the string, since operator[] does not check it.
std::string with(std::string s, std::size_t at, unsigned char b) {
    s[at] = static_cast<char>(b);
    return s;
}

TEST(PackageVersionTest, HeadersGiveTheirVersionOrNone) {
    const std::string sFoo = demowriter::packageHeaderBytes(kFoo);
    PackageHeader many = kFoo;
    many.iGenerations = 300;  // two bytes of compact index
    PackageHeader old = kFoo;
    old.iFileVersion = 67;
    PackageHeader first = kFoo;
    first.iFileVersion = 68;
    // The GUID ends at offset 52, where the generation count begins. For 3 that count is the
    // single byte 0x03, and 0x83 adds the sign bit. For 300 it takes two bytes, so cutting at 53
    // keeps only the first. A run of 0xFF bytes keeps asking for another byte.
    const HeaderCase cases[] = {
        {"a package of the game's version", sFoo, true, 3},
        {"a package of the first version with GUIDs", demowriter::packageHeaderBytes(first), true, 3},
        {"many generations", demowriter::packageHeaderBytes(many), true, 300},
        {"a version before GUIDs", demowriter::packageHeaderBytes(old), false, 0},
        {"another tag", with(sFoo, 0, 0xC2), false, 0},
        {"cut inside the GUID", cut(sFoo, 40), false, 0},
        {"cut before the generation count", cut(sFoo, 52), false, 0},
        {"cut inside a long generation count", cut(demowriter::packageHeaderBytes(many), 53), false, 0},
        {"a negative generation count", with(sFoo, 52, 0x83), false, 0},
        {"a generation count that never ends", sFoo.substr(0, 52) + std::string(8, '\xFF'), false, 0},
        {"empty", "", false, 0},
        {"text", "[Cache]\r\nA=B\r\n" + std::string(64, 'x'), false, 0},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.szName);
        const auto v = versionOfBytes(c.sBytes);
        ASSERT_EQ(v.has_value(), c.bKnown);
        // Without a version there is nothing left to compare, and v must not be dereferenced.
        if (!v) continue;
        EXPECT_EQ(v->guid, kFoo.guid);
        EXPECT_EQ(v->iGenerations, c.iGenerations);
    }
}

TEST(PackageVersionTest, GuidTextIsTheGamesSpelling) {
    const auto v = versionOfBytes(demowriter::packageHeaderBytes(kFoo));
    ASSERT_TRUE(v);
    // Each of the four words gives eight upper-case hex digits, so the text has 32 characters.
    // Comparison ignores letter case but not length: the text with 31 characters is refused
    // although it is a prefix.
    EXPECT_EQ(packageGuidText(*v), "0A1B2C3D11223344DEADBEEF00000001");
    EXPECT_TRUE(guidTextEqual("0a1b2c3d11223344deadbeef00000001", packageGuidText(*v)));
    EXPECT_FALSE(guidTextEqual("0A1B2C3D11223344DEADBEEF0000000", packageGuidText(*v)));
}

TEST(PackageVersionTest, ServesTheSameGuidWithEnoughGenerations) {
    const PackageVersion v{kFoo.guid, 3};
    const std::string sGuid = packageGuidText(v);
    // Three generations serve a request for 3 or fewer. A different GUID is refused even when the
    // count would be enough.
    EXPECT_TRUE(packageServes(v, sGuid, 3));
    EXPECT_TRUE(packageServes(v, sGuid, 1));
    EXPECT_FALSE(packageServes(v, sGuid, 4));
    EXPECT_FALSE(packageServes(v, "0A1B2C3D11223344DEADBEEF00000002", 1));
}

TEST(PackageVersionTest, FilesThatAreNotPackagesHaveNoVersion) {
    test::TempDir dir;
    const auto pkg = dir.write("DM-Foo.ut2", demowriter::packageFileBytes(kFoo, 4096));
    const auto song = dir.write("Song.ogg", "OggS" + std::string(100, '\0'));
    const auto v = packageVersionRead(pkg);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->iGenerations, 3u);
    EXPECT_FALSE(packageVersionRead(song));
    // A folder, a missing file and an empty path give no version, just like a file of another
    // type, so a caller needs only one check.
    EXPECT_FALSE(packageVersionRead(dir.path()));
    EXPECT_FALSE(packageVersionRead(dir.path() / "missing.ut2"));
    EXPECT_FALSE(packageVersionRead(""));
}

}  // namespace
}  // namespace vln
