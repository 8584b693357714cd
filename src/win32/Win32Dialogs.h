// IDialogs over MessageBoxA, an input box built from an in-memory dialog
// template, and a progress window with a Cancel button.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "IDialogs.h"

namespace vln::win32 {

// The MessageBoxA style for a box's buttons and icon: OK/Cancel and Yes/No
// boxes take their first button (OK, Yes) as the default.
UINT msgBoxStyle(MsgButtons eButtons, MsgIcon eIcon);
// The answer for what MessageBoxA returned; a box closed without a button
// (or a failed one) answers Cancel, No or Ok by its buttons.
MsgAnswer msgAnswerOf(int iResult, MsgButtons eButtons);

class Win32Dialogs : public IDialogs {
public:
    Win32Dialogs() = default;
    ~Win32Dialogs() override;
    Win32Dialogs(const Win32Dialogs&) = delete;
    Win32Dialogs& operator=(const Win32Dialogs&) = delete;

    // The window that owns the boxes and places the input boxes.
    void setMainWindow(HWND hMain) { m_hMain = hMain; }

    MsgAnswer msgBox(const std::string& sText, const std::string& sCaption, MsgButtons eButtons,
                     MsgIcon eIcon) override;
    std::string inputBox(const std::string& sPrompt, const std::string& sTitle, const std::string& sPreset,
                         TwipOffset pos = {}) override;
    bool progressStep(const std::string& sTitle, int32_t iDone, int32_t iTotal, const std::string& sItem) override;
    void progressEnd() override;

    // Where an input box opens, in screen pixels: the main window's outer
    // top-left corner plus the offset at the window's density; the offset
    // alone (at the system's density) when there is no main window.
    POINT inputBoxPos(TwipOffset pos) const;

    // The progress window while one is shown (tests look at it).
    HWND progressWindow() const { return m_hProgress; }

private:
    HWND owner() const;

    HWND m_hMain = nullptr;
    HWND m_hProgress = nullptr;
    bool m_bCancelled = false;
    bool m_bOwnerDisabled = false;
};

}  // namespace vln::win32
