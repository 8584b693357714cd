/*
 * Drives real Qt widgets through the QtList and QtDialogs adapters, and compares what an adapter
 * reports with what the widget itself shows. The list tests count calls of onClick, first on a
 * bare list and then, through ListFixture, with real focus, keys and mouse clicks in a shown,
 * active window. The message and input box calls return only once their dialog has closed, so a
 * test arms whenModalOpens first and then makes the call. The armed function runs while the dialog
 * is open: it copies out what the test checks later, then closes the dialog. The progress dialog
 * returns after each step and needs no such answer.
 */
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include "QtDialogs.h"
#include "QtList.h"
#include "UiTestSupport.h"
#include "Widgets.h"

namespace vln::ui {
namespace {

using test::whenModalOpens;

// Follows one running count, never reset: select(1) twice gives 1 and 2, a row change made in the
// widget itself 3, select(-1) 4. Adding rows, selecting outside the list and clearing must leave
// the count as it stands.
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
    // Nothing changes in the widget here, so Qt sends no change signal; select() has to see to
    // this Click itself.
    list.select(1);
    EXPECT_EQ(iClicks, 2) << "selecting raises Click every time";
    w.setCurrentRow(2);  // as the user's click or arrow key
    EXPECT_EQ(iClicks, 3);
    EXPECT_FALSE(list.isSelected(1));
    // -1 removes the selection, and that counts as a change. 7 below is merely out of range: it
    // neither raises Click nor selects anything.
    list.select(-1);
    EXPECT_EQ(iClicks, 4);
    EXPECT_EQ(list.currentIndex(), -1);
    list.select(7);  // outside the list: nothing
    EXPECT_EQ(iClicks, 4);
    list.clear();
    EXPECT_EQ(iClicks, 4) << "clearing raises nothing";
    EXPECT_EQ(list.count(), 0);
    // Reading a row that does not exist gives an empty text.
    EXPECT_EQ(list.text(0), "");
}

TEST(QtListAdapter, TextRoundTripsInTheSystemCodePage) {
    QListWidget w;
    QtList list(&w);
    // The adapter takes bytes in the system's 8-bit encoding, not a QString, so the sample (an
    // e-acute and a euro sign) is converted to that encoding first.
    const std::string s = QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac").toLocal8Bit().toStdString();
    list.add(s);
    EXPECT_EQ(list.text(0), s);
    EXPECT_EQ(w.item(0)->text(), QString::fromLocal8Bit(s.c_str()));
}

TEST(QtListAdapter, AMarkedRowShowsItsTipInItalicsAndTheLinkColour) {
    QListWidget w;
    QtList list(&w);
    list.add("a");
    list.add("b");
    // The mark comes back from markGet with its bytes as given, while the tooltip gets a plain
    // line feed in place of the CR LF pair.
    list.markSet(1, "In the cache\r\nas b.ut2");
    list.markSet(5, "outside the list: nothing");

    EXPECT_EQ(list.markGet(1), "In the cache\r\nas b.ut2");
    EXPECT_EQ(w.item(1)->toolTip(), QStringLiteral("In the cache\nas b.ut2"));
    EXPECT_TRUE(w.item(1)->font().italic());
    EXPECT_EQ(w.item(1)->foreground().color(), w.palette().color(QPalette::Link));
    EXPECT_EQ(list.markGet(0), "");
    EXPECT_FALSE(w.item(0)->font().italic());
    EXPECT_EQ(list.text(1), "b");

    list.markSet(1, "");  // an empty tip removes the mark
    EXPECT_EQ(list.markGet(1), "");
    EXPECT_TRUE(w.item(1)->toolTip().isEmpty());
    EXPECT_FALSE(w.item(1)->font().italic());
    // Removing a mark must unset the row's colour, not set it to the text colour. An invalid value
    // lets the row take its colour from the list's palette again.
    EXPECT_FALSE(w.item(1)->data(Qt::ForegroundRole).isValid());

    // The new row takes the same index 0 as the marked one had, so a mark kept by index beyond
    // clear() would show up on it.
    list.markSet(0, "tip");
    list.clear();  // drops the marks with the rows
    list.add("c");
    EXPECT_EQ(list.markGet(0), "");
    EXPECT_TRUE(w.item(0)->toolTip().isEmpty());
}

// A warning is bold in the list's own text colour; a mark's style changes
// with the next mark, and goes with it.
TEST(QtListAdapter, AWarningRowIsBoldInTheTextColour) {
    QListWidget w;
    QtList list(&w);
    list.add("a");
    list.markSet(0, "another version", MarkStyle::Warning);
    EXPECT_EQ(list.markStyle(0), MarkStyle::Warning);
    EXPECT_TRUE(w.item(0)->font().bold());
    EXPECT_FALSE(w.item(0)->font().italic());
    EXPECT_FALSE(w.item(0)->data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(w.item(0)->toolTip(), QStringLiteral("another version"));

    // Without a style argument the mark is a Note, and it replaces the Warning whole: bold goes
    // off as italics come on.
    list.markSet(0, "in the cache");
    EXPECT_EQ(list.markStyle(0), MarkStyle::Note);
    EXPECT_FALSE(w.item(0)->font().bold());
    EXPECT_TRUE(w.item(0)->font().italic());

    list.markSet(0, "again", MarkStyle::Warning);
    list.markSet(0, "");
    // A row without a mark also answers Note, so the style alone does not tell whether a row is
    // marked; markGet does.
    EXPECT_EQ(list.markStyle(0), MarkStyle::Note);
    EXPECT_FALSE(w.item(0)->font().bold());
}

// A list box in a shown, active window, as the user meets it.
struct ListFixture : ::testing::Test {
    // The order of these members matters. top must exist before listAt() makes children of it, and
    // w before list wraps it. On destruction list goes before top, which deletes both list widgets
    // as its children.
    QWidget top;
    QListWidget* w = listAt(0);
    QListWidget* other = listAt(100);
    QtList list{w};
    int iClicks = 0;

    void SetUp() override {
        list.onClick = [this] { ++iClicks; };
        for (const char* sz : {"a", "b", "c"}) list.add(sz);
        top.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
        // Focus starts on the other list, so that a test's later w->setFocus() is a real change of
        // focus and not a call without effect.
        other->setFocus();
    }
    // The point is in the viewport's coordinates, as visualItemRect gives it, which is why click()
    // sends its event to the viewport and not to the list widget.
    QPoint rowCentre(int iRow) const { return w->visualItemRect(w->item(iRow)).center(); }
    void click(int iRow, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mouseClick(w->viewport(), Qt::LeftButton, mods, rowCentre(iRow));
    }
    int selectedCount() const { return static_cast<int>(w->selectedItems().size()); }
    // A list as the window makes it, y pixels from the top.
    QListWidget* listAt(int y) {
        QListWidget* p = makeList(&top);
        p->setGeometry(0, y, 169, 82);
        return p;
    }
};

TEST_F(ListFixture, TheKeyboardFocusChoosesNothing) {
    w->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w->hasFocus());
    EXPECT_EQ(iClicks, 0);
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_EQ(w->currentRow(), -1) << "no entry becomes current by itself";
    EXPECT_EQ(selectedCount(), 0);

    // The first arrow key then chooses the first entry.
    QTest::keyClick(w, Qt::Key_Down);
    EXPECT_EQ(iClicks, 1);
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_TRUE(list.isSelected(0));
}

TEST_F(ListFixture, CurrentWithoutSelectedIsNoSelection) {
    // NoUpdate makes row 1 current in Qt's sense but selects nothing. currentIndex() has to follow
    // the selection, so it still answers -1.
    w->selectionModel()->setCurrentIndex(w->model()->index(1, 0), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(iClicks, 0);
    EXPECT_EQ(list.currentIndex(), -1);
    list.select(2);
    EXPECT_EQ(iClicks, 1);
    EXPECT_EQ(list.currentIndex(), 2);
}

// The cases run in order on one list, each starting from the entry the last one chose: none, 1, 1
// again, then Down to 2, Home to 0, and the letter C to the row "c" at 2. Moving or inserting a
// case changes what the later ones expect.
TEST_F(ListFixture, TheUsersChoiceRaisesClickOnce) {
    struct Case {
        const char* szWhat;
        std::function<void(ListFixture&)> act;
        int iSelected;  // the chosen entry afterwards
        int iClicks;    // Clicks raised by the action
    } cases[] = {
        {"mouse on b", [](ListFixture& f) { f.click(1); }, 1, 1},
        {"mouse on b again", [](ListFixture& f) { f.click(1); }, 1, 0},
        {"arrow down", [](ListFixture& f) { QTest::keyClick(f.w, Qt::Key_Down); }, 2, 1},
        {"home", [](ListFixture& f) { QTest::keyClick(f.w, Qt::Key_Home); }, 0, 1},
        {"typed letter", [](ListFixture& f) { QTest::keyClick(f.w, Qt::Key_C); }, 2, 1},
    };
    w->setFocus(Qt::TabFocusReason);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        iClicks = 0;
        c.act(*this);
        EXPECT_EQ(iClicks, c.iClicks);
        EXPECT_EQ(list.currentIndex(), c.iSelected);
        EXPECT_EQ(selectedCount(), 1);
    }
}

TEST_F(ListFixture, ASingleSelectionListCannotBeEmptiedByTheUser) {
    list.select(1);
    // Drops the Click raised by select(1). The count is not reset between the cases, as none of
    // them may raise one.
    iClicks = 0;
    struct Case {
        const char* szWhat;
        std::function<void(ListFixture&)> act;
    } cases[] = {
        {"ctrl+click on the chosen entry", [](ListFixture& f) { f.click(1, Qt::ControlModifier); }},
        {"ctrl+space", [](ListFixture& f) { QTest::keyClick(f.w, Qt::Key_Space, Qt::ControlModifier); }},
        {"click below the entries",
         [](ListFixture& f) { QTest::mouseClick(f.w->viewport(), Qt::LeftButton, {}, QPoint(5, f.w->height() - 8)); }},
        {"ctrl+click below the entries",
         [](ListFixture& f) {
             QTest::mouseClick(f.w->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(5, f.w->height() - 8));
         }},
    };
    w->setFocus(Qt::TabFocusReason);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        c.act(*this);
        EXPECT_TRUE(list.isSelected(1));
        EXPECT_EQ(list.currentIndex(), 1);
        EXPECT_EQ(selectedCount(), 1);
        EXPECT_EQ(iClicks, 0);
    }
    // Ctrl+click on another entry chooses it, as a plain click does.
    click(2, Qt::ControlModifier);
    EXPECT_EQ(list.currentIndex(), 2);
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_EQ(iClicks, 1);
}

