#include "FVorlane.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>

#include "AboutContent.h"
#include "Icons.h"
#include "Twips.h"
#include "Widgets.h"

namespace vln::ui {
namespace {

constexpr int kClientWidth = 5775;
constexpr int kClientHeight = 6405;
constexpr std::array<const char*, 4> kTabCaptions = {"Profiles", "Cache", "Demo", "About"};
constexpr std::array<int, 4> kTabLefts = {120, 1440, 2760, 4320};

}  // namespace

FVorlane::FVorlane(WindowActions actions, QWidget* pParent)
    : QWidget(pParent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("FVorlane"));
    setWindowTitle(QStringLiteral("Vorlane"));
    setWindowIcon(appIcon());
    setFixedSize(tw(kClientWidth), tw(kClientHeight));

    buildBanner();

    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("frmMain"));
    pages->setGeometry(twRect(-120, 1440, 6615, 4335));
    profilesPage = new ProfilesPage(m_actions, pages);
    cachePage = new CachePage(m_actions, pages);
    demoPage = new DemoPage(m_actions, *profilesPage, pages);
    aboutPage = new AboutPage(m_actions, pages);
    for (QWidget* p : std::initializer_list<QWidget*>{profilesPage, cachePage, demoPage, aboutPage})
        pages->addWidget(p);

    buildBottom();
    setFocusOrder();
}

void FVorlane::buildBanner() {
    const QColor title = palette().color(QPalette::Active, QPalette::Highlight);
    const QColor titleText = palette().color(QPalette::Active, QPalette::HighlightedText);

    QFrame* pBack = new QFrame(this);
    pBack->setObjectName(controlName("shpBack", 0));
    pBack->setGeometry(twRect(-480, -120, 10335, 1095));
    pBack->setAutoFillBackground(true);
    QPalette back = pBack->palette();
    back.setColor(QPalette::Window, title);
    pBack->setPalette(back);
    shpBack[0] = pBack;

    struct Spec {
        const char* szText;
        int l, t, w, h;
        const char* szFont;
        double dPoints;
        Qt::Alignment align;
    };
    const QString sBy = QStringLiteral("by ") + QString::fromUtf8(about::kAuthor);
    const Spec specs[] = {
        {"Vorlane", 120, 120, 1815, 495, "Tahoma", 21.75, Qt::AlignLeft},
        {"Vorlane", 165, 600, 1695, 255, "Small Fonts", 6.75, Qt::AlignLeft},
        {"2003", 1920, 160, 615, 375, "Tahoma", 14.25, Qt::AlignLeft},
        {nullptr, 3960, 720, 1695, 255, "Small Fonts", 6.75, Qt::AlignRight},
    };
    for (int i = 0; i < 4; ++i) {
        const Spec& s = specs[i];
        QLabel* p = makeLabel(this, controlName("lblTxt", i), s.szText ? QString::fromLatin1(s.szText) : sBy, s.l, s.t,
                              s.w, s.h);
        p->setFont(fontOf(s.szFont, s.dPoints));
        p->setAlignment(s.align | Qt::AlignTop);
        QPalette pal = p->palette();
        pal.setColor(QPalette::WindowText, titleText);
        p->setPalette(pal);
        p->setAttribute(Qt::WA_TranslucentBackground);
        lblTxt[static_cast<size_t>(i)] = p;
    }

    tabGroup = new QButtonGroup(this);
    tabGroup->setExclusive(true);
    for (int i = 0; i < 4; ++i) {
        auto* p = new QPushButton(QString::fromLatin1(kTabCaptions[static_cast<size_t>(i)]), this);
        p->setObjectName(controlName("optTab", i));
        p->setGeometry(twRect(kTabLefts[static_cast<size_t>(i)], 1080, 1335, 255));
        p->setCheckable(true);
        p->setAutoDefault(false);
        tabGroup->addButton(p, i);
        optTab[static_cast<size_t>(i)] = p;
    }
    connect(tabGroup, &QButtonGroup::idClicked, this, [this](int iId) { swapTabs(static_cast<int16_t>(iId)); });
}

