/*
 * Binds the members to the page's controls by name; lstCache must stay declared before cache,
 * which is initialised from it.
 */
#include "CachePage.h"

namespace vln::ui {

CachePage::CachePage(const window::Control& frame, ControlBuilder& builder, QWidget* pParent)
    : Page(frame, builder, pParent),
      lstCache(control<QListWidget>("lstCache")),
      chkCache(control<WrapCheckBox>("chkCache")),
      shpF(control<QFrame>("shpF")),
      lblCacheFld(control<QLabel>("lblCacheFld")),
      cache(lstCache) {
    elements(btnCache, "btnCache");
}

}  // namespace vln::ui
