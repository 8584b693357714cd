// A tab page: a titled frame that fills the window's page rectangle, with
// the controls the window's table puts on it.
#pragma once

#include <QGroupBox>

#include "ControlBuilder.h"
#include "Widgets.h"

namespace vln::ui {

class Page : public QGroupBox {
public:
    // The page frmMain(frame.index) with its controls.
    Page(const window::Control& frame, ControlBuilder& builder, QWidget* pParent)
        : QGroupBox(QString::fromStdString(frame.text), pParent), m_builder(builder) {
        setObjectName(QString::fromStdString(frame.key()));
        setFlat(false);
        usePageStyle(this);
        builder.makePage(frame.index, this);
    }

protected:
    // A control of the window by name and index, as the builder made it.
    template <class T>
    T* control(const char* szName, int iIndex = -1) const {
        return m_builder.get<T>(QString::fromStdString(window::controlKey(szName, iIndex)));
    }
    // Fills the elements of a control array that the window has.
    template <class T, size_t N>
    void elements(std::array<T*, N>& a, const char* szName) const {
        for (size_t i = 0; i < N; ++i) a[i] = control<T>(szName, static_cast<int>(i));
    }

    ControlBuilder& m_builder;
};

}  // namespace vln::ui
