// What the window's events do, for both front ends. A front end turns each
// native event into one call here; the wiring reads and changes the window
// through a small view interface and calls the modules through the actions.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "AppContext.h"
#include "IList.h"
#include "MDemo.h"
#include "MProfiles.h"

namespace vln::window {

// What the window's handlers call. A program binds them to the modules' own
// procedures (moduleActions); tests set single entries to watch or fail them.
struct WindowActions {
    // Profiles page
    std::function<void(IList&, ProfileSet)> profileListFill;
    std::function<void(const IList&, ProfileSet)> profileListClick;
    std::function<void(IList&, ProfileSet, ProfileCommand)> profileCommand;
    std::function<void(const IList&, const IList&, GameProgram)> gameLaunch;
    // Cache page
    std::function<void(IList&)> cacheListFill;
    std::function<std::string()> convTableGet;
    std::function<void(IList&, bool)> cacheExtract;
    // Demo page
    std::function<void(IList&)> demosFill;
    // The Click of lstDemos, given the demo list, the package list and what
    // shows a date text in txtDemoDate.
    std::function<void(const IList&, IList&, const std::function<void(const std::string&)>&)> demoListClick;
    std::function<void(int16_t, int)> demoOptionClick;
    std::function<void(const IList&, const IList&, const IList&, const std::array<int, 4>&)> demoPlayClick;
    std::function<void(IList&, DemoCommand)> demoCommand;
    // The context menu of lstPacks: copies the chosen package (bAll false)
    // or every listed package (bAll true) out of the cache, which keeps its
    // files and entries.
    std::function<void(IList&, bool)> packsExtract;
    // The same menu: whether the chosen line is a package installed in
    // another version while the cache holds the one the demo needs, and the
    // command that puts that version in its place.
    std::function<bool(const IList&)> packsVersionOffered;
    std::function<void(IList&)> packsVersionUse;
    // The tool tip of a row of lstDemos: the demo's details.
    std::function<std::string(const IList&, int32_t)> demoRowTip;
    // Downloaded files dropped on the window or handed over by a later
    // start: installs them into the game's folders and shows what became of
    // each.
    std::function<void(const std::vector<std::string>&)> filesInstall;
    // About page
    std::function<int16_t(const std::string&, const std::string&)> shellOpen;
    // btnGo 2 (Close) and the window's Unload; set by whoever runs the
    // window's shutdown.
    std::function<void()> appExit;
};

// Thrown when an event needs an action that was never set: a wiring fault,
// never a user's error, so it is not swallowed.
class ActionMissing : public std::logic_error {
public:
    explicit ActionMissing(const std::string& sAction) : std::logic_error("window action not set: " + sAction) {}
};

// Where the wiring reports a failure it caught and skipped.
using LogFn = std::function<void(const std::string&)>;
// Writes the line to the standard error stream, prefixed "Vorlane: ".
void logToStderr(const std::string& sLine);

// The window as the wiring sees it. Controls are named as in the window's
// table: a name and an index (-1 for a control that is no array element).
class IWindowView {
public:
    virtual ~IWindowView() = default;

    // The list box of that name (lstProfiles, lstConfig, lstCache, lstDemos,
    // lstPacks).
    virtual IList& list(std::string_view sName) = 0;
    // Sets a label's caption or a text box's text; lines may end in CR LF.
    virtual void setText(std::string_view sName, int iIndex, const std::string& sText) = 0;
    virtual bool checked(std::string_view sName, int iIndex) const = 0;
    // Ticks or clears a check box; a change of state raises its click.
    virtual void setChecked(std::string_view sName, int iIndex, bool bOn) = 0;
    // Gives the control the keyboard focus; may throw when it cannot.
    virtual void setFocus(std::string_view sName, int iIndex) = 0;
    // Brings page iPage to the front; the other pages keep their state.
    virtual void showPage(int16_t iPage) = 0;
    // The tab button that is pressed, -1 for none.
    virtual int16_t pressedTab() const = 0;
    // Presses tab button iTab (and releases the others), without a click.
    virtual void pressTab(int16_t iTab) = 0;
};

class Wiring {
public:
    Wiring(IWindowView& view, WindowActions actions, LogFn log = logToStderr);

    // Brings tab iIdx (0 Profiles, 1 Cache, 2 Demo, 3 About) to the front,
    // refreshes it from the disk and gives the focus to its main control.
    // Each step runs in turn; a step that fails is logged and skipped, and
    // the later steps still run. Other indexes do nothing.
    void swapTabs(int16_t iIdx);
    // optTab_Click as Main calls it: presses tab button iIdx, then swapTabs.
    void optTabClick(int16_t iIdx);

    // The Click of a control by name and index: buttons, picture buttons,
    // tab buttons (which the toolkit has already pressed), check boxes,
    // txtAbout elements. A control without a Click does nothing.
    void click(std::string_view sName, int iIndex = -1);
    // A mouse button released over a control, after its own Click: the
    // command buttons under a list give the focus back to that list.
    void mouseUp(std::string_view sName, int iIndex = -1);
    // The Click of a list box (its chosen entry changed).
    void listClick(std::string_view sName);
    // The check box's state changed (by the user or the program).
    void checkClick(std::string_view sName, int iIndex = -1);
    // The Click of txtAbout element iIdx: element 3 starts a mail to the
    // contact address; the others do nothing.
    void aboutLinkClick(int16_t iIdx);
    // Item iItem of a list's context menu (see listMenus).
    void menuItem(std::string_view sList, int iItem);
    // Whether that item can run; a front end greys the others. lstPacks'
    // items need their action and a marked (cached) line: "Extract from
    // cache" the chosen line marked, "Extract all cached packages" any line.
    bool menuItemEnabled(std::string_view sList, int iItem) const;
    // The tool tip to show now over a control: over a list, the tip of row
    // iRow (for lstDemos the demo's details, for the other lists the row's
    // mark); over txtDemoDate the details of the demo chosen in lstDemos.
    // "" shows no tip. A tip that is given is kept as lastTip().
    std::string tipText(std::string_view sName, int iRow = -1);
    // The tip last given by tipText, its line breaks as spaces (the window
    // tests' state file).
    const std::string& lastTip() const { return m_sLastTip; }

    // Files dropped on the window (any page) or handed over by a later start:
    // installs them, then refreshes the page in front from the disk, whose
    // lists may show what was installed. Files that come while an install
    // runs (it waits for an answer) are installed next, in turn.
    void filesInstall(const std::vector<std::string>& vFiles);

    // The window's Unload (any way of closing it) and the Close button: runs
    // appExit once, however many of them come.
    void unload();

    // The four demo option boxes' values, 0 or 1.
    std::array<int, 4> demoOptions() const;

    // Raised after every tab switch (the window tests' state file).
    std::function<void()> onTabSwapped;

    WindowActions& actions() { return m_actions; }

private:
    // Runs one step; a failure is logged with the step's name and skipped.
    template <class Fn>
    void runStep(const char* szStep, Fn&& fn) noexcept;

    IWindowView& m_view;
    WindowActions m_actions;
    LogFn m_log;
    std::string m_sLastTip;
    bool m_bExited = false;
    bool m_bInstalling = false;
    std::vector<std::string> m_vInstallQueue;
};

}  // namespace vln::window
