// Layout sizes are given in twips; 15 twips make one device-independent pixel.
#pragma once

#include <QPoint>
#include <QRect>

#include "WindowTable.h"

namespace vln::ui {

inline int tw(int iTwips) { return window::twipsToPixels(iTwips); }
inline QRect twRect(int iLeft, int iTop, int iWidth, int iHeight) {
    return QRect(tw(iLeft), tw(iTop), tw(iWidth), tw(iHeight));
}
inline QPoint twPoint(int iX, int iY) { return QPoint(tw(iX), tw(iY)); }

}  // namespace vln::ui
