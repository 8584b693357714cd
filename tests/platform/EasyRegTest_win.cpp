// Registry reading from the real registry. The test writes its own keys under
// HKEY_LOCAL_MACHINE (writable in the throwaway Wine prefix of the test run)
// and removes them afterwards; without the right to write there it is skipped.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "EasyReg.h"
#include "RegValueText.h"

namespace vln {
namespace {

const std::string kParent = "SOFTWARE\\Vorlane Tests";

using test::regValueText;

class EasyRegWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        sBase = kParent + "\\" + std::to_string(GetCurrentProcessId());
        HKEY h = create(sBase, 0);
        if (!h) GTEST_SKIP() << "HKEY_LOCAL_MACHINE is not writable here";
        setString(h, "Text", "C:\\UT2003", true);
        setString(h, "NoNul", "abc", false);  // data without its final NUL
        setString(h, "Empty", "", false);     // no bytes at all
        const DWORD dw = 10;
        RegSetValueExA(h, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dw), sizeof dw);
        const BYTE bin[] = {1, 2, 3};
        RegSetValueExA(h, "Binary", 0, REG_BINARY, bin, sizeof bin);
        RegSetValueExA(h, "Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%WINDIR%"), 9);
        RegCloseKey(h);

        // As the game's 32-bit installer writes it: only in the 32-bit view.
        h = create(sBase + "\\Game", KEY_WOW64_32KEY);
        ASSERT_NE(h, nullptr);
        setString(h, "Folder", "C:\\Games\\UT2003", true);
        RegCloseKey(h);

        // In both views, the value only in the default one.
        RegCloseKey(create(sBase + "\\Half", KEY_WOW64_32KEY));
        h = create(sBase + "\\Half", KEY_WOW64_64KEY);
        ASSERT_NE(h, nullptr);
        setString(h, "Folder", "D:\\UT2003", true);
        RegCloseKey(h);
    }

    void TearDown() override {
        for (REGSAM view : {REGSAM{KEY_WOW64_32KEY}, REGSAM{KEY_WOW64_64KEY}}) {
            HKEY h = nullptr;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kParent.c_str(), 0, KEY_ALL_ACCESS | view, &h) == ERROR_SUCCESS) {
                RegDeleteTreeA(h, std::to_string(GetCurrentProcessId()).c_str());
                RegCloseKey(h);
            }
            RegDeleteKeyExA(HKEY_LOCAL_MACHINE, kParent.c_str(), view, 0);  // only when nothing else is left in it
        }
    }

    static HKEY create(const std::string& sKey, REGSAM view) {
        HKEY h = nullptr;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, sKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &h,
                            nullptr) != ERROR_SUCCESS) {
            return nullptr;
        }
        return h;
    }

    static void setString(HKEY h, const char* szName, const std::string& s, bool bWithNul) {
        RegSetValueExA(h, szName, 0, REG_SZ, reinterpret_cast<const BYTE*>(s.c_str()),
                       static_cast<DWORD>(s.size() + (bWithNul ? 1 : 0)));
    }

    std::string sBase;
};

TEST_F(EasyRegWinTest, QueryReadsStringsAndNumbersOnly) {
    RegKey key = regKeyOpen(RegRoot::LocalMachine, sBase);
    ASSERT_TRUE(key.isOpen());
    const RegValue untouched = std::string("before");
    struct Case {
        const char* szName;
        int32_t iStatus;
        RegValue expected;
    } cases[] = {
        {"Text", 0, std::string("C:\\UT2003")},
        {"NoNul", 0, std::string("abc")},  // nothing of the text is cut away
        {"Empty", 0, std::string()},
        {"number", 0, uint32_t{10}},
        {"Missing", ERROR_FILE_NOT_FOUND, untouched},
        {"Binary", kRegTypeUnsupported, untouched},
        {"Expand", kRegTypeUnsupported, untouched},
    };
    for (const auto& c : cases) {
        RegValue value = untouched;
        EXPECT_EQ(regValueQuery(key, c.szName, value), c.iStatus) << c.szName;
        EXPECT_EQ(regValueText(value), regValueText(c.expected)) << c.szName;
    }

    RegValue value = untouched;
    EXPECT_EQ(regValueQuery(RegKey(), "Text", value), kRegInvalidHandle);
    EXPECT_EQ(regValueText(value), regValueText(untouched));
}

TEST_F(EasyRegWinTest, GetFindsTheKeyOfAThirtyTwoBitInstaller) {
    struct Case {
        std::string sKey;
        RegValue expected;
    } cases[] = {
        {sBase + "\\Game", std::string("C:\\Games\\UT2003")},
        {sBase + "\\Half", std::string("D:\\UT2003")},
        {sBase + "\\Missing", RegValue{}},
        {sBase, RegValue{}},  // the key has no "Folder"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(regValueText(regValueGet(RegRoot::LocalMachine, c.sKey, "Folder")), regValueText(c.expected))
            << c.sKey;
    }
    if (sizeof(void*) == 8) {
        // A 64-bit program sees the installer's key in the 32-bit view only.
        EXPECT_FALSE(regKeyOpen(RegRoot::LocalMachine, sBase + "\\Game").isOpen());
        EXPECT_TRUE(regKeyOpen(RegRoot::LocalMachine, sBase + "\\Game", RegView::Wow32).isOpen());
    }
}

}  // namespace
}  // namespace vln
