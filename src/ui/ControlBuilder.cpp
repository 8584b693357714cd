#include "ControlBuilder.h"

#include <algorithm>
#include <string>
#include <utility>

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QShortcut>
#include <QToolTip>

#include "QtDialogs.h"
#include "Twips.h"
#include "WindowFaces.h"
#include "Widgets.h"

namespace vln::ui {
namespace {

using window::Colour;
using window::Control;
using window::Kind;

// Enter or Space on a focused link acts as a click on it.
class KeyClickFilter : public QObject {
public:
    KeyClickFilter(QObject* pParent, std::function<void()> fn) : QObject(pParent), m_fn(std::move(fn)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int iKey = static_cast<QKeyEvent*>(e)->key();
            if (iKey == Qt::Key_Return || iKey == Qt::Key_Enter || iKey == Qt::Key_Space) {
                m_fn();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> m_fn;
};

// Opens a list's context menu from the keyboard: Shift+F10, and the Menu key
// (which the system turns into a context menu event). The menu stands under
// the chosen row, or at the list's corner when none is chosen, rather than
// wherever the mouse pointer happens to be.
class KeyMenuFilter : public QObject {
public:
    explicit KeyMenuFilter(QListWidget* pList) : QObject(pList), m_pList(pList) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::ContextMenu) {
            if (static_cast<QContextMenuEvent*>(e)->reason() != QContextMenuEvent::Keyboard) return false;
        } else if (e->type() == QEvent::KeyPress) {
            const auto* pKey = static_cast<QKeyEvent*>(e);
            if (pKey->key() != Qt::Key_F10 || pKey->modifiers() != Qt::ShiftModifier) return false;
        } else {
            return false;
        }
        const QListWidgetItem* pItem = m_pList->currentItem();
        const QRect rc = pItem && pItem->isSelected() ? m_pList->visualItemRect(pItem) : QRect();
        emit m_pList->customContextMenuRequested(rc.isValid() ? rc.bottomLeft() : QPoint(0, 0));
        return true;
    }

private:
    QListWidget* m_pList;
};

// Shows the tip that the wiring gives for the control, or for the row of a
// list under the pointer, each time the toolkit is about to show a tip.
class AskedTipFilter : public QObject {
public:
    // pWatched is the widget that receives the tip event: a list's viewport,
    // or the control itself.
    AskedTipFilter(QWidget* pWatched, QListWidget* pList, window::Wiring& w, std::string sName)
        : QObject(pWatched), m_pList(pList), m_wiring(w), m_sName(std::move(sName)) {}

protected:
    bool eventFilter(QObject* pObj, QEvent* e) override {
        if (e->type() != QEvent::ToolTip) return false;
        auto* pWidget = static_cast<QWidget*>(pObj);
        const auto* pHelp = static_cast<QHelpEvent*>(e);
        int iRow = -1;
        QRect rcArea = pWidget->rect();
        if (m_pList) {
            const QModelIndex idx = m_pList->indexAt(pHelp->pos());
            iRow = idx.isValid() ? idx.row() : -1;
            if (iRow >= 0) rcArea = m_pList->visualRect(idx);
        }
        const std::string sTip = (m_pList && iRow < 0) ? std::string() : m_wiring.tipText(m_sName, iRow);
        if (sTip.empty()) {
            QToolTip::hideText();
            e->ignore();
            return true;
        }
        // Shown for this row (or control) only: the next row asks again.
        // The program's texts break lines with CR LF; a tool tip breaks at LF.
        QString sShown = fromLocal(sTip);
        sShown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QToolTip::showText(pHelp->globalPos(), sShown, pWidget, rcArea);
        return true;
    }

private:
    QListWidget* m_pList;
    window::Wiring& m_wiring;
    std::string m_sName;
};

ButtonIcon buttonIconOf(window::Icon e) {
    switch (e) {
        case window::Icon::Delete:
            return ButtonIcon::Delete;
        case window::Icon::Edit:
            return ButtonIcon::Edit;
        case window::Icon::Rename:
            return ButtonIcon::Rename;
        case window::Icon::Play:
            return ButtonIcon::Play;
        case window::Icon::Editor:
            return ButtonIcon::Editor;
        default:
            return ButtonIcon::Copy;
    }
}

// The colour as the widget's palette has it now; an invalid colour for
// Default.
QColor colourOf(Colour e, const QPalette& pal) {
    switch (e) {
        case Colour::TitleBar:
            return pal.color(QPalette::Active, QPalette::Highlight);
        case Colour::TitleBarText:
            return pal.color(QPalette::Active, QPalette::HighlightedText);
        case Colour::GreyText:
            return pal.color(QPalette::Disabled, QPalette::WindowText);
        case Colour::ButtonFace:
            return pal.color(QPalette::Button);
        default:
            break;
    }
    if (const auto rgb = window::fixedColour(e)) return QColor(rgb->r, rgb->g, rgb->b);
    return {};
}

void setColour(QWidget* p, QPalette::ColorRole eRole, Colour e) {
    const QColor c = colourOf(e, p->palette());
    if (!c.isValid()) return;
    QPalette pal = p->palette();
    pal.setColor(eRole, c);
    p->setPalette(pal);
}

// A text of the table, which is UTF-8.
QString qText(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QString textOf(const Control& c) { return qText(c.text); }
QString keyOf(const Control& c) { return QString::fromStdString(c.key()); }

void setFontOf(QWidget* p, const Control& c) {
    if (c.font.isDefault()) return;
    const std::string sFace(c.font.face);
    p->setFont(fontOf(sFace.c_str(), c.font.points, c.font.bold, c.font.italic, c.font.underline));
}

// A face without a bold style (the classic bitmap faces) is made bold by
// drawing its caption twice.
bool needsOverstrike(const Control& c) { return c.font.bold && c.font.face == "MS Sans Serif"; }

QString tipOf(const Control& c) { return qText(c.tip); }

// The control's place on its parent. A line is a sunken line two pixels
// high, its upper pixel one above the line's place.
QRect geometryOf(const Control& c) {
    if (c.kind == Kind::Line)
        return QRect(tw(c.rect.left), tw(c.rect.top) - 1, tw(c.rect.right()) - tw(c.rect.left), 2);
    return twRect(c.rect.left, c.rect.top, c.rect.width, c.rect.height);
}

// One function for each kind of control: the widget with its look and its
// events wired, not yet named or placed.

QWidget* newShape(const Control& c, QWidget* pParent) {
    auto* p = new QFrame(pParent);
    p->setAutoFillBackground(true);
    setColour(p, QPalette::Window, c.back);
    return p;
}

QWidget* newLine(QWidget* pParent) {
    auto* p = new QFrame(pParent);
    p->setFrameShape(QFrame::HLine);
    p->setFrameShadow(QFrame::Sunken);
    return p;
}

QWidget* newLabel(const Control& c, QWidget* pParent) {
    const QString sText = textOf(c);
    QLabel* p = needsOverstrike(c) ? new OverstrikeLabel(sText, pParent) : new QLabel(sText, pParent);
    p->setTextFormat(Qt::PlainText);
    setFontOf(p, c);
    p->setAlignment((c.align == window::Align::Right ? Qt::AlignRight : Qt::AlignLeft) |
                    (c.valign == window::VAlign::Centre ? Qt::AlignVCenter : Qt::AlignTop));
    setColour(p, QPalette::WindowText, c.fore);
    if (c.has(window::kTransparent)) p->setAttribute(Qt::WA_TranslucentBackground);
    return p;
}

// Pressed as one of a group, which the window makes.
QWidget* newTabButton(const Control& c, QWidget* pParent) {
    auto* p = new QPushButton(textOf(c), pParent);
    p->setCheckable(true);
    p->setAutoDefault(false);
    return p;
}

QWidget* newButton(const Control& c, QWidget* pParent, window::Wiring& w) {
    auto* p = new QPushButton(textOf(c), pParent);
    p->setAutoDefault(false);
    QObject::connect(p, &QPushButton::clicked, p,
                     [&w, sName = std::string(c.name), iIndex = c.index] { w.click(sName, iIndex); });
    if (c.has(window::kCancel)) {
        // Esc presses the window's cancel button.
        auto* pEsc = new QShortcut(QKeySequence(Qt::Key_Escape), pParent);
        QObject::connect(pEsc, &QShortcut::activated, p, [p] { p->animateClick(); });
    }
    return p;
}

QWidget* newPictureButton(const Control& c, QWidget* pParent, window::Wiring& w, const QIcon& icon) {
    QPushButton* p = makePictureButton(pParent, icon, tipOf(c));
    const std::string sName(c.name);
    const int iIndex = c.index;
    QObject::connect(p, &QPushButton::clicked, p, [&w, sName, iIndex] { w.click(sName, iIndex); });
    onMouseRelease(p, [&w, sName, iIndex] { w.mouseUp(sName, iIndex); });
    return p;
}

QWidget* newCaptionButton(const Control& c, QWidget* pParent, window::Wiring& w, const QIcon& icon) {
    QToolButton* p = makeCaptionButton(pParent, icon, textOf(c));
    QObject::connect(p, &QToolButton::clicked, p,
                     [&w, sName = std::string(c.name), iIndex = c.index] { w.click(sName, iIndex); });
    return p;
}

QWidget* newList(const Control& c, QWidget* pParent, window::Wiring& w) {
    QListWidget* p = makeList(pParent, c.kind == Kind::ListExtended ? QAbstractItemView::ExtendedSelection
                                                                    : QAbstractItemView::SingleSelection);
    const window::ListMenu* pMenu = window::menuFor(c.name);
    if (!pMenu) return p;
    p->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        p, &QWidget::customContextMenuRequested, p, [p, pMenu, &w, sName = std::string(c.name)](const QPoint& pos) {
            QMenu menu(p);
            for (size_t i = 0; i < pMenu->items.size(); ++i) {
                QAction* pAct = menu.addAction(qText(pMenu->items[i]));
                const int iItem = static_cast<int>(i);
                pAct->setEnabled(w.menuItemEnabled(sName, iItem));
                QObject::connect(pAct, &QAction::triggered, p, [&w, sName, iItem] { w.menuItem(sName, iItem); });
            }
            menu.exec(p->viewport()->mapToGlobal(pos));
        });
    p->installEventFilter(new KeyMenuFilter(p));
    return p;
}

QWidget* newCheckBox(const Control& c, QWidget* pParent, window::Wiring& w) {
    const QString sText = textOf(c);
    QCheckBox* p = c.has(window::kWrapCaption) ? new WrapCheckBox(sText, pParent) : new QCheckBox(sText, pParent);
    p->setChecked(false);
    // Every change of state, by a click or by the program, counts.
    QObject::connect(p, &QCheckBox::toggled, p,
                     [&w, sName = std::string(c.name), iIndex = c.index] { w.checkClick(sName, iIndex); });
    return p;
}

QWidget* newDisplayBox(const Control& c, QWidget* pParent, window::Wiring& w) {
    QLineEdit* p = makeDisplayBox(pParent, textOf(c));
    setFontOf(p, c);
    setColour(p, QPalette::Text, c.fore);
    const std::string sName(c.name);
    const int iIndex = c.index;
    onMouseRelease(
        p, [&w, sName, iIndex] { w.click(sName, iIndex); }, Qt::LeftButton);
    if (c.has(window::kLink)) {
        p->setCursor(Qt::PointingHandCursor);
        p->installEventFilter(new KeyClickFilter(p, [&w, sName, iIndex] { w.click(sName, iIndex); }));
    }
    if (!c.tip.empty()) p->setToolTip(tipOf(c));
    return p;
}

// The widget of control c; nullptr for a page, which the window makes. A
// picture button shows icon.
QWidget* newControl(const Control& c, QWidget* pParent, window::Wiring& w, const QIcon& icon) {
    switch (c.kind) {
        case Kind::Shape:
            return newShape(c, pParent);
        case Kind::Line:
            return newLine(pParent);
        case Kind::Label:
            return newLabel(c, pParent);
        case Kind::TabButton:
            return newTabButton(c, pParent);
        case Kind::Page:
            return nullptr;
        case Kind::Button:
            return newButton(c, pParent, w);
        case Kind::PictureButton:
            return newPictureButton(c, pParent, w, icon);
        case Kind::CaptionButton:
            return newCaptionButton(c, pParent, w, icon);
        case Kind::ListSingle:
        case Kind::ListExtended:
            return newList(c, pParent, w);
        case Kind::CheckBox:
            return newCheckBox(c, pParent, w);
        case Kind::DisplayBox:
            return newDisplayBox(c, pParent, w);
    }
    return nullptr;
}

}  // namespace

QIcon ControlBuilder::icon(window::Icon e) {
    const int iKey = static_cast<int>(e);
    auto it = m_icons.constFind(iKey);
    if (it == m_icons.cend()) it = m_icons.insert(iKey, buttonIcon(buttonIconOf(e)));
    return *it;
}

QWidget* ControlBuilder::make(const Control& c, QWidget* pParent) {
    const bool bPicture = c.kind == Kind::PictureButton || c.kind == Kind::CaptionButton;
    QWidget* pMade = newControl(c, pParent, m_wiring, bPicture ? icon(c.icon) : QIcon());
    if (!pMade) return nullptr;
    const QString sKey = keyOf(c);
    pMade->setObjectName(sKey);
    pMade->setGeometry(geometryOf(c));
    if (auto* pWrap = dynamic_cast<WrapCheckBox*>(pMade)) {
        // A face wider than the classic one needs another line for the
        // caption.
        pWrap->resize(pWrap->width(), std::max(pWrap->height(), pWrap->heightForWidth(pWrap->width())));
    }
    // Every list asks for the tip of the row under the pointer (a marked
    // row's, a demo's details), as the Windows program's lists do.
    if (c.has(window::kAskedTip) || qobject_cast<QListWidget*>(pMade)) {
        auto* pList = qobject_cast<QListWidget*>(pMade);
        QWidget* pWatched = pList ? pList->viewport() : pMade;
        pWatched->installEventFilter(new AskedTipFilter(pWatched, pList, m_wiring, std::string(c.name)));
    }
    // The default face of a Linux desktop is wider than the one the page was
    // laid out for: some texts would lose their last letters at its full size.
    // The classic face keeps it.
    if (c.has(window::kSmallerFont) && !window::isClassicFace(QFontInfo(pMade->font()).family().toStdString()))
        useSmallerFont(pMade);
    m_controls.insert(sKey, pMade);
    return pMade;
}

void ControlBuilder::makePage(int iPage, QWidget* pPage) {
    for (const Control& c : window::controls()) {
        if (c.page == iPage) make(c, pPage);
    }
}

}  // namespace vln::ui
