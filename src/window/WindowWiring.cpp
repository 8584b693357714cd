#include "WindowWiring.h"

#include <exception>
#include <iostream>
#include <optional>
#include <utility>

#include "WindowAbout.h"
#include "WindowTable.h"

namespace vln::window {

void logToStderr(const std::string& sLine) { std::cerr << "Vorlane: " << sLine << '\n'; }

namespace {

// The action, or ActionMissing when it was never set.
template <class F>
const F& need(const F& fn, const char* szName) {
    if (!fn) throw ActionMissing(szName);
    return fn;
}

// The list a profile command acts on.
std::string_view profileList(ProfileSet eSet) { return eSet == ProfileSet::User ? kLstProfiles : kLstConfig; }

// What the elements of the window's command button arrays stand for; nothing
// for an element that runs no module command.

// btnProfile and btnConfig: 0 copy, 1 delete, 2 edit, 3 rename.
std::optional<ProfileCommand> profileCommandAt(int iIndex) {
    switch (iIndex) {
        case 0:
            return ProfileCommand::Copy;
        case 1:
            return ProfileCommand::Delete;
        case 2:
            return ProfileCommand::Edit;
        case 3:
            return ProfileCommand::Rename;
        default:
            return std::nullopt;
    }
}

// btnGo: 0 Play, 1 UnrealEd (2 is Close, the window's own).
std::optional<GameProgram> gameProgramAt(int iIndex) {
    switch (iIndex) {
        case 0:
            return GameProgram::Game;
        case 1:
            return GameProgram::Editor;
        default:
            return std::nullopt;
    }
}

// btnDemos: 1 delete, 3 rename.
std::optional<DemoCommand> demoCommandAt(int iIndex) {
    switch (iIndex) {
        case 1:
            return DemoCommand::Delete;
        case 3:
            return DemoCommand::Rename;
        default:
            return std::nullopt;
    }
}

}  // namespace

Wiring::Wiring(IWindowView& view, WindowActions actions, LogFn log)
    : m_view(view), m_actions(std::move(actions)), m_log(std::move(log)) {}

template <class Fn>
void Wiring::runStep(const char* szStep, Fn&& fn) noexcept {
    try {
        fn();
    } catch (const std::exception& e) {
        if (m_log) m_log(std::string(szStep) + " failed: " + e.what());
    } catch (...) {
        if (m_log) m_log(std::string(szStep) + " failed");
    }
}

void Wiring::swapTabs(int16_t iIdx) {
    if (iIdx < 0 || iIdx >= kTabCount) return;
    runStep("show page", [&] { m_view.showPage(iIdx); });
    switch (iIdx) {
        case 0:
            runStep("profileListFill User", [&] {
                need(m_actions.profileListFill, "profileListFill")(m_view.list(kLstProfiles), ProfileSet::User);
            });
            runStep("profileListFill Config", [&] {
                need(m_actions.profileListFill, "profileListFill")(m_view.list(kLstConfig), ProfileSet::Config);
            });
            runStep("focus lstProfiles", [&] { m_view.setFocus(kLstProfiles, -1); });
            break;
        case 1:
            runStep("cacheListFill", [&] { need(m_actions.cacheListFill, "cacheListFill")(m_view.list(kLstCache)); });
            runStep("convTableGet",
                    [&] { m_view.setText(kLblCacheFld, -1, need(m_actions.convTableGet, "convTableGet")()); });
            runStep("focus lstCache", [&] { m_view.setFocus(kLstCache, -1); });
            break;
        case 2:
            runStep("demosFill", [&] { need(m_actions.demosFill, "demosFill")(m_view.list(kLstDemos)); });
            runStep("focus lstDemos", [&] { m_view.setFocus(kLstDemos, -1); });
            break;
        default:
            runStep("focus txtAbout_0", [&] { m_view.setFocus(kTxtAbout, 0); });
            break;
    }
    if (onTabSwapped) runStep("tab switch report", onTabSwapped);
}

void Wiring::optTabClick(int16_t iIdx) {
    if (iIdx < 0 || iIdx >= kTabCount) return;
    m_view.pressTab(iIdx);
    swapTabs(iIdx);
}

std::array<int, 4> Wiring::demoOptions() const {
    std::array<int, 4> a{};
    for (size_t i = 0; i < a.size(); ++i) a[i] = m_view.checked(kChkDemo, static_cast<int>(i)) ? 1 : 0;
    return a;
}

void Wiring::click(std::string_view sName, int iIndex) {
    const auto i16 = static_cast<int16_t>(iIndex);
    if (sName == kOptTab) {
        swapTabs(i16);
    } else if (sName == kBtnProfile || sName == kBtnConfig) {
        const auto eCmd = profileCommandAt(iIndex);
        if (!eCmd) return;
        const ProfileSet eSet = sName == kBtnProfile ? ProfileSet::User : ProfileSet::Config;
        need(m_actions.profileCommand, "profileCommand")(m_view.list(profileList(eSet)), eSet, *eCmd);
    } else if (sName == kBtnGo && iIndex == 2) {
        unload();
    } else if (sName == kBtnGo) {
        const auto eProgram = gameProgramAt(iIndex);
        if (!eProgram) return;
        need(m_actions.gameLaunch, "gameLaunch")(m_view.list(kLstProfiles), m_view.list(kLstConfig), *eProgram);
    } else if (sName == kBtnCache && iIndex == 0) {
        need(m_actions.cacheExtract, "cacheExtract")(m_view.list(kLstCache), m_view.checked(kChkCache, -1));
    } else if (sName == kBtnGoDemo && iIndex == 0) {
        need(m_actions.demoPlayClick, "demoPlayClick")(m_view.list(kLstDemos), m_view.list(kLstProfiles),
                                                       m_view.list(kLstConfig), demoOptions());
    } else if (sName == kBtnDemos) {
        const auto eCmd = demoCommandAt(iIndex);
        if (!eCmd) return;
        need(m_actions.demoCommand, "demoCommand")(m_view.list(kLstDemos), *eCmd);
    } else if (sName == kTxtAbout) {
        aboutLinkClick(i16);
    } else if (sName == kChkDemo || sName == kChkCache) {
        checkClick(sName, iIndex);
    }
}

void Wiring::mouseUp(std::string_view sName, int iIndex) {
    // After a click with the mouse the list above the command buttons keeps
    // the focus, so that the keys keep moving through its entries.
    if ((sName == kBtnProfile || sName == kBtnConfig) && profileCommandAt(iIndex)) {
        m_view.setFocus(profileList(sName == kBtnProfile ? ProfileSet::User : ProfileSet::Config), -1);
    } else if (sName == kBtnDemos && demoCommandAt(iIndex)) {
        m_view.setFocus(kLstDemos, -1);
    }
}

void Wiring::listClick(std::string_view sName) {
    if (sName == kLstProfiles) {
        need(m_actions.profileListClick, "profileListClick")(m_view.list(kLstProfiles), ProfileSet::User);
    } else if (sName == kLstConfig) {
        need(m_actions.profileListClick, "profileListClick")(m_view.list(kLstConfig), ProfileSet::Config);
    } else if (sName == kLstDemos) {
        need(m_actions.demoListClick, "demoListClick")(
            m_view.list(kLstDemos), m_view.list(kLstPacks),
            [this](const std::string& sDate) { m_view.setText(kTxtDemoDate, -1, sDate); });
    }
}

void Wiring::checkClick(std::string_view sName, int iIndex) {
    // chkCache's state is read when Extract is clicked; it is never stored.
    if (sName == kChkDemo && iIndex >= 0 && iIndex < 4) {
        need(m_actions.demoOptionClick, "demoOptionClick")(static_cast<int16_t>(iIndex),
                                                           m_view.checked(kChkDemo, iIndex) ? 1 : 0);
    }
}

void Wiring::aboutLinkClick(int16_t iIdx) {
    if (iIdx != 3) return;
    // The shell's answer is not used: the link stays silent when no mail
    // program starts.
    (void)need(m_actions.shellOpen, "shellOpen")(
        std::string("mailto:") + about::kMail + "?subject=" + about::kMailSubject, "");
}

void Wiring::menuItem(std::string_view sList, int iItem) {
    if (sList != kLstPacks) return;
    // The Cache tab's delete option is not in view on the Demo tab, so it has
    // no say here: the Demo tab only ever copies out of the cache.
    if (iItem == kPacksExtractOne || iItem == kPacksExtractAll) {
        need(m_actions.packsExtract, "packsExtract")(m_view.list(kLstPacks), iItem == kPacksExtractAll);
    } else if (iItem == kPacksUseCached) {
        need(m_actions.packsVersionUse, "packsVersionUse")(m_view.list(kLstPacks));
    }
}

bool Wiring::menuItemEnabled(std::string_view sList, int iItem) const {
    if (sList != kLstPacks) return false;
    const IList& lst = m_view.list(kLstPacks);
    if (iItem == kPacksUseCached) return m_actions.packsVersionOffered && m_actions.packsVersionOffered(lst);
    if ((iItem != kPacksExtractOne && iItem != kPacksExtractAll) || !m_actions.packsExtract) return false;
    // A line of a missing package that the download cache holds carries a
    // note; the others have nothing to extract.
    const auto cached = [&lst](int32_t i) { return !lst.markGet(i).empty() && lst.markStyle(i) == MarkStyle::Note; };
    if (iItem == kPacksExtractOne) {
        const int32_t iCur = lst.currentIndex();
        return iCur >= 0 && cached(iCur);
    }
    const int32_t n = lst.count();
    for (int32_t i = 0; i < n; ++i) {
        if (cached(i)) return true;
    }
    return false;
}

std::string Wiring::tipText(std::string_view sName, int iRow) {
    std::string sTip;
    // A tip that cannot be made is no reason to stop the window: it stays
    // away, and the failure is logged.
    runStep("tool tip", [&] {
        if (sName == kLstDemos || sName == kTxtDemoDate) {
            const IList& lst = m_view.list(kLstDemos);
            const int32_t iDemo = sName == kLstDemos ? iRow : lst.currentIndex();
            if (iDemo >= 0 && iDemo < lst.count()) sTip = need(m_actions.demoRowTip, "demoRowTip")(lst, iDemo);
        } else if (sName == kLstProfiles || sName == kLstConfig || sName == kLstCache || sName == kLstPacks) {
            sTip = m_view.list(sName).markGet(iRow);
        }
    });
    if (!sTip.empty()) {
        m_sLastTip = sTip;
        for (char& ch : m_sLastTip)
            if (ch == '\r' || ch == '\n') ch = ' ';
    }
    return sTip;
}

void Wiring::filesInstall(const std::vector<std::string>& vFiles) {
    const auto& install = need(m_actions.filesInstall, "filesInstall");
    m_vInstallQueue.insert(m_vInstallQueue.end(), vFiles.begin(), vFiles.end());
    // Files handed over while an install waits for an answer are installed
    // after it, by the call that runs it, never inside it.
    if (m_bInstalling) return;
    m_bInstalling = true;
    while (!m_vInstallQueue.empty()) {
        const std::vector<std::string> vNow = std::exchange(m_vInstallQueue, {});
        runStep("filesInstall", [&] { install(vNow); });
        swapTabs(m_view.pressedTab());
    }
    m_bInstalling = false;
}

void Wiring::unload() {
    if (m_bExited) return;
    m_bExited = true;
    const auto& fnExit = need(m_actions.appExit, "appExit");
    // Closing is never refused: a failing shutdown is logged, and the window
    // still goes.
    runStep("appExit", fnExit);
}

}  // namespace vln::window
