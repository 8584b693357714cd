/*
 * Loads, edits and saves settings through CCfgIO and compares the results byte for byte, so line
 * ends, blank lines, order and spelling count as much as values. Table cases share one path: bytes
 * go into a file, readCfg fills the store, the case's calls act on it, and the output of writeCfg
 * is compared. Tests without a file compare toText instead, one of them against a slow list model
 * that follows the same random operations. The file tests add merging, replacement, failed reads
 * and saves, and letter case in file names. Section and field positions count from 1 throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "CCfgIO.h"
#include "TempDir.h"

using vln::CCfgIO;
using vln::test::TempDir;
namespace fs = std::filesystem;

namespace {

// VLN_CFG_TEST_DATA is a macro that the build has to define as the folder of the fixture files.
std::string fixture(const std::string& sName) { return TempDir::read(fs::path(VLN_CFG_TEST_DATA) / sName); }

// Lists one level of the folder, names only. The order of directory_iterator is unspecified, so
// the names are sorted before they are compared with a fixed list. A temporary file left by a save
// would show up as an extra name.
std::vector<std::string> folderEntries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// ---- loading a file, acting on the store, writing it back -------------------

struct StoreCase {
    const char* name;
    std::string sFile;                 // bytes of the file that is loaded
    std::function<void(CCfgIO&)> act;  // calls and their checked results
    std::string sWritten;              // bytes that writeCfg then writes
};

// GoogleTest finds this overload by argument type and uses it in failure messages; without it the
// struct would be dumped as raw bytes.
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

class StoreCases : public ::testing::TestWithParam<StoreCase> {};

// Reads and writes under two different names, so the comparison sees only what writeCfg produced
// and never the loaded input.
TEST_P(StoreCases, LoadActWrite) {
    const StoreCase& c = GetParam();
    TempDir dir;
    dir.write("in.cfg", c.sFile);
    CCfgIO cfg(dir.str());
    ASSERT_TRUE(cfg.readCfg("in.cfg", ""));
    // A nullptr in the table becomes an empty std::function, and calling that would throw
    // std::bad_function_call. Such cases test only loading and saving.
    if (c.act) c.act(cfg);
    ASSERT_TRUE(cfg.writeCfg("out.cfg", ""));
    EXPECT_EQ(TempDir::read(dir.path() / "out.cfg"), c.sWritten);
}

// The expected text also fixes the output layout: CRLF after each line, one blank line between
// sections and none after the last, whatever the input used. Case names become test names, so they
// must be unique and free of spaces.
const StoreCase kStoreCases[] = {
    {"SameSectionInOtherCaseContinuesIt", "[A]\r\nk=1\r\n[a]\r\nk=2\r\nj=3\r\n",
     [](CCfgIO& c) {
         // [a] continues [A], so the second k replaces the value at position 1 and j becomes
         // position 2. The section keeps its first spelling in the output.
         EXPECT_EQ(c.sectionCount(), 1);
         EXPECT_EQ(c.sectionLen("a"), 2);
         EXPECT_EQ(c.fieldGetIdx("A", 1), "k");
         EXPECT_EQ(c.valueGetIdx("A", 1), "2");
         EXPECT_EQ(c.fieldGetIdx("A", 2), "j");
     },
     "[A]\r\nk=2\r\nj=3\r\n"},
    {"HeaderSpacesAroundBracketsAreTrimmed", "   [B]  \r\nx=1\r\n[ C ]\r\ny=2\r\n",
     [](CCfgIO& c) { EXPECT_EQ(c.valueGet("b", "x"), "1"); }, "[B]\r\nx=1\r\n\r\n[ C ]\r\ny=2\r\n"},
    {"HeaderWithRemarkIsSkippedAndFieldsStay", "[A]\r\na=1\r\n[B] ; note\r\nb=2\r\n",
     [](CCfgIO& c) { EXPECT_EQ(c.sectionLen("B"), 0); }, "[A]\r\na=1\r\nb=2\r\n"},
    {"HeaderOnlyTrimsSpacesNotTabs", "[A]\r\n\t[B]\r\nb=2\r\n", nullptr, "[A]\r\nb=2\r\n"},
    {"BracketedTextWithEqualsIsAHeader", "[x=y]\r\nk=v\r\n", [](CCfgIO& c) { EXPECT_EQ(c.valueGet("X=Y", "k"), "v"); },
     "[x=y]\r\nk=v\r\n"},
    {"FieldLineForms", "[S]\r\nkey=\r\n=skipped\r\na=b=c\r\n k = v \r\n;c=1\r\nnoequals\r\n",
     [](CCfgIO& c) {
         // Six lines give four fields: "=skipped" has no name and "noequals" has no separator, so
         // both are dropped, while ";c=1" is kept as a field named ";c". The split is at the first
         // equals sign, so a holds "b=c". Spaces belong to names and values, which is why "k" does
         // not find " k ".
         EXPECT_EQ(c.sectionLen("S"), 4);
         EXPECT_EQ(c.valueGet("S", "a"), "b=c");
         EXPECT_EQ(c.valueGet("S", " k "), " v ");
         EXPECT_EQ(c.valueGet("S", "k"), "");
     },
     "[S]\r\nkey=\r\na=b=c\r\n k = v \r\n;c=1\r\n"},
    {"ValueGetOfMissingSectionLeavesItEmptyAtTheEnd", "[A]\r\na=1\r\n",
     [](CCfgIO& c) {
         // Reading from an unknown section creates it, empty and at the end, and the save then
         // writes its header. A missing field in a known section adds nothing, so the count goes
         // from 1 to 2 only.
         EXPECT_EQ(c.valueGet("New", "x"), "");
         EXPECT_EQ(c.valueGet("A", "missing"), "");
         EXPECT_EQ(c.sectionCount(), 2);
     },
     "[A]\r\na=1\r\n\r\n[New]\r\n"},
    {"ValueSetAppendsToAnEarlierSection", "[A]\r\na=1\r\n[B]\r\nb=1\r\n",
     [](CCfgIO& c) {
         // valueSet returns the field's position within its section: Z comes after a at 2, and c
         // is the first field of the new section C.
         EXPECT_EQ(c.valueSet("a", "Z", "9"), 2);
         EXPECT_EQ(c.valueSet("A", "z", "10"), 2);  // replaced in place, first spelling kept
         EXPECT_EQ(c.valueSet("C", "c", "3"), 1);
     },
     "[A]\r\na=1\r\nZ=10\r\n\r\n[B]\r\nb=1\r\n\r\n[C]\r\nc=3\r\n"},
    {"ValueDelOfMiddleFieldClosesTheGap", "[A]\r\na=1\r\nb=2\r\nc=3\r\n",
     [](CCfgIO& c) {
         // Removing b moves c from position 3 to 2. The later lookups by name must follow that
         // move, and b, when set again, goes to the end at 3 instead of back to its old place.
         EXPECT_TRUE(c.valueDel("a", "B"));
         EXPECT_EQ(c.sectionLen("A"), 2);
         EXPECT_EQ(c.fieldGetIdx("A", 2), "c");
         EXPECT_EQ(c.fieldGetIdx("A", 3), "");
         EXPECT_EQ(c.valueGet("A", "b"), "");
         EXPECT_EQ(c.valueGet("A", "c"), "3");  // found at its new position
         EXPECT_EQ(c.valueSet("A", "c", "x"), 2);
         EXPECT_EQ(c.valueSet("A", "b", "new"), 3);
     },
     "[A]\r\na=1\r\nc=x\r\nb=new\r\n"},
    {"ValueDelOfMissingFieldOrSectionChangesNothing", "[A]\r\na=1\r\nb=2\r\n[E]\r\n",
     [](CCfgIO& c) {
         // Unlike valueGet, valueDel must not create the section it was asked about, so Nowhere
         // leaves the count at 2.
         EXPECT_FALSE(c.valueDel("A", "x"));
         EXPECT_FALSE(c.valueDel("E", "a"));
         EXPECT_FALSE(c.valueDel("Nowhere", "a"));
         EXPECT_EQ(c.sectionCount(), 2);  // no section created
     },
     "[A]\r\na=1\r\nb=2\r\n\r\n[E]\r\n"},
    {"PositionLookupsCreateNothing", "[A]\r\na=1\r\n",
     [](CCfgIO& c) {
         EXPECT_EQ(c.sectionLen("Missing"), 0);
         EXPECT_EQ(c.fieldGetIdx("Missing", 1), "");
         EXPECT_EQ(c.valueGetIdx("Missing", 1), "");
         // Position 1 is the only valid one here, so these values test just below it, a negative
         // number and just above it.
         for (int32_t i : {0, -1, 2}) {
             EXPECT_EQ(c.fieldGetIdx("A", i), "") << i;
             EXPECT_EQ(c.valueGetIdx("A", i), "") << i;
         }
         EXPECT_EQ(c.sectionCount(), 1);
     },
     "[A]\r\na=1\r\n"},
    {"NamesMatchAnyCaseAndKeepTheirFirstSpelling", "[Paths]\r\nUPath=x\r\n",
     [](CCfgIO& c) {
         // Replacing a value through another spelling leaves the stored names alone, and
         // sectionAdd on a known name returns its existing position instead of adding a second
         // section.
         EXPECT_EQ(c.valueSet("PATHS", "upath", "y"), 1);
         EXPECT_EQ(c.valueGet("paths", "UPATH"), "y");
         EXPECT_EQ(c.sectionAdd("pAtHs"), 1);
     },
     "[Paths]\r\nUPath=y\r\n"},
    {"LfOnlyLines", "[A]\nk=1\n\n[B]\nx=y\n", nullptr, "[A]\r\nk=1\r\n\r\n[B]\r\nx=y\r\n"},
    {"CrOnlyLines", "[A]\rk=1\r\r[B]\rx=y\r", nullptr, "[A]\r\nk=1\r\n\r\n[B]\r\nx=y\r\n"},
    {"MixedLineEndsAndNoFinalLineEnd", "[A]\rk=1\nj=2\r\n[B]\n\rx=y", nullptr,
     "[A]\r\nk=1\r\nj=2\r\n\r\n[B]\r\nx=y\r\n"},
    {"FieldsBeforeFirstHeaderAndEmptyHeadersShareOneSection", "a=1\r\nb=2\r\n[S]\r\ns=1\r\n[]\r\nc=3\r\n",
     [](CCfgIO& c) {
         // Lines a and b come before any header and go to the section with the empty name. The
         // later [] header continues that section, so c becomes its third field and it stays ahead
         // of [S] in the output.
         EXPECT_EQ(c.sectionCount(), 2);
         EXPECT_EQ(c.sectionLen(""), 3);
         EXPECT_EQ(c.valueGet("", "b"), "2");
         EXPECT_EQ(c.valueSet("", "a", "9"), 1);
     },
     "[]\r\na=9\r\nb=2\r\nc=3\r\n\r\n[S]\r\ns=1\r\n"},
    {"EmptySectionFoundAgainAfterOtherLookups", "[S]\r\ns=1\r\n[]\r\ne=1\r\n",
     [](CCfgIO& c) {
         // An empty name is a name like any other, so looking up S in between must not lose it;
         // sectionAdd still answers its position, 2.
         EXPECT_EQ(c.valueGet("S", "s"), "1");
         EXPECT_EQ(c.valueGet("", "e"), "1");
         EXPECT_EQ(c.sectionAdd(""), 2);
     },
     "[S]\r\ns=1\r\n\r\n[]\r\ne=1\r\n"},
    {"EmptyFileAddsNothing", "", [](CCfgIO& c) { EXPECT_EQ(c.sectionCount(), 0); }, ""},
    {"OnlySkippedLinesAddNothing", "\r\n  \r\n=x\r\n; note\r\n", [](CCfgIO& c) { EXPECT_EQ(c.sectionCount(), 0); }, ""},
};

// GoogleTest accepts only unique names made of letters, digits and underscores here, and the
// table's names are used as they are.
INSTANTIATE_TEST_SUITE_P(Cfg, StoreCases, ::testing::ValuesIn(kStoreCases),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- store without a file --------------------------------------------------

TEST(CfgStore, EmptyNamedSectionIsAddedOnce) {
    // The second valueSet has to find the section that the first one added, or the text would show
    // two [] headers with one field each.
    CCfgIO cfg;
    EXPECT_EQ(cfg.valueSet("", "a", "1"), 1);
    EXPECT_EQ(cfg.valueSet("", "b", "2"), 2);
    EXPECT_EQ(cfg.valueGet("", "a"), "1");
    EXPECT_EQ(cfg.sectionCount(), 1);
    EXPECT_EQ(cfg.toText(), "[]\r\na=1\r\nb=2\r\n");
}

TEST(CfgStore, SplitEqual) {
    CCfgIO cfg;
    std::string sPar = "old", sVal = "old";
    // A failed split leaves both outputs untouched, so a caller's earlier values survive it.
    EXPECT_FALSE(cfg.splitEqual(sPar, sVal, "no separator", "="));
    EXPECT_EQ(sPar, "old");
    EXPECT_EQ(sVal, "old");
    // An empty separator counts as no match, although std::string::find would report one at
    // position 0.
    EXPECT_FALSE(cfg.splitEqual(sPar, sVal, "a=b", ""));
    // Only the first separator splits: "a = b=c" gives "a " and " b=c", with the spaces and the
    // second equals sign kept.
    EXPECT_TRUE(cfg.splitEqual(sPar, sVal, "a = b=c", "="));
    EXPECT_EQ(sPar, "a ");
    EXPECT_EQ(sVal, " b=c");
    EXPECT_TRUE(cfg.splitEqual(sPar, sVal, "=", "="));
    EXPECT_EQ(sPar, "");
    EXPECT_EQ(sVal, "");
    // The input may be one of the outputs.
    std::string s = "key=value";
    // Here s is input and first output at once. Once s holds "key", the text after the separator
    // is gone from it, so the value part must not depend on s after that write.
    EXPECT_TRUE(cfg.splitEqual(s, sVal, s, "="));
    EXPECT_EQ(s, "key");
    EXPECT_EQ(sVal, "value");
}

TEST(CfgStore, PathJoinsFolderAndFile) {
    // The folder given to the constructor is used when the folder argument is empty. One backslash
    // is added only if the folder lacks it, and with no folder at all the bare file name comes
    // back, without a leading separator.
    CCfgIO cfg("C:\\Prog");
    EXPECT_EQ(cfg.cfgPath("VLN.cfg", ""), "C:\\Prog\\VLN.cfg");
    EXPECT_EQ(cfg.cfgPath("Cache.ini", "C:\\UT2003\\Cache\\"), "C:\\UT2003\\Cache\\Cache.ini");
    EXPECT_EQ(cfg.cfgPath("Cache.ini", "C:\\UT2003\\Cache"), "C:\\UT2003\\Cache\\Cache.ini");
    EXPECT_EQ(CCfgIO().cfgPath("VLN.cfg", ""), "VLN.cfg");
}

// Each operation against a plain list model with linear scans: the indexes
// must give the same positions and values through growth and deletions.
TEST(CfgStore, IndexesAgreeWithLinearScans) {
    // Plain vectors keep the order in which sections and fields were added, which is also the
    // order that toText must show.
    struct Sec {
        std::string name;
        std::vector<std::pair<std::string, std::string>> fields;
    };
    // Folds A-Z only, by adding 32 ('A' 65 becomes 'a' 97); other bytes must be equal. Passing
    // both end iterators to std::equal makes names of different length unequal instead of reading
    // past the shorter one.
    auto same = [](const std::string& a, const std::string& b) {
        auto low = [](char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch; };
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return low(x) == low(y); });
    };
    std::vector<Sec> model;
    // The pointer refers into model, so it is valid only until the next push_back, which may move
    // the sections.
    auto findSec = [&](const std::string& n) -> Sec* {
        for (Sec& s : model)
            if (same(s.name, n)) return &s;
        return nullptr;
    };
    // Returns the position counted from 1, or 0 if there is none, so a found position can be
    // compared directly with what valueSet returns.
    auto findField = [&](Sec& s, const std::string& f) -> int32_t {
        for (size_t i = 0; i < s.fields.size(); ++i)
            if (same(s.fields[i].first, f)) return static_cast<int32_t>(i + 1);
        return 0;
    };

    // The seed is fixed and the raw numbers of std::mt19937 are defined by the standard, so a
    // failing step can be repeated.
    std::mt19937 rng(12345);
    auto pick = [&](const char* const* names, size_t n) { return std::string(names[rng() % n]); };
    // Eight spellings name five sections, because A, Sect and the name with byte 0xE9 each come in
    // two letter cases.
    const char* const secNames[] = {"", "A", "a", "Sect", "SECT", "x\xe9", "X\xe9", "Other"};
    std::vector<std::string> fieldNames;
    // The number wraps at 150, so the 300 entries hold 150 different names. That caps the size of
    // a section and makes picks hit existing and deleted fields often.
    for (int i = 0; i < 300; ++i) fieldNames.push_back((i % 2 ? "Key" : "kEY") + std::to_string(i % 150));

    CCfgIO cfg;
    for (int step = 0; step < 20000; ++step) {
        std::string s = pick(secNames, std::size(secNames));
        std::string f = fieldNames[rng() % fieldNames.size()];
        // Two of four outcomes set a value, one deletes and one reads, so the sections grow on
        // balance while deletions keep shifting positions.
        switch (rng() % 4) {
            case 0:
            case 1: {
                // The step number is a value no other step writes, so a stale or misplaced value
                // cannot pass for the right one.
                std::string v = std::to_string(step);
                Sec* sec = findSec(s);
                // The pointer is taken after push_back, since growth may have moved the vector's
                // elements.
                if (!sec) model.push_back({s, {}}), sec = &model.back();
                int32_t i = findField(*sec, f);
                if (i)
                    sec->fields[static_cast<size_t>(i - 1)].second = v;
                else
                    sec->fields.emplace_back(f, v), i = static_cast<int32_t>(sec->fields.size());
                ASSERT_EQ(cfg.valueSet(s, f, v), i) << step;
                break;
            }
            case 2: {
                Sec* sec = findSec(s);
                bool bRemoved = false;
                if (sec) {
                    if (int32_t i = findField(*sec, f)) {
                        // Erasing moves the later fields down by one, the same shift the store
                        // must make in its positions.
                        sec->fields.erase(sec->fields.begin() + (i - 1));
                        bRemoved = true;
                    }
                }
                ASSERT_EQ(cfg.valueDel(s, f), bRemoved) << step;
                break;
            }
            default: {
                Sec* sec = findSec(s);
                std::string v;
                if (sec) {
                    if (int32_t i = findField(*sec, f)) v = sec->fields[static_cast<size_t>(i - 1)].second;
                } else {
                    // A read creates a missing section in the store, so the model has to add it
                    // too, or the later section order would differ.
                    model.push_back({s, {}});
                }
                ASSERT_EQ(cfg.valueGet(s, f), v) << step;
                break;
            }
        }
    }
    // The steps compare only answers; this final text also compares order, first spellings and
    // empty sections. The blank line goes before each section but the first.
    std::string sExpected;
    for (const Sec& sec : model) {
        if (!sExpected.empty()) sExpected += "\r\n";
        sExpected += "[" + sec.name + "]\r\n";
        for (const auto& [k, v] : sec.fields) sExpected += k + "=" + v + "\r\n";
    }
    EXPECT_EQ(cfg.toText(), sExpected);
}

// ---- files -------------------------------------------------------------------

struct RoundTripCase {
    const char* name;
    const char* in;
    const char* expected;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.in; }

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, WritesExactBytes) {
    // The store has no folder of its own here, so both calls must use the folder they are given.
    TempDir dir;
    CCfgIO cfg;
    ASSERT_TRUE(cfg.readCfg(GetParam().in, VLN_CFG_TEST_DATA));
    ASSERT_TRUE(cfg.writeCfg("out.cfg", dir.str()));
    EXPECT_EQ(TempDir::read(dir.path() / "out.cfg"), fixture(GetParam().expected));
}

// EightBitText names the same file as input and expected result, so loading and saving must give
// back its exact bytes.
INSTANTIATE_TEST_SUITE_P(Cfg, RoundTrip,
                         ::testing::Values(RoundTripCase{"HandEditedFile", "messy.cfg", "messy.expected.cfg"},
                                           RoundTripCase{"EightBitText", "cp1252.cfg", "cp1252.cfg"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CfgFile, EightBitNamesMatchExactlyApartFromAsciiCase) {
    CCfgIO cfg;
    ASSERT_TRUE(cfg.readCfg("cp1252.cfg", VLN_CFG_TEST_DATA));
    EXPECT_EQ(cfg.valueGet("CAF\xe9", "\xc4RGER"), "\xff\x80\xa0 \xfe");
    EXPECT_EQ(cfg.valueGet("\xd0\xb0\xd0\xb1", "\xe9"), "\xc9");
    // Only A-Z fold: these are other names.
    EXPECT_EQ(cfg.sectionLen("Caf\xc9"), 0);
    // 0xE9 and 0xC9 differ by 32, just as a letter pair in ASCII does, so folding by that distance
    // outside A-Z would wrongly find the field.
    EXPECT_EQ(cfg.valueGet("\xd0\xb0\xd0\xb1", "\xc9"), "");
}

TEST(CfgFile, ReadAddsToWhatTheStoreHolds) {
    TempDir dir;
    // The section a merges into the stored A: z is replaced in place, b is appended after it, and
    // C follows Z as a new section.
    dir.write("more.cfg", "[a]\r\nb=2\r\nz=new\r\n[C]\r\nc=3\r\n");
    CCfgIO cfg;
    cfg.valueSet("A", "z", "old");
    cfg.valueSet("Z", "z", "1");
    ASSERT_TRUE(cfg.readCfg("more.cfg", dir.str()));
    EXPECT_EQ(cfg.toText(), "[A]\r\nz=new\r\nb=2\r\n\r\n[Z]\r\nz=1\r\n\r\n[C]\r\nc=3\r\n");
}

TEST(CfgFile, ProgramFolderStandsForAnEmptyFolder) {
    TempDir dir;
    // The folder is tried with and without a final separator. The second pass saves over the first
    // one's file, so a single entry at the end shows that both forms lead to the same path.
    for (const std::string& sHome : {dir.str(), dir.withSlash()}) {
        CCfgIO cfg(sHome);
        cfg.valueSet("VLN.Paths", "UPath", sHome);
        ASSERT_TRUE(cfg.writeCfg("VLN.cfg", ""));
        CCfgIO back(sHome);
        ASSERT_TRUE(back.readCfg("VLN.cfg", ""));
        EXPECT_EQ(back.valueGet("vln.paths", "upath"), sHome);
    }
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"VLN.cfg"});
}

TEST(CfgFile, UnreadableTargetsReturnFalseAndChangeNothing) {
    TempDir dir;
    fs::create_directory(dir.path() / "folder.cfg");
    CCfgIO cfg;
    cfg.valueSet("A", "a", "1");
    // These are a missing file, a folder in place of a file, and a file in a missing folder. Linux
    // lets a folder be opened for reading and fails only at the read, so a successful open alone
    // does not prove success.
    for (const char* sFile : {"missing.cfg", "folder.cfg", "missing\\x.cfg"}) {
        EXPECT_FALSE(cfg.readCfg(sFile, dir.str())) << sFile;
    }
    EXPECT_EQ(cfg.toText(), "[A]\r\na=1\r\n");
}

TEST(CfgFile, WriteReplacesTheWholeFile) {
    TempDir dir;
    // The new text has 10 bytes, so writing over the 5000 old ones without cutting the file would
    // leave 4990 of them behind.
    dir.write("VLN.cfg", std::string(5000, 'x'));
    CCfgIO cfg;
    cfg.valueSet("A", "a", "1");
    ASSERT_TRUE(cfg.writeCfg("VLN.cfg", dir.str()));
    EXPECT_EQ(TempDir::read(dir.path() / "VLN.cfg"), "[A]\r\na=1\r\n");
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"VLN.cfg"});
}

TEST(CfgFile, FailedSaveReturnsFalseAndLeavesEverythingAsItWas) {
    TempDir dir;
    // The target name is taken by a folder, which holds a file of its own.
    dir.write("VLN.cfg/keep.txt", "keep");
    CCfgIO cfg(dir.str());
    cfg.valueSet("A", "a", "1");
    cfg.valueSet("B", "b", "2");
    const std::string sBefore = cfg.toText();

    // The first save fails because a folder cannot be replaced by a file, the second because the
    // folder to save in does not exist.
    EXPECT_FALSE(cfg.writeCfg("VLN.cfg", ""));
    EXPECT_FALSE(cfg.writeCfg("VLN.cfg", dir.str() + "\\missing"));

    EXPECT_EQ(cfg.toText(), sBefore);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"VLN.cfg"});  // no temporary file
    EXPECT_EQ(TempDir::read(dir.path() / "VLN.cfg" / "keep.txt"), "keep");
}

// The game writes "cache.ini" in lower case; the program asks for "Cache.ini"
// in the folder "Cache\".
TEST(CfgFile, FileNamesMatchWithoutRegardToCase) {
    TempDir dir;
    dir.write("cache/cache.ini", "[Cache]\r\nABCDEF0123456789ABCDEF0123456789=DM-Test.ut2\r\n");
    // Both the folder and the file are asked for in a spelling that differs from the disk, so each
    // part of the path has to be matched.
    const std::string sFolder = dir.str() + "\\Cache\\";
    CCfgIO cfg;
    ASSERT_TRUE(cfg.readCfg("Cache.ini", sFolder));
    EXPECT_EQ(cfg.valueGet("cache", "abcdef0123456789abcdef0123456789"), "DM-Test.ut2");
    // Deleting the only field leaves the section in place, so the saved file still has its header.
    ASSERT_TRUE(cfg.valueDel("Cache", "ABCDEF0123456789ABCDEF0123456789"));
    ASSERT_TRUE(cfg.writeCfg("Cache.ini", sFolder));

    // On a disk that tells letter cases apart, saving under the requested spelling would create a
    // second folder or file beside the old one; the lists show that the existing names were
    // reused.
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"cache"});
    EXPECT_EQ(folderEntries(dir.path() / "cache"), std::vector<std::string>{"cache.ini"});
    EXPECT_EQ(TempDir::read(dir.path() / "cache" / "cache.ini"), "[Cache]\r\n");
}

}  // namespace
