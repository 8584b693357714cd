#include "FVorlane.h"

#include <stdexcept>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>

#include "Icons.h"
#include "QtDialogs.h"
#include "Twips.h"

namespace vln::ui {
namespace {

QString qKey(std::string_view sName, int iIndex) { return QString::fromStdString(window::controlKey(sName, iIndex)); }

}  // namespace

FVorlane::FVorlane(WindowActions actions, QWidget* pParent)
    : QWidget(pParent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_wiring(*this, std::move(actions)),
      m_builder(m_wiring) {
    setObjectName(QStringLiteral("FVorlane"));
    setWindowTitle(QString::fromLatin1(window::kWindowCaption));
    setWindowIcon(appIcon());
    setFixedSize(tw(window::kClientWidth), tw(window::kClientHeight));
    setAcceptDrops(true);

    tabGroup = new QButtonGroup(this);
    tabGroup->setExclusive(true);
    for (const window::Control& c : window::controls()) {
        if (c.page >= 0) continue;  // made by its page
        if (c.kind == window::Kind::Page) {
            addPage(c);
            continue;
        }
        QWidget* p = m_builder.make(c, this);
        // The button's table index becomes its id in the group, so idClicked and checkedId both
        // give the tab index directly.
        if (c.kind == window::Kind::TabButton) tabGroup->addButton(static_cast<QPushButton*>(p), c.index);
    }
    connect(tabGroup, &QButtonGroup::idClicked, this, [this](int iId) { m_wiring.click("optTab", iId); });

    shpBack[0] = m_builder.get<QFrame>(qKey("shpBack", 0));
    for (int i = 0; i < 4; ++i) {
        lblTxt[static_cast<size_t>(i)] = m_builder.get<QLabel>(qKey("lblTxt", i));
        optTab[static_cast<size_t>(i)] = m_builder.get<QPushButton>(qKey("optTab", i));
    }
    btnGo[2] = m_builder.get<QPushButton>(qKey("btnGo", 2));
    lblWIP = m_builder.get<QLabel>(QStringLiteral("lblWIP"));
    lblVer = m_builder.get<QLabel>(QStringLiteral("lblVer"));

    onUnload = [this] { m_wiring.unload(); };
    // The member is read at each switch, not copied here, so a handler assigned after construction
    // is still called.
    m_wiring.onTabSwapped = [this] {
        if (onTabSwapped) onTabSwapped();
    };
    // The page shown first; setFocusOrder runs with it.
    makePage(0);
}

void FVorlane::addPage(const window::Control& frame) {
    if (!pages) {
        pages = new QStackedWidget(this);
        pages->setObjectName(QString::fromStdString(std::string(frame.name)));
        pages->setGeometry(twRect(frame.rect.left, frame.rect.top, frame.rect.width, frame.rect.height));
    }
    if (frame.index < 0 || frame.index >= window::kTabCount) return;
    m_pageFrames[static_cast<size_t>(frame.index)] = &frame;
    pages->insertWidget(frame.index, new QWidget(pages));
}

void FVorlane::makePage(int iPage) {
    // A page already made, or a number out of range, ends here, so callers need no check of their
    // own.
    if (iPage < 0 || iPage >= window::kTabCount || m_pages[static_cast<size_t>(iPage)]) return;
    const window::Control* pFrame = m_pageFrames[static_cast<size_t>(iPage)];
    if (!pFrame) return;
    Page* p = nullptr;
    std::vector<std::pair<const char*, QtList*>> vLists;
    switch (iPage) {
        case 0: {
            auto* pProfiles = new ProfilesPage(*pFrame, m_builder, pages);
            vLists = {{"lstProfiles", &pProfiles->profiles}, {"lstConfig", &pProfiles->config}};
            p = pProfiles;
            break;
        }
        case 1: {
            auto* pCache = new CachePage(*pFrame, m_builder, pages);
            vLists = {{"lstCache", &pCache->cache}};
            p = pCache;
            break;
        }
        case 2: {
            auto* pDemo = new DemoPage(*pFrame, m_builder, pages);
            vLists = {{"lstDemos", &pDemo->demos}, {"lstPacks", &pDemo->packs}};
            p = pDemo;
            break;
        }
        default:
            p = new AboutPage(*pFrame, m_builder, m_wiring, pages);
            break;
    }
    // Stored before the steps below, so a nested call for the same page returns at the guard
    // instead of building it twice.
    m_pages[static_cast<size_t>(iPage)] = p;
    m_waiting.setMade(iPage);
    // The page takes its stand-in's place in the stack.
    QWidget* pStandIn = pages->widget(iPage);
    const bool bShown = pages->currentIndex() == iPage;
    pages->insertWidget(iPage, p);
    pages->removeWidget(pStandIn);
    delete pStandIn;
    if (bShown) pages->setCurrentIndex(iPage);
    for (const auto& [szName, pList] : vLists) {
        m_lists.insert(QString::fromLatin1(szName), pList);
        pList->onClick = [this, sName = std::string(szName)] { m_wiring.listClick(sName); };
    }
    // The marks given to its boxes while it waited; their Click was raised then.
    const auto& table = window::controls();
    for (const size_t i : m_waiting.marksOn(iPage)) {
        if (auto* pBox = qobject_cast<QAbstractButton*>(m_builder.widget(QString::fromStdString(table[i].key())))) {
            // setChecked would otherwise emit its signals, and the wiring could hear of the same
            // tick twice.
            const QSignalBlocker quiet(pBox);
            pBox->setChecked(true);
        }
    }
    setFocusOrder();
}

void FVorlane::makePages() {
    for (int i = 0; i < window::kTabCount; ++i) makePage(i);
}

void FVorlane::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    if (m_bDrawn) return;
    m_bDrawn = true;
    // Once the window is on the screen, the other pages are made.
    QTimer::singleShot(0, this, [this] {
        makePages();
        if (onPagesMade) onPagesMade();
    });
}

void FVorlane::setChkDemo(int16_t iIdx, bool bOn) { setChecked("chkDemo", iIdx, bOn); }

bool FVorlane::chkDemo(int16_t iIdx) const { return checked("chkDemo", iIdx); }

void FVorlane::setFocusOrder() {
    // The table's focus order: the pages first (only the page in front takes
    // the focus), then the tab buttons and Close.
    QWidget* pPrev = nullptr;
    // A control whose page is not made has no widget and is skipped. For A, B, C with B missing, A
    // is linked to C; once B's page is made, the next run links A to B and B to C.
    for (const window::Control* c : window::focusOrder()) {
        QWidget* p = m_builder.widget(QString::fromStdString(c->key()));
        if (pPrev && p) QWidget::setTabOrder(pPrev, p);
        if (p) pPrev = p;
    }
}

QWidget* FVorlane::control(std::string_view sName, int iIndex) const {
    if (const window::Control* c = m_waiting.awaited(sName, iIndex)) const_cast<FVorlane*>(this)->makePage(c->page);
    QWidget* p = m_builder.widget(qKey(sName, iIndex));
    if (!p) throw std::out_of_range("the window has no control " + window::controlKey(sName, iIndex));
    return p;
}

IList& FVorlane::list(std::string_view sName) {
    // Lists are looked up by name alone, without an index; making the page is what enters them in
    // m_lists.
    if (const window::Control* c = m_waiting.awaited(sName, -1)) makePage(c->page);
    QtList* p = m_lists.value(QString::fromUtf8(sName.data(), static_cast<qsizetype>(sName.size())));
    if (!p) throw std::out_of_range("the window has no list " + std::string(sName));
    return *p;
}

void FVorlane::setText(std::string_view sName, int iIndex, const std::string& sText) {
    QWidget* p = control(sName, iIndex);
    if (auto* pBox = qobject_cast<QLineEdit*>(p)) {
        pBox->setText(fromLocal(sText));
        // setText leaves the cursor at the end, which would scroll a long text so that its start
        // is hidden.
        pBox->setCursorPosition(0);
    } else if (auto* pLabel = qobject_cast<QLabel*>(p)) {
        // Lines that end in CR LF show as plain line breaks.
        pLabel->setText(fromLocal(sText).remove(QLatin1Char('\r')));
    } else if (auto* pButton = qobject_cast<QAbstractButton*>(p)) {
        pButton->setText(fromLocal(sText));
    }
}

bool FVorlane::checked(std::string_view sName, int iIndex) const {
    if (const window::Control* c = m_waiting.awaited(sName, iIndex)) return m_waiting.marked(*c);
    const auto* p = qobject_cast<const QAbstractButton*>(control(sName, iIndex));
    return p && p->isChecked();
}

void FVorlane::setChecked(std::string_view sName, int iIndex, bool bOn) {
    if (const window::Control* c = m_waiting.awaited(sName, iIndex)) {
        // A box on a page not made yet keeps its mark until it is made.
        if (m_waiting.mark(*c, bOn)) m_wiring.checkClick(sName, iIndex);
        return;
    }
    if (auto* p = qobject_cast<QAbstractButton*>(control(sName, iIndex))) p->setChecked(bOn);
}

void FVorlane::setFocus(std::string_view sName, int iIndex) { control(sName, iIndex)->setFocus(); }

void FVorlane::showPage(int16_t iPage) {
    makePage(iPage);
    pages->setCurrentIndex(iPage);
}

// With no tab pressed, checkedId gives -1.
int16_t FVorlane::pressedTab() const { return static_cast<int16_t>(tabGroup->checkedId()); }

void FVorlane::pressTab(int16_t iTab) {
    // setChecked does not emit clicked, so the group's idClicked handler is not run; the exclusive
    // group releases the other button. Numbers outside 0 to 3 are ignored.
    if (iTab >= 0 && iTab < static_cast<int16_t>(optTab.size())) optTab[static_cast<size_t>(iTab)]->setChecked(true);
}

void FVorlane::swapTabs(int16_t iIdx) { m_wiring.swapTabs(iIdx); }

void FVorlane::optTabClick(int16_t iIdx) { m_wiring.optTabClick(iIdx); }

int16_t FVorlane::currentTab() const { return static_cast<int16_t>(pages->currentIndex()); }

void FVorlane::setVersionCaption(const QString& sCaption) { lblVer->setText(sCaption); }

void FVorlane::centreOnScreen() {
    QScreen* pScreen = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!pScreen) return;
    const QRect avail = pScreen->availableGeometry();
    // For an available area of 1920 by 1080 at 0,0 the centre is 959,539, so a window of 600 by
    // 400 moves to 659,339.
    move(avail.center() - QPoint(width() / 2, height() / 2));
}

