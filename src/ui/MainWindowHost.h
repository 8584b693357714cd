// The main window as startup and shutdown drive it: builds FVorlane on load,
// runs the shutdown from its close event, and closes it on unload.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "FVorlane.h"
#include "QtDialogs.h"
#include "Startup.h"

namespace vln::ui {

class MainWindowHost : public IMainWindow {
public:
    // sStateFile, when not empty, names a file that receives the pressed tab,
    // the focused control and what the lists show, after startup, after every
    // tab switch and whenever it changes (for the window tests).
    MainWindowHost(AppContext& ctx, QtDialogs& dialogs, WindowActions actions, QString sStateFile = {});
    ~MainWindowHost() override;

    void load() override;
    void setVersionCaption(const std::string& sCaption) override;
    void optTabClick(int16_t iIdx) override;
    void setChkDemo(int16_t iIdx, bool bOn) override;
    bool chkDemo(int16_t iIdx) const override;
    void show() override;
    void unload() override;

    FVorlane* window() const { return m_pFrm.get(); }

    // Brings the window to the front (restored if minimised), and above it a
    // box that waits for an answer; asked for by a second start of the
    // program on the same program folder.
    void bringToFront();

    // "tab=<index>\nfocus=<control>\n", then "<list>=<a|b|c>\n<list>.current=<row>\n"
    // for each list (the chosen row, -1 for none), "txtDemoDate=<text>\n" and
    // "raised=<n>\n" (how often bringToFront was asked for), for the window as
    // it is now. Then "<control>.rect=<x> <y> <width> <height>\n" for every
    // named control of the window, on every page, in the window's client
    // pixels, and "<list>.row=<x> <y> <width> <height>\n" for the first row of
    // each list that has rows (the window tests click by name).
    QString stateText() const;

private:
    void writeState();
    void appendRects(QString& s) const;

    AppContext& m_ctx;
    QtDialogs& m_dialogs;
    WindowActions m_actions;
    QString m_sStateFile;
    QString m_sLastState;
    // A named control's rectangle (or a list's first row, while it has one)
    // as the state file last gave it.
    struct NamedRect {
        const QWidget* pWidget;
        const QListWidget* pList;  // for the first row
        std::string sKey;          // the control's name
        std::optional<QRect> rect;
    };
    mutable std::vector<NamedRect> m_rects;
    mutable QString m_sRects;
    int m_iRaised = 0;
    std::unique_ptr<FVorlane> m_pFrm;
};

}  // namespace vln::ui
