#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <QInputDialog>
#include <QMessageBox>
#include <QTest>

#include "CCfgIO.h"
#include "DemoWriter.h"
#include "FakePlatform.h"
#include "MainWindowHost.h"
#include "ModuleActions.h"
#include "TempDir.h"
#include "UiTestSupport.h"

namespace vln::ui {
namespace {

namespace fs = std::filesystem;
using test::whenModalOpens;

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
    MainWindowHost host(ctx, dialogs, window::moduleActions(ctx), QString::fromStdString(dir.str() + "/state"));

    Main(ctx, host);

    FVorlane* frm = host.window();
    ASSERT_NE(frm, nullptr);
    EXPECT_TRUE(frm->isVisible());
    EXPECT_TRUE(frm->optTab[0]->isChecked());
    EXPECT_EQ(frm->pages->currentWidget(), frm->profilesPage());
    EXPECT_EQ(frm->profilesPage()->lstProfiles->count(), 2) << "<default> and Fast";
    EXPECT_EQ(frm->focusWidget(), frm->profilesPage()->lstProfiles);
    EXPECT_EQ(frm->lblVer->text(), "v0.2  build 44");
    EXPECT_TRUE(host.chkDemo(3));
    EXPECT_FALSE(host.chkDemo(0));
    const QString sState = host.stateText();
    EXPECT_TRUE(sState.startsWith("tab=0\nfocus=lstProfiles\n")) << sState.toStdString();
    EXPECT_TRUE(sState.contains("\nlstProfiles=<default>|Fast\nlstProfiles.current=0\n")) << sState.toStdString();
    // Rectangles in the window's pixels: on the window, on the page in front
    // and on a covered page; the first row of each list with rows.
    for (const char* szLine :
         {"\nbtnGo_2.rect=8 395 81 25\n", "\nlstProfiles.rect=8 120 169 82\n", "\nbtnCache_0.rect=192 120 81 25\n",
          "\nchkDemo_3.rect=216 224 153 17\n", "\nbtnDemos_1.rect=152 344 25 25\n", "\nlstProfiles.row=9 121 167 "}) {
        EXPECT_TRUE(sState.contains(QLatin1String(szLine))) << szLine << sState.toStdString();
    }
    EXPECT_FALSE(sState.contains(QLatin1String("lstCache.row="))) << "an empty list has no row";
    EXPECT_FALSE(sState.contains(QLatin1String("\nqt_"))) << "the toolkit's own parts are left out";

    frm->close();  // the close box
    EXPECT_FALSE(frm->isVisible());
    const std::string sSaved = test::TempDir::read(dir.path() / "VLN.cfg");
    EXPECT_NE(sSaved.find("UPath=" + dir.str() + "\\\r\n"), std::string::npos) << sSaved;
    EXPECT_NE(sSaved.find("DemoLoop=1\r\nProfile=0\r\nConfig=0\r\n"), std::string::npos) << sSaved;
}

// The real window and modules on a program folder and a game folder made by
// the test, with the real demo reader in the program folder.
struct RealWindow : ::testing::Test {
    test::TempDir dir;  // the program folder
    test::TempDir game;
    test::FakePlatform platform;
    CCfgIO cfg{dir.str()};
    QtDialogs dialogs;
    AppContext ctx{cfg, platform, dialogs, nullptr, nullptr};
    std::unique_ptr<MainWindowHost> host;
    FVorlane* frm = nullptr;