// Ctrl+Shift+End and Ctrl+Shift+Home extend the selection from the anchor,
// as Shift+End and Shift+Home do (and as a Windows list box does).
TEST_F(ListFixture, CtrlShiftHomeAndEndExtendTheSelection) {
    // Set after the list is made, so it replaces whatever selection mode makeList() gave it.
    w->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.add("d");
    list.add("e");
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::vector<bool> vSelected;
    } cases[] = {
        {Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, {false, true, true, true, true}},
        {Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, {true, true, false, false, false}},
        {Qt::Key_End, Qt::ShiftModifier, {false, true, true, true, true}},
        {Qt::Key_Home, Qt::ShiftModifier, {true, true, false, false, false}},
    };
    w->setFocus(Qt::TabFocusReason);
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.mods | c.key).toString().toStdString());
        // A plain click also drops the range left by the case before. From anchor 1 in five rows,
        // End selects 1 to 4 and Home selects 0 and 1.
        click(1);  // the anchor
        QTest::keyClick(w, c.key, c.mods);
        std::vector<bool> vSelected;
        for (int32_t i = 0; i < list.count(); ++i) vSelected.push_back(list.isSelected(i));
        EXPECT_EQ(vSelected, c.vSelected);
    }
    // Ctrl alone still moves the focus without changing the selection.
    click(1);
    QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_TRUE(list.isSelected(1));
}

