// Dialogs for tests: every box is recorded with its exact texts, and answers
// come from a script prepared by the test.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "IDialogs.h"

namespace vln::test {

struct MsgCall {
    std::string sText;
    std::string sCaption;  // as the module passed it ("" means the program's title)
    MsgButtons eButtons;
    MsgIcon eIcon;
};

struct InputCall {
    std::string sPrompt;
    std::string sTitle;
    std::string sPreset;
    TwipOffset pos;
};

class ScriptedDialogs : public IDialogs {
public:
    std::vector<MsgCall> msgs;
    std::vector<InputCall> inputs;
    std::deque<MsgAnswer> msgAnswers;      // next answers to message boxes
    std::deque<std::string> inputAnswers;  // next answers to input boxes
    int iProgressSteps = 0;
    int iCancelAfterSteps = -1;  // progressStep answers false from this step on
    bool bProgressEnded = false;

    MsgAnswer msgBox(const std::string& sText, const std::string& sCaption, MsgButtons eButtons,
                     MsgIcon eIcon) override {
        msgs.push_back({sText, sCaption, eButtons, eIcon});
        if (!msgAnswers.empty()) {
            MsgAnswer a = msgAnswers.front();
            msgAnswers.pop_front();
            return a;
        }
        // Unscripted: the default button of the box.
        switch (eButtons) {
            case MsgButtons::YesNo:
                return MsgAnswer::Yes;
            case MsgButtons::YesNoDefaultNo:
                return MsgAnswer::No;
            default:
                return MsgAnswer::Ok;
        }
    }

    std::string inputBox(const std::string& sPrompt, const std::string& sTitle, const std::string& sPreset,
                         TwipOffset pos) override {
        inputs.push_back({sPrompt, sTitle, sPreset, pos});
        if (inputAnswers.empty()) return {};
        std::string s = inputAnswers.front();
        inputAnswers.pop_front();
        return s;
    }

    bool progressStep(const std::string&, int32_t, int32_t, const std::string&) override {
        ++iProgressSteps;
        return !(iCancelAfterSteps >= 0 && iProgressSteps > iCancelAfterSteps);
    }
    void progressEnd() override { bProgressEnded = true; }
};

}  // namespace vln::test
