/*
 * Fills the page's label and text box arrays by control name, and hands clicks on to the wiring.
 */
#include "AboutPage.h"

namespace vln::ui {

AboutPage::AboutPage(const window::Control& frame, ControlBuilder& builder, window::Wiring& wiring, QWidget* pParent)
    : Page(frame, builder, pParent), m_wiring(wiring) {
    elements(lblAbout, "lblAbout");
    elements(txtAbout, "txtAbout");
}

void AboutPage::txtAboutClick(int16_t iIdx) { m_wiring.aboutLinkClick(iIdx); }

}  // namespace vln::ui