    void SetUp() override {
        platform.sProgramFolder = dir.str();
        fs::create_directories(game.path() / "System");
        fs::copy_file(VLN_ZERLIND_FILE, dir.path() / fs::path(VLN_ZERLIND_FILE).filename());
    }
    void start(const std::string& sDefaults) {
        dir.write("VLN.cfg", "[VLN.Paths]\r\nUPath=" + game.str() + "\r\nVLNPath=" + dir.str() +
                                 "\r\n\r\n[VLN.Default]\r\n" + sDefaults);
        host = std::make_unique<MainWindowHost>(ctx, dialogs, window::moduleActions(ctx));
        Main(ctx, *host);
        frm = host->window();
        ASSERT_NE(frm, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm));
    }
    void TearDown() override {
        if (frm) frm->close();
    }
    // A demo that needs one package, which the game lacks.
    void writeDemo(const std::string& sFile, const std::string& sPackage, int64_t iWhen = 1000000000) {
        const fs::path p = game.path() / "System" / sFile;
        ASSERT_TRUE(demowriter::writeDemo(p.string(), {{std::string(32, 'A'), sPackage, 1, 2048, 1, sPackage + ".u"}},
                                          "DM-Test"));
        fs::last_write_time(p,
                            std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{iWhen}}));
    }
    // A mouse click on row iRow of a list.
    static void clickRow(QListWidget* pList, int iRow) {
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, pList->visualItemRect(pList->item(iRow)).center());
    }
    // Runs act, which opens one message box, and answers it with OK; gives the
    // box's text and what txtDemoDate showed while it was open.
    std::pair<QString, QString> boxDuring(const std::function<void()>& act) {
        QString sText, sDate;
        whenModalOpens([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            sText = box->text();
            sDate = frm->demoPage()->txtDemoDate->text();
            box->button(QMessageBox::Ok)->click();
        });
        act();
        EXPECT_FALSE(sText.isEmpty()) << "no message box";
        return {sText, sDate};
    }
    std::string saved() const { return test::TempDir::read(dir.path() / "VLN.cfg"); }
};

TEST_F(RealWindow, ARememberedPositionPastTheEndChoosesNothingAndIsKept) {
    dir.write("Data/user.Fast.ini", "[x]\r\n");
    start("Profile=5\r\nConfig=0\r\n");
    QListWidget* pList = frm->profilesPage()->lstProfiles;
    QTRY_VERIFY(pList->hasFocus());

    EXPECT_EQ(pList->count(), 2);
    EXPECT_TRUE(pList->selectedItems().isEmpty()) << "nothing highlighted";
    EXPECT_EQ(pList->currentRow(), -1);
    EXPECT_EQ(frm->profilesPage()->profiles.currentIndex(), -1);
    for (QAbstractButton* pButton : {static_cast<QAbstractButton*>(frm->profilesPage()->btnGo[0]),
                                     static_cast<QAbstractButton*>(frm->profilesPage()->btnGo[1]),
                                     static_cast<QAbstractButton*>(frm->profilesPage()->btnProfile[2])}) {
        SCOPED_TRACE(pButton->objectName().toStdString());
        EXPECT_EQ(boxDuring([&] { pButton->click(); }).first, "Please choose a profile in the User list first.");
    }
    EXPECT_TRUE(platform.shellCalls.empty()) << "neither the game nor the editor was started";

    frm->close();
    frm = nullptr;
    EXPECT_NE(saved().find("\r\nProfile=5\r\n"), std::string::npos) << saved();
}

