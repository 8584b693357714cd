#include "MainWindowHost.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QSaveFile>
#include <QTimer>

#include "QtList.h"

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
    actions.appExit = [this] { appExit(m_ctx, *this); };
    m_pFrm = std::make_unique<FVorlane>(std::move(actions));
    m_pFrm->onUnload = [this] { appExit(m_ctx, *this); };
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
    if (m_pFrm && iIdx >= 0 && iIdx < 4) m_pFrm->demoPage->chkDemo[static_cast<size_t>(iIdx)]->setChecked(bOn);
}

bool MainWindowHost::chkDemo(int16_t iIdx) const {
    return m_pFrm && iIdx >= 0 && iIdx < 4 && m_pFrm->demoPage->chkDemo[static_cast<size_t>(iIdx)]->isChecked();
}

void MainWindowHost::show() {
    if (!m_pFrm) return;
    m_pFrm->centreOnScreen();
    m_pFrm->show();
    m_pFrm->activateWindow();
    m_pFrm->raise();
    if (!m_sStateFile.isEmpty()) {
        QTimer::singleShot(0, m_pFrm.get(), [this] { writeState(); });
        // Window tests also follow what the lists show after their actions:
        // the file is brought up to date whenever the window's state changes.
        auto* pTimer = new QTimer(m_pFrm.get());
        QObject::connect(pTimer, &QTimer::timeout, m_pFrm.get(), [this] {
            if (stateText() != m_sLastState) writeState();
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
    const QWidget* pFocus = m_pFrm->focusWidget();
    QString s = QStringLiteral("tab=%1\nfocus=%2\n")
                    .arg(m_pFrm->tabGroup->checkedId())
                    .arg(pFocus ? pFocus->objectName() : QString());
    // Each list: its entries joined by "|", and its current row.
    const auto lists = m_pFrm->findChildren<QListWidget*>();
    for (const QListWidget* pList : lists) {
        QStringList items;
        for (int i = 0; i < pList->count(); ++i) items << pList->item(i)->text();
        s += QStringLiteral("%1=%2\n%1.current=%3\n").arg(pList->objectName(), items.join(QLatin1Char('|'))).arg(chosenRow(pList));
    }
    s += QStringLiteral("txtDemoDate=%1\n").arg(m_pFrm->demoPage->txtDemoDate->text());
    s += QStringLiteral("raised=%1\n").arg(m_iRaised);
    return s;
}

void MainWindowHost::writeState() {
    QSaveFile f(m_sStateFile);
    if (!f.open(QIODevice::WriteOnly)) return;
    m_sLastState = stateText();
    f.write(m_sLastState.toUtf8());
    f.commit();
}

}  // namespace vln::ui
