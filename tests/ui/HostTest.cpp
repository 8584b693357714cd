#include <gtest/gtest.h>

#include <QTest>

#include "CCfgIO.h"
#include "FakePlatform.h"
#include "MainWindowHost.h"
#include "TempDir.h"

namespace vln::ui {
namespace {

// The real window under Main, with the real modules, in a program folder
// that already holds settings (so no first-run box waits for an answer).
TEST(MainWindowHostTest, StartsOnProfilesAndSavesOnClose) {
    test::TempDir dir;
    test::FakePlatform platform;
    platform.sProgramFolder = dir.str();
    dir.write("VLN.cfg", "[VLN.Paths]\r\nUPath=" + dir.str() + "\r\nVLNPath=" + dir.str() +
                             "\r\n\r\n[VLN.Default]\r\nDemoLoop=1\r\n");
    dir.write("Data/user.Fast.ini", "[x]\r\n");
    CCfgIO cfg(dir.str());
    QtDialogs dialogs;
    AppContext ctx{cfg, platform, dialogs, nullptr, nullptr};
    MainWindowHost host(ctx, dialogs, moduleActions(ctx), QString::fromStdString(dir.str() + "/state"));

    Main(ctx, host);

    FVorlane* frm = host.window();
    ASSERT_NE(frm, nullptr);
    EXPECT_TRUE(frm->isVisible());
    EXPECT_TRUE(frm->optTab[0]->isChecked());
    EXPECT_EQ(frm->pages->currentWidget(), frm->profilesPage);
    EXPECT_EQ(frm->profilesPage->lstProfiles->count(), 2) << "<default> and Fast";
    EXPECT_EQ(frm->focusWidget(), frm->profilesPage->lstProfiles);
    EXPECT_EQ(frm->lblVer->text(), "v0.2  build 44");
    EXPECT_TRUE(host.chkDemo(3));
    EXPECT_FALSE(host.chkDemo(0));
    const QString sState = host.stateText();
    EXPECT_TRUE(sState.startsWith("tab=0\nfocus=lstProfiles\n")) << sState.toStdString();
    EXPECT_TRUE(sState.contains("\nlstProfiles=<default>|Fast\nlstProfiles.current=0\n")) << sState.toStdString();

    frm->close();  // the close box
    EXPECT_FALSE(frm->isVisible());
    const std::string sSaved = test::TempDir::read(dir.path() / "VLN.cfg");
    EXPECT_NE(sSaved.find("UPath=" + dir.str() + "\\\r\n"), std::string::npos) << sSaved;
    EXPECT_NE(sSaved.find("DemoLoop=1\r\nProfile=0\r\nConfig=0\r\n"), std::string::npos) << sSaved;
}

}  // namespace
}  // namespace vln::ui
