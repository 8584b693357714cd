// The About page: credits and the contact addresses.
#pragma once

#include <array>

#include <QLabel>
#include <QLineEdit>

#include "Page.h"

namespace vln::ui {

class AboutPage : public Page {
public:
    AboutPage(const window::Control& frame, ControlBuilder& builder, window::Wiring& wiring, QWidget* pParent);

    // Click of txtAbout element iIdx: element 3, the e-mail address, starts a
    // new mail; the web addresses do nothing.
    void txtAboutClick(int16_t iIdx);

    std::array<QLabel*, 15> lblAbout{};  // elements 10 to 12 do not exist
    std::array<QLineEdit*, 4> txtAbout{};

private:
    window::Wiring& m_wiring;
};

}  // namespace vln::ui
