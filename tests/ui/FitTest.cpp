// Every text of the window fits its control: the real window with the real
// modules on the sample installation, with the fonts this machine has, each
// label, button, check box, display box and list line measured against the
// rectangle its control draws it in.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <memory>

#include "CCfgIO.h"
#include "EnvSet.h"
#include "Fonts.h"
#include "MainWindowHost.h"
#include "ModuleActions.h"
#include "Platform.h"
#include "Sample.h"
#include "Widgets.h"
#include "TempDir.h"

namespace vln::ui {
namespace {

// A caption as drawn: the ampersand of an access key takes no room.
QString shownText(QString s) {
    s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    s.remove(QLatin1Char('&'));
    s.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return s;
}

struct Misfit {
    std::string sControl;
    std::string sText;
    QSize need;
    QSize room;
};

std::ostream& operator<<(std::ostream& os, const Misfit& m) {
    return os << m.sControl << " \"" << m.sText << "\" needs " << m.need.width() << "x" << m.need.height()
              << " px, has " << m.room.width() << "x" << m.room.height();
}

// Width: the line's advance. Height: the ink of the line, so that a label
// as low as its face's own size (the version label) counts as fitting when
// nothing of its letters is cut.
QSize lineNeed(const QFontMetrics& fm, const QString& s) {
    return QSize(fm.horizontalAdvance(s), fm.tightBoundingRect(s).height());
}

class FitChecker {
public:
    std::vector<Misfit> misfits;
    int iChecked = 0;

    void check(const QWidget* p, const QString& sText, QSize need, QSize room) {
        ++iChecked;
        if (need.width() > room.width() || need.height() > room.height())
            misfits.push_back({p->objectName().toStdString(), sText.toStdString(), need, room});
    }

    void label(const QLabel* p) {
        const QFontMetrics fm(p->font());
        const QRect cr = p->contentsRect();
        const QStringList lines = p->text().split(QLatin1Char('\n'));
        if (lines.size() == 1) {
            check(p, p->text(), lineNeed(fm, p->text()), cr.size());
            return;
        }
        int iWidest = 0;
        for (const QString& s : lines) iWidest = std::max(iWidest, fm.horizontalAdvance(s));
        // The last line needs its ink only.
        const int iHeight = fm.lineSpacing() * (static_cast<int>(lines.size()) - 1) + fm.ascent();
        check(p, p->text(), QSize(iWidest, iHeight), cr.size());
    }

    void pushButton(const QPushButton* p) {
        if (p->text().isEmpty()) return;  // a picture button
        QStyleOptionButton opt;
        opt.initFrom(p);
        opt.text = p->text();
        opt.features = p->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        const QRect r = p->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, p);
        check(p, p->text(), lineNeed(p->fontMetrics(), shownText(p->text())), r.size());
    }

    void toolButton(const QToolButton* p) {
        // The caption under the icon: the button's frame, then the icon with
        // the style's few pixels around it, then the text.
        const int iMargin = p->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, p);
        const QRect r = p->rect().adjusted(iMargin / 2 + 1, 0, -(iMargin / 2 + 1), 0);
        const int iTextRoom = p->height() - (p->iconSize().height() + 6) - 2;
        check(p, p->text(), lineNeed(p->fontMetrics(), shownText(p->text())), QSize(r.width(), iTextRoom));
    }

    void checkBox(const QCheckBox* p) {
        const int iIndicator = p->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, p) +
                               p->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, p);
        const QFontMetrics fm = p->fontMetrics();
        const QString s = shownText(p->text());
        if (p->hasHeightForWidth()) {
            // A wrapping caption: its longest word on one line, all of its
            // lines within the height.
            int iWord = 0;
            for (const QString& w : s.split(QLatin1Char(' '))) iWord = std::max(iWord, fm.horizontalAdvance(w));
            check(p, p->text(), QSize(iWord, p->heightForWidth(p->width()) - 4),
                  QSize(p->width() - iIndicator, p->height()));
            return;
        }
        check(p, p->text(), lineNeed(fm, s), QSize(p->width() - iIndicator, p->height()));
    }

    void lineEdit(const QLineEdit* p) {
        // The box's own margin of 2 pixels each side, and its frame if any.
        const int iFrame = p->hasFrame() ? p->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, p) : 0;
        const QSize room(p->width() - 2 * (2 + iFrame), p->height() - 2 * iFrame);
        check(p, p->text(), lineNeed(p->fontMetrics(), p->text()), room);
    }

    void list(const QListWidget* p) {
        const QFontMetrics fm(p->font());
        // An item's text keeps the style's focus-frame margin on each side.
        const int iPad = 2 * (p->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, p) + 1);
        for (int i = 0; i < p->count(); ++i) {
            const QString s = p->item(i)->text();
            check(p, s, QSize(fm.horizontalAdvance(s) + iPad, fm.height()),
                  QSize(p->viewport()->width(), p->viewport()->height()));
        }
        ++iChecked;
        if (p->horizontalScrollBar()->maximum() > 0)
            misfits.push_back({p->objectName().toStdString(), "(horizontal scroll bar)", {}, {}});
    }

    void all(const QWidget* pPage) {
        for (const QLabel* p : pPage->findChildren<QLabel*>()) {
            if (!p->text().isEmpty()) label(p);
        }
        for (const QPushButton* p : pPage->findChildren<QPushButton*>()) pushButton(p);
        for (const QToolButton* p : pPage->findChildren<QToolButton*>()) toolButton(p);
        for (const QCheckBox* p : pPage->findChildren<QCheckBox*>()) checkBox(p);
        for (const QLineEdit* p : pPage->findChildren<QLineEdit*>()) lineEdit(p);
        for (const QListWidget* p : pPage->findChildren<QListWidget*>()) list(p);
    }
};

