#include "MainWindowHost.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QFile>
#include <QTimer>

#include "QtList.h"
#include "WindowState.h"

namespace vln::ui {

MainWindowHost::MainWindowHost(AppContext& ctx, QtDialogs& dialogs, WindowActions actions, QString sStateFile)
    : m_ctx(ctx), m_dialogs(dialogs), m_actions(std::move(actions)), m_sStateFile(std::move(sStateFile)) {}

MainWindowHost::~MainWindowHost() {
    m_dialogs.setMainWindow(nullptr);
    if (m_pFrm) m_pFrm->onUnload = nullptr;
}

void MainWindowHost::load() {
    if (m_pFrm) return;
    WindowActions actions = m_actions;
    // The Close button and the window's Unload both end in the shutdown.
    actions.appExit = [this] { appExit(m_ctx, *this); };
    m_pFrm = std::make_unique<FVorlane>(std::move(actions));
    m_rects.clear();
    m_sRects.clear();
    if (!m_sStateFile.isEmpty()) m_pFrm->onTabSwapped = [this] { writeState(); };
    m_dialogs.setMainWindow(m_pFrm.get());
}

void MainWindowHost::setVersionCaption(const std::string& sCaption) {
    if (m_pFrm) m_pFrm->setVersionCaption(fromLocal(sCaption));
}

void MainWindowHost::optTabClick(int16_t iIdx) {
    if (m_pFrm) m_pFrm->optTabClick(iIdx);
}

void MainWindowHost::setChkDemo(int16_t iIdx, bool bOn) {
    if (m_pFrm && iIdx >= 0 && iIdx < 4) m_pFrm->setChkDemo(iIdx, bOn);
}

bool MainWindowHost::chkDemo(int16_t iIdx) const { return m_pFrm && iIdx >= 0 && iIdx < 4 && m_pFrm->chkDemo(iIdx); }

void MainWindowHost::show() {
    if (!m_pFrm) return;
    m_pFrm->centreOnScreen();
    m_pFrm->show();
    m_pFrm->activateWindow();
    m_pFrm->raise();
    if (!m_sStateFile.isEmpty()) {
        // First written once the window is drawn and has made every page.
        m_pFrm->onPagesMade = [this] { writeState(); };
        // Window tests also follow what the lists show after their actions:
        // the file is brought up to date whenever the window's state changes.
        // The next check is counted from the end of the last one, so that it
        // is never due at once inside a modal loop (the progress display's).
        auto* pTimer = new QTimer(m_pFrm.get());
        pTimer->setSingleShot(true);
        QObject::connect(pTimer, &QTimer::timeout, m_pFrm.get(), [this, pTimer] {
            if (stateText() != m_sLastState) writeState();
            pTimer->start(100);
        });
        pTimer->start(100);
    }
}

void MainWindowHost::bringToFront() {
    ++m_iRaised;
    if (m_pFrm && m_pFrm->isVisible()) {
        if (m_pFrm->isMinimized()) m_pFrm->setWindowState(m_pFrm->windowState() & ~Qt::WindowMinimized);
        m_pFrm->raise();
        m_pFrm->activateWindow();
    }
    // The first-run box before the window, or any box the window waits for.
    if (QWidget* pModal = QApplication::activeModalWidget()) {
        pModal->raise();
        pModal->activateWindow();
    }
}

void MainWindowHost::unload() {
    if (m_pFrm) m_pFrm->close();
}

QString MainWindowHost::stateText() const {
    if (!m_pFrm) return {};
    // Every page, and so every control, is in the state.
    m_pFrm->makePages();
    window::WindowState st;
    st.tab = m_pFrm->tabGroup->checkedId();
    const QWidget* pFocus = m_pFrm->focusWidget();
    st.focus = pFocus ? pFocus->objectName().toStdString() : std::string();
    const auto lists = m_pFrm->findChildren<QListWidget*>();
    for (const QListWidget* pList : lists) {
        window::ListState& l = st.lists.emplace_back();
        l.name = pList->objectName().toStdString();
        for (int i = 0; i < pList->count(); ++i) l.items.push_back(pList->item(i)->text().toStdString());
        l.current = chosenRow(pList);
    }
    st.demoDate = m_pFrm->demoPage()->txtDemoDate->text().toStdString();
    st.raised = m_iRaised;
    st.tip = m_pFrm->wiring().lastTip();
    QString s = QString::fromStdString(window::stateHead(st));
    appendRects(s);
    return s;
}

namespace {

window::PixelRect pixelRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

void MainWindowHost::appendRects(QString& s) const {
    const QWidget* pWindow = m_pFrm.get();
    if (m_rects.empty()) {
        // Every named control of the window, on every page; the toolkit's own
        // parts ("qt_...") and the controls of boxes over the window are left
        // out. The window makes all its controls when it is built.
        const auto widgets = pWindow->findChildren<QWidget*>();
        for (const QWidget* p : widgets) {
            const QString sName = p->objectName();
            if (sName.isEmpty() || sName.startsWith(QLatin1String("qt_")) || p->window() != pWindow) continue;
            m_rects.push_back({p, nullptr, sName.toStdString(), {}});
        }
        // The first row of each list; the rows are equally high.
        const auto lists = pWindow->findChildren<QListWidget*>();
        for (const QListWidget* p : lists) {
            if (p->window() == pWindow) m_rects.push_back({p, p, p->objectName().toStdString(), {}});
        }
    }
    // The text is made again only when a rectangle has moved: the window
    // tests ask for the state ten times a second.
    bool bMoved = m_sRects.isEmpty();
    for (NamedRect& r : m_rects) {
        std::optional<QRect> now;
        if (!r.pList) {
            now = QRect(r.pWidget->mapTo(pWindow, QPoint(0, 0)), r.pWidget->size());
        } else if (r.pList->count() > 0) {
            const QRect row = r.pList->visualItemRect(r.pList->item(0));
            now = QRect(r.pList->viewport()->mapTo(pWindow, row.topLeft()), row.size());
        }
        if (now != r.rect) {
            r.rect = now;
            bMoved = true;
        }
    }
    if (bMoved) {
        window::WindowState st;
        for (const NamedRect& r : m_rects) {
            if (!r.rect) continue;
            if (!r.pList) {
                st.rects.push_back({r.sKey, pixelRect(*r.rect)});
            } else {
                window::ListState& l = st.lists.emplace_back();
                l.name = r.sKey;
                l.hasRow = true;
                l.firstRow = pixelRect(*r.rect);
            }
        }
        m_sRects = QString::fromStdString(window::stateRects(st));
    }
    s += m_sRects;
}

void MainWindowHost::writeState() {
    const QString sState = stateText();
    // A file that cannot be written is tried again at the next check.
    if (!window::stateFileWrite(QFile::encodeName(m_sStateFile).toStdString(), sState.toUtf8().toStdString()))
        m_sLastState = sState;
}

}  // namespace vln::ui