// The rule that the last entry cannot be unselected holds for single selection only. Here the
// chosen rows go from 0, to 0 and 2, and back to 0.
TEST_F(ListFixture, AnExtendedListStillLetsCtrlClickUnselect) {
    w->setSelectionMode(QAbstractItemView::ExtendedSelection);
    click(0);
    click(2, Qt::ControlModifier);
    EXPECT_TRUE(list.isSelected(0));
    EXPECT_TRUE(list.isSelected(2));
    click(2, Qt::ControlModifier);
    EXPECT_FALSE(list.isSelected(2));
    EXPECT_TRUE(list.isSelected(0));
}

// Each byte that is not valid UTF-8 is shown as a backslash, x and two hex digits, while text()
// returns the original bytes. The stored text therefore cannot be rebuilt from what the item
// shows.
TEST(QtListAdapter, RowsKeepTheirBytesAndShowInvalidOnesVisibly) {
    QListWidget w;
    QtList list(&w);
    // Latin-1 e-acute (not UTF-8), beside the UTF-8 replacement character
    // that a conversion of it would give.
    const std::string sLatin1 = "caf\xE9";
    const std::string sReplacement = "caf\xEF\xBF\xBD";
    const std::string sUtf8 = "Caf\xC3\xA9";
    // The last two samples are a lead byte with nothing after it and a continuation byte with no
    // lead. The replacement character is valid UTF-8 itself, so it is shown as it is and stays
    // distinct from the Latin-1 row.
    for (const std::string& s : {sLatin1, sReplacement, sUtf8, std::string("a\xC3"), std::string("x\x80y")})
        list.add(s);

    EXPECT_EQ(list.text(0), sLatin1);
    EXPECT_EQ(list.text(1), sReplacement);
    EXPECT_EQ(list.text(2), sUtf8);
    EXPECT_EQ(list.text(3), "a\xC3");
    EXPECT_EQ(list.text(4), "x\x80y");
    EXPECT_EQ(w.item(0)->text(), QStringLiteral("caf\\xE9"));
    EXPECT_EQ(w.item(1)->text(), QString::fromUtf8("caf\xEF\xBF\xBD"));
    EXPECT_EQ(w.item(2)->text(), QString::fromUtf8("Caf\xC3\xA9"));
    EXPECT_EQ(w.item(3)->text(), QStringLiteral("a\\xC3"));
    EXPECT_EQ(w.item(4)->text(), QStringLiteral("x\\x80y"));
}

