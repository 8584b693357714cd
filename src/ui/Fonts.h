// The faces the window is laid out for, and where a Linux machine keeps them.
#pragma once

#include <QStringList>

namespace vln::ui {

// The families tried for a face the window names, best first: the face
// itself, then faces of the same widths, then a common sans-serif face.
// The order is fixed so that the window looks the same on every machine
// that has the same fonts.
QStringList fontFallbacks(const QString& sFamily);

// Makes the classic faces (Tahoma, MS Sans Serif, Small Fonts) available to
// the window when the system lists no such family but a known folder holds
// them (Wine's font folder is not one that the system's font index reads).
// Runs its search once; later calls return at once. Returns the files that
// were registered.
QStringList registerClassicFonts();

}  // namespace vln::ui
