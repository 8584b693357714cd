#include "NativeClass.h"

namespace vln::win32 {

using window::Kind;

NativeClass nativeClassOf(const window::Control& c) {
    // A page is hidden until its tab is pressed, and its controls take part
    // in the dialog navigation of the window.
    if (c.kind == Kind::Page) return {kPageClass, WS_CHILD | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT};
    NativeClass n{"STATIC", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0};
    if (c.tabIndex >= 0) n.style |= WS_TABSTOP | WS_GROUP;
    switch (c.kind) {
        case Kind::Shape:
            n.style |= SS_LEFT;
            break;
        case Kind::Line:
            n.style |= SS_ETCHEDHORZ;
            break;
        case Kind::Label:
            n.style |= SS_NOPREFIX | (c.align == window::Align::Right ? SS_RIGHT : SS_LEFT);
            if (c.valign == window::VAlign::Centre) n.style |= SS_CENTERIMAGE;
            break;
        case Kind::TabButton:
            n.sClass = "BUTTON";
            n.style |= BS_AUTORADIOBUTTON | BS_PUSHLIKE;
            // The four buttons make one group: exactly one is pressed, and
            // Tab stops at that one only (pressing one moves the stop to
            // it); the first holds it until one is pressed.
            if (c.index != 0) n.style &= ~static_cast<DWORD>(WS_GROUP | WS_TABSTOP);
            break;
        case Kind::Button:
            n.sClass = "BUTTON";
            n.style |= BS_PUSHBUTTON;
            break;
        case Kind::PictureButton:
            n.sClass = "BUTTON";
            n.style |= BS_PUSHBUTTON | BS_ICON;
            break;
        case Kind::CaptionButton:
            n.sClass = "BUTTON";
            n.style |= BS_PUSHBUTTON | BS_CENTER;
            break;
        case Kind::ListSingle:
        case Kind::ListExtended:
            n.sClass = "LISTBOX";
            // Drawn by the window, so that a marked row can have its own style.
            n.style |=
                LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
            if (c.kind == Kind::ListExtended) n.style |= LBS_EXTENDEDSEL;
            n.exStyle |= WS_EX_CLIENTEDGE;
            break;
        case Kind::CheckBox:
            n.sClass = "BUTTON";
            n.style |= BS_AUTOCHECKBOX;
            if (c.has(window::kWrapCaption)) n.style |= BS_MULTILINE;
            break;
        case Kind::DisplayBox:
            n.sClass = "EDIT";
            n.style |= ES_READONLY | ES_AUTOHSCROLL | ES_LEFT;
            break;
        case Kind::Page:
            break;
    }
    return n;
}

}  // namespace vln::win32
