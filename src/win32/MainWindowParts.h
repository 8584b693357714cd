// What the files of the main window share: its timers, ids and measures,
// and the text helpers that both the layout and the state file use. Only the
// main window's own files include it.
#pragma once

#include <windows.h>

#include <string>

#include "WindowTable.h"

namespace vln::win32 {

// The timer that keeps the state file up to date, and its period.
inline constexpr UINT_PTR kStateTimer = 1;
inline constexpr UINT kStateMs = 100;
// The timer that makes the other pages' controls once the window is drawn:
// a timer comes only when no other message (a paint) waits.
inline constexpr UINT_PTR kPagesTimer = 2;
// Posted to the window to install the files it was given, once the message
// that gave them is done.
inline constexpr UINT kInstallMessage = WM_APP + 1;
// The id under which the window watches a control's own messages.
inline constexpr UINT_PTR kSubclassId = 1;
// The icon of a caption button at 96 dots per inch, as the Qt window draws it.
inline constexpr int kCaptionIconPx = 20;
// How far to the right of its border a group box draws its caption, in
// pixels whatever the scale.
inline constexpr int kFrameCaptionIndentPx = 7;

inline int px(int iTwips, UINT uDpi) { return window::twipsToPixels(iTwips, static_cast<int>(uDpi)); }

// The window's fixed client area in pixels at uDpi.
inline SIZE clientSizeAt(UINT uDpi) { return {px(window::kClientWidth, uDpi), px(window::kClientHeight, uDpi)}; }

inline bool isList(window::Kind k) { return k == window::Kind::ListSingle || k == window::Kind::ListExtended; }

// The control's place on its parent in pixels at uDpi.
RECT placeOf(const window::Control& c, UINT uDpi);
// The place of a page's titled border on a page of the size given.
RECT pageFramePlace(int iPageWidth, int iPageHeight, UINT uDpi);

// The family the system draws for a font, and its measures. A name that
// stands for another face (MS Shell Dlg) is given as the face it stands for:
// the family named in the font file, where the face has one.
std::string faceDrawn(HFONT hFont, TEXTMETRICA* pTm = nullptr);

// The width a text's ink needs in the font selected into hdc: its advance
// less the blank that its last letter keeps on its right. uFormat adds to
// DrawText's one-line measure (DT_NOPREFIX).
int inkWidth(HDC hdc, const std::string& sText, UINT uFormat);

// Lines of a caption end in CR LF, as the static and edit controls draw them.
std::string withCrLf(const std::string& s);

}  // namespace vln::win32
