/*
 * Fetches this page's controls by name from the builder, which the Page base has already had make
 * them, and wraps the two lists in QtList adapters.
 */
#include "ProfilesPage.h"

namespace vln::ui {

ProfilesPage::ProfilesPage(const window::Control& frame, ControlBuilder& builder, QWidget* pParent)
    : Page(frame, builder, pParent),
      lstProfiles(control<QListWidget>("lstProfiles")),
      lstConfig(control<QListWidget>("lstConfig")),
      profiles(lstProfiles),
      config(lstConfig) {
    elements(lblProfiles, "lblProfiles");
    elements(btnProfile, "btnProfile");
    elements(btnConfig, "btnConfig");
    elements(btnGo, "btnGo");
}

}  // namespace vln::ui