TEST_F(RealWindow, DemoNamesThatAreNotUtf8AreActedOnByTheirOwnBytes) {
    // Latin-1 names, and beside the first, the name that a conversion of it
    // through UTF-8 would give.
    const std::string sLatin1 = "caf\xE9";
    const std::string sLookalike = "caf\xEF\xBF\xBD";
    const std::string sOther = "\xC4ra";
    writeDemo(sLatin1 + ".dem", "Alpha");
    writeDemo(sLookalike + ".dem", "Omega");
    writeDemo(sOther + ".dem", "Gamma");
    const fs::path system = game.path() / "System";
    start("DemoLoop=1\r\n");
    frm->optTabClick(2);
    QListWidget* pDemos = frm->demoPage()->lstDemos;
    DemoPage& page = *frm->demoPage();

    ASSERT_EQ(pDemos->count(), 3);
    EXPECT_EQ(pDemos->item(0)->text(), QStringLiteral("caf\\xE9"));
    EXPECT_EQ(pDemos->item(1)->text(), QString::fromUtf8("caf\xEF\xBF\xBD"));
    EXPECT_EQ(pDemos->item(2)->text(), QStringLiteral("\\xC4ra"));

    // Chosen by the mouse: each shows its own date and missing package.
    for (int iRow : {1, 0}) {
        clickRow(pDemos, iRow);
        EXPECT_EQ(page.txtDemoDate->text(), "T1000000000");
        ASSERT_EQ(page.lstPacks->count(), 1);
        EXPECT_EQ(page.lstPacks->item(0)->text(), iRow == 0 ? "Alpha (2 Kb)" : "Omega (2 Kb)");
    }

    // Played: the exec file names the demo by its bytes.
    page.btnGoDemo[0]->click();
    EXPECT_EQ(test::TempDir::read(dir.path() / "Vorlane.temp.exec"),
              "say [VLN] Starting demo '" + sLatin1 + "?loop'...\r\ndemoPlay " + sLatin1 + "?loop.dem\r\n");
    EXPECT_EQ(platform.shellCalls.size(), 1u);

    // The rename box offers the name as shown; given back unchanged, nothing
    // is renamed.
    QString sPreset;
    whenModalOpens([&](QWidget* w) {
        auto* dlg = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        sPreset = dlg->textValue();
        dlg->accept();
    });
    page.btnDemos[3]->click();
    EXPECT_EQ(sPreset, QStringLiteral("caf\\xE9"));
    EXPECT_TRUE(fs::exists(system / (sLatin1 + ".dem")));
    EXPECT_TRUE(fs::exists(system / (sLookalike + ".dem")));

    // Deleted: the look-alike stays.
    EXPECT_EQ(boxDuring([&] { page.btnDemos[1]->click(); }).first,
              QStringLiteral("Are you sure to delete:\r\ncaf\\xE9\r\n"));
    EXPECT_FALSE(fs::exists(system / (sLatin1 + ".dem")));
    EXPECT_TRUE(fs::exists(system / (sLookalike + ".dem")));
    ASSERT_EQ(pDemos->count(), 2);

    // Renamed by a typed name.
    clickRow(pDemos, 1);
    whenModalOpens([](QWidget* w) {
        auto* dlg = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->setTextValue(QStringLiteral("Ara"));
        dlg->accept();
    });
    page.btnDemos[3]->click();
    EXPECT_FALSE(fs::exists(system / (sOther + ".dem")));
    EXPECT_TRUE(fs::exists(system / "Ara.dem"));
    EXPECT_TRUE(fs::exists(system / (sLookalike + ".dem")));
}

TEST_F(RealWindow, TheDateOfADemoShowsBeforeTheMessageAboutIt) {
    // A demo that ends before its first packet, listed first.
    writeDemo("Good.dem", "Alpha", 1000000000);
    game.write("System/Broken.dem", "xyz");
    fs::last_write_time(game.path() / "System/Broken.dem",
                        std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{1100000000}}));
    start("");
    QListWidget* pDemos = frm->demoPage()->lstDemos;

    auto [sText, sDate] = boxDuring([&] { frm->optTabClick(2); });
    EXPECT_TRUE(sText.startsWith("Error '-")) << sText.toStdString();
    EXPECT_EQ(sDate, "T1100000000");

    clickRow(pDemos, 1);
    EXPECT_EQ(frm->demoPage()->txtDemoDate->text(), "T1000000000");
    std::tie(sText, sDate) = boxDuring([&] { clickRow(pDemos, 0); });
    EXPECT_TRUE(sText.startsWith("Error '-")) << sText.toStdString();
    EXPECT_EQ(sDate, "T1100000000") << "the date box shows the demo that the message is about";
    EXPECT_EQ(frm->demoPage()->lstPacks->count(), 0);
}

}  // namespace
}  // namespace vln::ui
