// A tab page: a titled frame that fills the window's page rectangle.
#pragma once

#include <QGroupBox>

#include "WindowActions.h"
#include "Widgets.h"

namespace vln::ui {

// Runs one step of a page refresh. A step that fails is skipped, and the
// steps after it still run.
template <class Fn>
void runStep(Fn&& fn) noexcept {
    try {
        fn();
    } catch (...) {
    }
}

class Page : public QGroupBox {
public:
    Page(const QString& sName, const QString& sTitle, WindowActions& actions, QWidget* pParent)
        : QGroupBox(sTitle, pParent), m_actions(actions) {
        setObjectName(sName);
        setFlat(false);
        usePageStyle(this);
    }

protected:
    WindowActions& m_actions;
};

}  // namespace vln::ui
