// Message boxes, input boxes and progress, as the modules see them. The Qt
// version shows QMessageBox / QInputDialog / QProgressDialog; tests script the
// answers and check the exact texts.
#pragma once

#include <cstdint>
#include <string>

namespace vln {

// YesNoDefaultNo: Yes and No with No the default, for a question whose Yes
// replaces a file that the player may want to keep.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoDefaultNo };
enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// Where an input box opens: its top-left corner relative to the main window's
// top-left corner, in twips (15 twips are one pixel at 96 dots per inch).
struct TwipOffset {
    int iX = 30;
    int iY = 330;
};

// The answer of a message box closed without a button (Escape, the close box,
// or a box that could not be shown): the safe way out of each set of buttons.
constexpr MsgAnswer closedAnswer(MsgButtons eButtons) {
    switch (eButtons) {
        case MsgButtons::OkCancel:
            return MsgAnswer::Cancel;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoDefaultNo:
            return MsgAnswer::No;
        case MsgButtons::Ok:
            break;
    }
    return MsgAnswer::Ok;
}

// The caption of a message box that names none.
inline constexpr const char* kAppTitle = "Vorlane";

class IDialogs {
public:
    virtual ~IDialogs() = default;

    // A modal message box. An empty caption shows kAppTitle. A box closed
    // without a button gives closedAnswer(eButtons).
    virtual MsgAnswer msgBox(const std::string& sText, const std::string& sCaption, MsgButtons eButtons,
                             MsgIcon eIcon) = 0;

    // A modal input box with OK and Cancel; returns the typed text, "" on Cancel.
    virtual std::string inputBox(const std::string& sPrompt, const std::string& sTitle, const std::string& sPreset,
                                 TwipOffset pos = {}) = 0;

    // Progress of a long piece of work. progressStep shows that iDone of iTotal
    // steps are done and which item is next; it returns false once the user has
    // asked to cancel. progressEnd closes the display.
    virtual bool progressStep(const std::string& sTitle, int32_t iDone, int32_t iTotal, const std::string& sItem) = 0;
    virtual void progressEnd() = 0;
};

}  // namespace vln
