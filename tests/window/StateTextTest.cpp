/*
 * Checks the text that reports a window's state: a head of key=value lines, then one line for each
 * known rectangle. A WindowState is filled by hand and the result compared byte for byte, so order
 * and line ends count. The last test writes such text to a file in a temporary folder.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "WindowState.h"

namespace vln::window {
namespace {

TEST(StateText, HeadThenControlRectanglesThenFirstRows) {
    WindowState st;
    st.tab = 2;
    st.focus = "lstDemos";
    // The fourth value decides whether a list gets a .row line: lstPacks has false and is absent
    // from sRects, while lstCache has no current line (-1) and still gets one.
    st.lists = {
        {"lstDemos", {"DM-Antalus", "CTF-Face3"}, 1, true, {17, 33, 167, 16}},
        {"lstPacks", {}, -1, false, {}},
        {"lstCache", {"Ütf8.utx"}, -1, true, {16, 120, 169, 15}},
    };
    st.demoDate = "2003-05-01 12:00";
    st.raised = 3;
    st.tip = "DM-Antalus \xC2\xB7 0:05";
    st.rects = {{"btnGo_2", {8, 395, 81, 25}}, {"frmMain", {-8, 96, 441, 289}}};
    const std::string sHead =
        "tab=2\nfocus=lstDemos\n"
        "lstDemos=DM-Antalus|CTF-Face3\nlstDemos.current=1\n"
        "lstPacks=\nlstPacks.current=-1\n"
        "lstCache=Ütf8.utx\nlstCache.current=-1\n"
        "txtDemoDate=2003-05-01 12:00\nraised=3\ntip=DM-Antalus \xC2\xB7 0:05\n";
    const std::string sRects =
        "btnGo_2.rect=8 395 81 25\nfrmMain.rect=-8 96 441 289\n"
        "lstDemos.row=17 33 167 16\nlstCache.row=16 120 169 15\n";
    EXPECT_EQ(stateHead(st), sHead);
    EXPECT_EQ(stateRects(st), sRects);
    EXPECT_EQ(stateText(st), sHead + sRects);
}

TEST(StateText, AWindowWithNothingToReport) {
    EXPECT_EQ(stateText(WindowState{}), "tab=-1\nfocus=\ntxtDemoDate=\nraised=0\ntip=\n");
}

TEST(StateText, MeasuredCaptionsGiveTheirMisfitsEvenNone) {
    WindowState st;
    // An empty vector differs from no value: it prints an empty misfits line, while the default
    // state prints none.
    st.misfits = std::vector<std::string>{};
    EXPECT_EQ(stateHead(st), "tab=-1\nfocus=\ntxtDemoDate=\nraised=0\ntip=\nmisfits=\n");
    st.misfits = std::vector<std::string>{"lblVer needs 60x9 has 50x9", "optTab_0 needs 80x13 has 70x17"};
    EXPECT_EQ(stateHead(st),
              "tab=-1\nfocus=\ntxtDemoDate=\nraised=0\ntip=\n"
              "misfits=lblVer needs 60x9 has 50x9|optTab_0 needs 80x13 has 70x17\n");
}

TEST(StateText, TheFileIsReplacedWholeAndAFailureIsReported) {
    test::TempDir dir;
    const std::string sFile = dir.str() + "/state";
    // The result is true on failure, so a good write expects false.
    EXPECT_FALSE(stateFileWrite(sFile, "tab=0\nfocus=lstProfiles\n"));
    // Shorter than the first text, so a remainder of the old content would show in the read below.
    EXPECT_FALSE(stateFileWrite(sFile, "tab=1\n"));
    EXPECT_EQ(test::TempDir::read(sFile), "tab=1\n");
    EXPECT_TRUE(stateFileWrite(dir.str() + "/no such folder/state", "tab=1\n"));
}

}  // namespace
}  // namespace vln::window
