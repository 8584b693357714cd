#include <gtest/gtest.h>

#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include "QtDialogs.h"
#include "QtList.h"
#include "UiTestSupport.h"

namespace vln::ui {
namespace {

using test::whenModalOpens;

TEST(QtListAdapter, ClickComesFromSelectionChangesOnly) {
    QListWidget w;
    QtList list(&w);
    int iClicks = 0;
    list.onClick = [&] { ++iClicks; };

    list.add("a");
    list.add("b");
    list.add("c");
    EXPECT_EQ(iClicks, 0) << "filling raises nothing";
    list.select(1);
    EXPECT_EQ(iClicks, 1);
    EXPECT_EQ(list.currentIndex(), 1);
    EXPECT_TRUE(list.isSelected(1));
    list.select(1);
    EXPECT_EQ(iClicks, 2) << "selecting raises Click every time";
    w.setCurrentRow(2);  // as the user's click or arrow key
    EXPECT_EQ(iClicks, 3);
    EXPECT_FALSE(list.isSelected(1));
    list.select(-1);
    EXPECT_EQ(iClicks, 4);
    EXPECT_EQ(list.currentIndex(), -1);
    list.select(7);  // outside the list: nothing
    EXPECT_EQ(iClicks, 4);
    list.clear();
    EXPECT_EQ(iClicks, 4) << "clearing raises nothing";
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.text(0), "");
}

TEST(QtListAdapter, TextRoundTripsInTheSystemCodePage) {
    QListWidget w;
    QtList list(&w);
    const std::string s = QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac").toLocal8Bit().toStdString();
    list.add(s);
    EXPECT_EQ(list.text(0), s);
    EXPECT_EQ(w.item(0)->text(), QString::fromLocal8Bit(s.c_str()));
}

struct DialogFixture : ::testing::Test {
    QWidget main;
    QtDialogs dialogs;
    void SetUp() override {
        main.setGeometry(200, 150, 385, 427);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        dialogs.setMainWindow(&main);
    }
};

TEST_F(DialogFixture, MessageBoxShowsItsTextsAndReturnsTheButton) {
    struct Case {
        MsgButtons eButtons;
        QMessageBox::StandardButton eClick;  // NoButton: closed by Esc
        MsgAnswer eAnswer;
    } cases[] = {
        {MsgButtons::YesNo, QMessageBox::No, MsgAnswer::No},
        {MsgButtons::YesNo, QMessageBox::Yes, MsgAnswer::Yes},
        {MsgButtons::YesNo, QMessageBox::NoButton, MsgAnswer::No},
        {MsgButtons::OkCancel, QMessageBox::NoButton, MsgAnswer::Cancel},
        {MsgButtons::Ok, QMessageBox::NoButton, MsgAnswer::Ok},
    };
    for (const auto& c : cases) {
        QString sTitle, sText;
        QMessageBox::Icon eIcon = QMessageBox::NoIcon;
        whenModalOpens([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            sTitle = box->windowTitle();
            sText = box->text();
            eIcon = box->icon();
            if (c.eClick == QMessageBox::NoButton) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                box->button(c.eClick)->click();
            }
        });
        EXPECT_EQ(dialogs.msgBox("Delete it?", "", c.eButtons, MsgIcon::Exclamation), c.eAnswer);
        EXPECT_EQ(sTitle, "Vorlane") << "a box without a caption shows the program's name";
        EXPECT_EQ(sText, "Delete it?");
        EXPECT_EQ(eIcon, QMessageBox::Warning);
    }
}

TEST_F(DialogFixture, InputBoxOpensAtItsOffsetFromTheWindow) {
    QPoint pos;
    QString sTitle, sLabel, sPreset;
    whenModalOpens([&](QWidget* w) {
        auto* dlg = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        pos = dlg->pos();
        sTitle = dlg->windowTitle();
        sLabel = dlg->labelText();
        sPreset = dlg->textValue();
        dlg->setTextValue(QStringLiteral("Renamed"));
        dlg->accept();
    });
    EXPECT_EQ(dialogs.inputBox("New name:", "Rename", "Old", {30, 330}), "Renamed");
    EXPECT_EQ(pos, main.frameGeometry().topLeft() + QPoint(2, 22));
    EXPECT_EQ(sTitle, "Rename");
    EXPECT_EQ(sLabel, "New name:");
    EXPECT_EQ(sPreset, "Old");

    whenModalOpens([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(dialogs.inputBox("New name:", "Rename", "Old", {}), "") << "Cancel gives an empty text";
}

TEST_F(DialogFixture, ProgressStopsOnceCancelled) {
    EXPECT_TRUE(dialogs.progressStep("Extracting", 0, 3, "a.u"));
    auto* dlg = main.findChild<QProgressDialog*>();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->labelText(), "a.u");
    dlg->cancel();
    EXPECT_FALSE(dialogs.progressStep("Extracting", 1, 3, "b.u"));
    dialogs.progressEnd();
    EXPECT_EQ(main.findChild<QProgressDialog*>(), nullptr);
}

}  // namespace
}  // namespace vln::ui