void FVorlane::closeEvent(QCloseEvent* e) {
    // Closing is never refused; the shutdown runs on every way out.
    if (onUnload) onUnload();
    e->accept();
}

namespace {

// The local files that a drag carries, as 8-bit paths.
std::vector<std::string> droppedFiles(const QMimeData* pData) {
    std::vector<std::string> v;
    if (!pData || !pData->hasUrls()) return v;
    for (const QUrl& url : pData->urls()) {
        // encodeName gives the path in the encoding used for file names; web addresses in the drag
        // are skipped.
        if (url.isLocalFile()) v.emplace_back(QFile::encodeName(url.toLocalFile()).constData());
    }
    return v;
}

}  // namespace

void FVorlane::dragEnterEvent(QDragEnterEvent* e) {
    // A drag without local files is left unaccepted, so Qt does not offer the window as a drop
    // target.
    if (!droppedFiles(e->mimeData()).empty()) e->acceptProposedAction();
}

void FVorlane::dropEvent(QDropEvent* e) {
    const std::vector<std::string> vFiles = droppedFiles(e->mimeData());
    if (vFiles.empty()) return;
    e->acceptProposedAction();
    filesInstallLater(vFiles);
}

void FVorlane::filesInstallLater(const std::vector<std::string>& vFiles) {
    // The lambda holds its own copy of the list, since dropEvent's vector is gone when the timer
    // fires. With the window as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this, vFiles] { m_wiring.filesInstall(vFiles); });
}

}  // namespace vln::ui
