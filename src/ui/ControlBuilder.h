// Creates the Qt widgets of the window from the shared control table and
// turns each widget's signals into one call into the wiring.
#pragma once

#include <QHash>
#include <QIcon>
#include <QString>
#include <QWidget>

#include "WindowTable.h"
#include "WindowWiring.h"

namespace vln::ui {

class ControlBuilder {
public:
    explicit ControlBuilder(window::Wiring& wiring) : m_wiring(wiring) {}

    // Creates the widget of control c on pParent: placed, with its text,
    // font, colours, icon and tip, and its events wired. Tab buttons and
    // pages are left to the window, which groups and stacks them.
    QWidget* make(const window::Control& c, QWidget* pParent);
    // Creates every control of page iPage, in the table's order.
    void makePage(int iPage, QWidget* pPage);

    // A control made so far, by its key ("btnGo_2", "lstProfiles").
    template <class T>
    T* get(const QString& sKey) const {
        return dynamic_cast<T*>(m_controls.value(sKey));
    }
    QWidget* widget(const QString& sKey) const { return m_controls.value(sKey); }

private:
    // The icon of a picture button: each is drawn (or found in the theme)
    // once, and buttons with the same picture share it.
    QIcon icon(window::Icon e);

    window::Wiring& m_wiring;
    QHash<QString, QWidget*> m_controls;
    QHash<int, QIcon> m_icons;
};

}  // namespace vln::ui