struct DialogFixture : ::testing::Test {
    QWidget main;
    QtDialogs dialogs;
    void SetUp() override {
        main.setGeometry(200, 150, 385, 427);
        main.show();
        // The window is on screen before the dialogs get it, as the input box test measures from
        // its frame.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        dialogs.setMainWindow(&main);
    }
};

// Esc must give an answer even where there is no Cancel button: No for Yes/No, and Ok for a box
// with only that button.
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
        // Armed anew for each case, since one call answers one dialog. The captured locals outlive
        // it because msgBox() returns only after the box has closed.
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

// Presses Return without choosing a button, so the answer shows which one is the default.
// YesNoDefaultNo differs from YesNo in just that.
TEST_F(DialogFixture, EnterTakesTheDefaultButton) {
    const struct {
        MsgButtons eButtons;
        MsgAnswer eAnswer;
    } cases[] = {
        {MsgButtons::YesNo, MsgAnswer::Yes},
        {MsgButtons::YesNoDefaultNo, MsgAnswer::No},
        {MsgButtons::OkCancel, MsgAnswer::Ok},
    };
    for (const auto& c : cases) {
        whenModalOpens([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
        EXPECT_EQ(dialogs.msgBox("Replace it?", "", c.eButtons, MsgIcon::Question), c.eAnswer);
    }
}

TEST_F(DialogFixture, InputBoxOpensAtItsOffsetFromTheWindow) {
    QPoint pos;
    QString sTitle, sLabel, sPreset;
    whenModalOpens([&](QWidget* w) {
        auto* dlg = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        // Position and texts are read before accept(), while the dialog is still open.
        pos = dlg->pos();
        sTitle = dlg->windowTitle();
        sLabel = dlg->labelText();
        sPreset = dlg->textValue();
        dlg->setTextValue(QStringLiteral("Renamed"));
        dlg->accept();
    });
    EXPECT_EQ(dialogs.inputBox("New name:", "Rename", "Old", {30, 330}), "Renamed");
    // The offset is given in units of fifteen to a pixel: 30 / 15 = 2 across and 330 / 15 = 22
    // down. It counts from the corner of the window's outer frame, not of its contents.
    EXPECT_EQ(pos, main.frameGeometry().topLeft() + QPoint(2, 22));
    EXPECT_EQ(sTitle, "Rename");
    EXPECT_EQ(sLabel, "New name:");
    EXPECT_EQ(sPreset, "Old");

    whenModalOpens([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(dialogs.inputBox("New name:", "Rename", "Old", {}), "") << "Cancel gives an empty text";
}

TEST_F(DialogFixture, ProgressStopsOnceCancelled) {
    // True means carry on. The dialog is a child of the main window, which is how the test finds
    // it, and its label shows the last argument, not the first.
    EXPECT_TRUE(dialogs.progressStep("Extracting", 0, 3, "a.u"));
    auto* dlg = main.findChild<QProgressDialog*>();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->labelText(), "a.u");
    // Cancelling while no step is running must be remembered: the next progressStep() reports it
    // by returning false.
    dlg->cancel();
    EXPECT_FALSE(dialogs.progressStep("Extracting", 1, 3, "b.u"));
    dialogs.progressEnd();
    // The dialog is gone as soon as progressEnd() returns, without waiting for the event loop, so
    // dlg must not be used from here on.
    EXPECT_EQ(main.findChild<QProgressDialog*>(), nullptr);
}

}  // namespace
}  // namespace vln::ui
