/*
 * Fills the Demo page's widget pointers by name, after the Page base is constructed.
 */
#include "DemoPage.h"

namespace vln::ui {

// demos and packs are declared after the list pointers, so these are set before being passed on.
DemoPage::DemoPage(const window::Control& frame, ControlBuilder& builder, QWidget* pParent)
    : Page(frame, builder, pParent),
      lstDemos(control<QListWidget>("lstDemos")),
      lblDemos(control<QLabel>("lblDemos")),
      lstPacks(control<QListWidget>("lstPacks")),
      lblDemo(control<QLabel>("lblDemo")),
      txtDemoDate(control<QLineEdit>("txtDemoDate")),
      demos(lstDemos),
      packs(lstPacks) {
    elements(btnGoDemo, "btnGoDemo");
    elements(chkDemo, "chkDemo");
    elements(btnDemos, "btnDemos");
}

}  // namespace vln::ui