struct SampleWindow : ::testing::Test {
    test::TempDir dir;
    sample::Layout layout;
    std::unique_ptr<test::EnvSet> prefix;
    std::unique_ptr<IPlatform> platform;
    std::unique_ptr<CCfgIO> cfg;
    QtDialogs dialogs;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<MainWindowHost> host;

    void SetUp() override {
        sample::Options opt;
        opt.sRoot = dir.str() + "/sample";
        const std::string sError = sample::writeSample(opt, &layout);
        ASSERT_EQ(sError, "");
        // The Demo tab's list of missing packages comes from the real demo
        // reader, in the program folder.
        namespace fs = std::filesystem;
        fs::copy_file(VLN_ZERLIND_FILE, fs::path(layout.sHome) / fs::path(VLN_ZERLIND_FILE).filename());
        prefix = std::make_unique<test::EnvSet>("WINEPREFIX", layout.sPrefix);
        platform = makeSystemPlatform(layout.sHome);
        cfg = std::make_unique<CCfgIO>(platform->programFolder());
        ctx = std::make_unique<AppContext>(AppContext{*cfg, *platform, dialogs, nullptr, nullptr});
        host = std::make_unique<MainWindowHost>(*ctx, dialogs, window::moduleActions(*ctx));
        Main(*ctx, *host);
        ASSERT_NE(host->window(), nullptr);
    }
    void TearDown() override {
        if (host && host->window()) host->window()->hide();
    }
};

// What the checker measures is seen only when the faces are the ones a set-up
// machine has; this says which face each named family became.
std::string facesInUse() {
    std::string s;
    for (const char* sz : {"Tahoma", "MS Sans Serif", "Small Fonts", "Arial"}) {
        QFont f;
        f.setFamilies(fontFallbacks(QString::fromLatin1(sz)));
        s += std::string(sz) + " -> " + QFontInfo(f).family().toStdString() + "; ";
    }
    return s;
}

TEST_F(SampleWindow, EveryTextFitsItsControlOnEveryTab) {
    FVorlane* frm = host->window();
    FitChecker fit;
    for (int16_t iTab = 0; iTab < 4; ++iTab) {
        frm->optTabClick(iTab);
        if (iTab == 2) {
            // The last demo lacks packages and needs another version of an
            // installed one: its list of them is filled with both kinds.
            ASSERT_EQ(frm->demoPage()->lstDemos->count(), 4);
            frm->demoPage()->lstDemos->setCurrentRow(3);
            ASSERT_EQ(frm->demoPage()->lstPacks->count(), 3);
        }
        QApplication::processEvents();
        fit.all(frm->pages->currentWidget());
    }
    // The banner, the tab buttons and the bottom of the window.
    for (const QLabel* p : frm->lblTxt) fit.label(p);
    for (const QPushButton* p : frm->optTab) fit.pushButton(p);
    fit.pushButton(frm->btnGo[2]);
    fit.label(frm->lblWIP);
    fit.label(frm->lblVer);

    EXPECT_GT(fit.iChecked, 60);
    for (const Misfit& m : fit.misfits) ADD_FAILURE() << m;
    if (!fit.misfits.empty()) ADD_FAILURE() << "faces: " << facesInUse();
}

// Each face the window names becomes that face or one drawn to its widths,
// with the fonts that scripts/setup and the package bring.
TEST(WindowFacesTest, EachNamedFaceResolvesToItselfOrItsWidths) {
    struct Case {
        const char* szFamily;
        double dPoints;
        bool bBold;
        QStringList accepted;
    } cases[] = {
        {"Tahoma", 21.75, false, {"Tahoma"}},
        {"Tahoma", 14.25, false, {"Tahoma"}},
        {"Small Fonts", 6.75, false, {"Small Fonts"}},
        {"MS Sans Serif", 8.25, true, {"MS Sans Serif"}},
        {"Arial", 9, false, {"Arial", "Liberation Sans"}},
        {"Arial", 9.75, true, {"Arial", "Liberation Sans"}},
    };
    for (const Case& c : cases) {
        const QFontInfo info(fontOf(c.szFamily, c.dPoints, c.bBold));
        EXPECT_TRUE(c.accepted.contains(info.family()))
            << c.szFamily << " " << c.dPoints << " became " << info.family().toStdString();
    }
}

// The checker itself: a text that is too wide for its control is caught.
TEST(FitCheckerTest, CatchesTextWiderThanItsControl) {
    QWidget w;
    auto* pLabel = new QLabel(QStringLiteral("2003 and a good deal more"), &w);
    pLabel->setObjectName(QStringLiteral("lblWide"));
    pLabel->setGeometry(0, 0, 30, 20);
    auto* pList = new QListWidget(&w);
    pList->setObjectName(QStringLiteral("lstWide"));
    pList->setGeometry(0, 30, 60, 60);
    pList->addItem(QStringLiteral("a line far wider than its list box"));
    w.show();
    QApplication::processEvents();
    FitChecker fit;
    fit.all(&w);
    ASSERT_GE(fit.misfits.size(), 2U);
    EXPECT_EQ(fit.misfits[0].sControl, "lblWide");
    EXPECT_EQ(fit.misfits[1].sControl, "lstWide");
}

}  // namespace
}  // namespace vln::ui