void FVorlane::buildBottom() {
    QPushButton* pClose = new QPushButton(QStringLiteral("Close"), this);
    pClose->setObjectName(controlName("btnGo", 2));
    pClose->setGeometry(twRect(120, 5925, 1215, 375));
    pClose->setAutoDefault(false);
    connect(pClose, &QPushButton::clicked, this, [this] {
        if (m_actions.appExit) m_actions.appExit();
    });
    // Esc presses Close, as the cancel button of the window.
    auto* pEsc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(pEsc, &QShortcut::activated, pClose, [pClose] { pClose->animateClick(); });
    btnGo[2] = pClose;

    lblWIP = new OverstrikeLabel(QStringLiteral("BETA"), this);
    lblWIP->setObjectName(QStringLiteral("lblWIP"));
    lblWIP->setGeometry(twRect(4200, 6000, 1455, 255));
    lblWIP->setTextFormat(Qt::PlainText);
    lblWIP->setFont(fontOf("MS Sans Serif", 8.25, true));
    lblWIP->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QPalette red = lblWIP->palette();
    red.setColor(QPalette::WindowText, QColor(192, 0, 0));
    lblWIP->setPalette(red);

    lblVer = makeLabel(this, QStringLiteral("lblVer"), QStringLiteral("vX.X Build X"), 3720, 6240, 1935, 135);
    lblVer->setFont(fontOf("Small Fonts", 6.75));
    lblVer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void FVorlane::setFocusOrder() {
    ProfilesPage& p = *profilesPage;
    CachePage& c = *cachePage;
    DemoPage& d = *demoPage;
    AboutPage& a = *aboutPage;
    // The pages first (only the page in front takes the focus), then the tab
    // buttons and Close.
    QWidget* const chain[] = {
        p.lstProfiles,  p.btnProfile[0], p.btnProfile[1], p.btnProfile[2], p.btnProfile[3], p.lstConfig,
        p.btnConfig[0], p.btnConfig[1],  p.btnConfig[2],  p.btnConfig[3],  p.btnGo[1],      p.btnGo[0],
        c.lstCache,     c.btnCache[0],   c.chkCache,      d.lstDemos,      d.txtDemoDate,   d.btnDemos[3],
        d.btnDemos[1],  d.btnGoDemo[0],  d.chkDemo[0],    d.chkDemo[1],    d.chkDemo[2],    d.chkDemo[3],
        d.lstPacks,     a.txtAbout[0],   a.txtAbout[1],   a.txtAbout[3],   a.txtAbout[2],   optTab[0],
        optTab[1],      optTab[2],       optTab[3],       btnGo[2],
    };
    for (size_t i = 1; i < std::size(chain); ++i) {
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
}

void FVorlane::swapTabs(int16_t iIdx) {
    switch (iIdx) {
        case 0:
            runStep([this] { pages->setCurrentWidget(profilesPage); });
            profilesPage->refresh();
            runStep([this] { profilesPage->lstProfiles->setFocus(); });
            break;
        case 1:
            runStep([this] { pages->setCurrentWidget(cachePage); });
            cachePage->refresh();
            runStep([this] { cachePage->lstCache->setFocus(); });
            break;
        case 2:
            runStep([this] { pages->setCurrentWidget(demoPage); });
            demoPage->refresh();
            runStep([this] { demoPage->lstDemos->setFocus(); });
            break;
        case 3:
            runStep([this] { pages->setCurrentWidget(aboutPage); });
            runStep([this] { aboutPage->txtAbout[0]->setFocus(); });
            break;
        default:
            return;
    }
    if (onTabSwapped) runStep(onTabSwapped);
}

void FVorlane::optTabClick(int16_t iIdx) {
    if (iIdx < 0 || iIdx >= static_cast<int16_t>(optTab.size())) return;
    optTab[static_cast<size_t>(iIdx)]->setChecked(true);
    swapTabs(iIdx);
}

int16_t FVorlane::currentTab() const { return static_cast<int16_t>(pages->currentIndex()); }

void FVorlane::setVersionCaption(const QString& sCaption) { lblVer->setText(sCaption); }

void FVorlane::centreOnScreen() {
    QScreen* pScreen = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!pScreen) return;
    const QRect avail = pScreen->availableGeometry();
    move(avail.center() - QPoint(width() / 2, height() / 2));
}

void FVorlane::closeEvent(QCloseEvent* e) {
    // Closing is never refused; the shutdown runs on every way out.
    if (onUnload) runStep(onUnload);
    e->accept();
}

}  // namespace vln::ui
