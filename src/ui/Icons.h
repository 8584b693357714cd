// Icons of the window and its picture buttons. Button icons come from the
// desktop's icon theme where it has them, else from small drawings of our own,
// so that no button is ever blank.
#pragma once

#include <QIcon>

namespace vln::ui {

enum class ButtonIcon { Copy, Delete, Edit, Rename, Play, Editor };

QIcon buttonIcon(ButtonIcon eIcon);
// Our own drawing of a button icon, in 16, 32 and 48 pixels.
QIcon drawnButtonIcon(ButtonIcon eIcon);
// The window icon, 16 and 32 pixels.
QIcon appIcon();

}  // namespace vln::ui
