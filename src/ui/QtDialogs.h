// IDialogs over QMessageBox, QInputDialog and QProgressDialog.
#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <QWidget>

#include "IDialogs.h"

namespace vln::ui {

class QtDialogs : public IDialogs {
public:
    QtDialogs() = default;
    ~QtDialogs() override;
    QtDialogs(const QtDialogs&) = delete;
    QtDialogs& operator=(const QtDialogs&) = delete;

    // The window that owns the boxes and places the input boxes; none before
    // the main window is loaded.
    void setMainWindow(QWidget* pMain) { m_pMain = pMain; }

    MsgAnswer msgBox(const std::string& sText, const std::string& sCaption, MsgButtons eButtons,
                     MsgIcon eIcon) override;
    std::string inputBox(const std::string& sPrompt, const std::string& sTitle, const std::string& sPreset,
                         TwipOffset pos = {}) override;
    bool progressStep(const std::string& sTitle, int32_t iDone, int32_t iTotal, const std::string& sItem) override;
    void progressEnd() override;

    // Where an input box opens: the main window's outer top-left corner plus
    // the offset; the offset alone when there is no main window.
    QPoint inputBoxPos(TwipOffset pos) const;

private:
    QWidget* owner() const;

    QPointer<QWidget> m_pMain;
    QPointer<QProgressDialog> m_pProgress;
};

// 8-bit text in the system code page to and from Qt's text. fromLocal shows a
// byte that is not valid in that encoding as \xHH; toLocal gives the encoding's
// bytes.
QString fromLocal(const std::string& s);
std::string toLocal(const QString& s);

}  // namespace vln::ui
