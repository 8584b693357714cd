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
        QToolTip::showText(pHelp->globalPos(), fromLocal(sTip), pWidget, rcArea);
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

QString textOf(const Control& c) { return QString::fromUtf8(c.text.data(), static_cast<qsizetype>(c.text.size())); }
QString keyOf(const Control& c) { return QString::fromStdString(c.key()); }

void setFontOf(QWidget* p, const Control& c) {
    if (c.font.isDefault()) return;
    const std::string sFace(c.font.face);
    p->setFont(fontOf(sFace.c_str(), c.font.points, c.font.bold, c.font.italic, c.font.underline));
}

// A face without a bold style (the classic bitmap faces) is made bold by
// drawing its caption twice.
bool needsOverstrike(const Control& c) { return c.font.bold && c.font.face == "MS Sans Serif"; }

}  // namespace

QWidget* ControlBuilder::make(const Control& c, QWidget* pParent) {
    const QString sKey = keyOf(c);
    const QString sText = textOf(c);
    const std::string sName(c.name);
    const int iIndex = c.index;
    window::Wiring& w = m_wiring;
    QWidget* pMade = nullptr;

    switch (c.kind) {
        case Kind::Shape: {
            auto* p = new QFrame(pParent);
            p->setObjectName(sKey);
            p->setGeometry(twRect(c.rect.left, c.rect.top, c.rect.width, c.rect.height));
            p->setAutoFillBackground(true);
            setColour(p, QPalette::Window, c.back);
            pMade = p;
            break;
        }
        case Kind::Line: {
            auto* p = new QFrame(pParent);
            p->setObjectName(sKey);
            p->setFrameShape(QFrame::HLine);
            p->setFrameShadow(QFrame::Sunken);
            // A sunken line two pixels high, its upper pixel one above the
            // line's place.
            p->setGeometry(tw(c.rect.left), tw(c.rect.top) - 1, tw(c.rect.right()) - tw(c.rect.left), 2);
            pMade = p;
            break;
        }
        case Kind::Label: {
            QLabel* p = needsOverstrike(c) ? new OverstrikeLabel(sText, pParent) : new QLabel(sText, pParent);
            p->setObjectName(sKey);
            p->setGeometry(twRect(c.rect.left, c.rect.top, c.rect.width, c.rect.height));
            p->setTextFormat(Qt::PlainText);
            setFontOf(p, c);
            p->setAlignment((c.align == window::Align::Right ? Qt::AlignRight : Qt::AlignLeft) |
                            (c.valign == window::VAlign::Centre ? Qt::AlignVCenter : Qt::AlignTop));
            setColour(p, QPalette::WindowText, c.fore);
            if (c.has(window::kTransparent)) p->setAttribute(Qt::WA_TranslucentBackground);
            pMade = p;
            break;
        }
        case Kind::TabButton: {
            auto* p = new QPushButton(sText, pParent);
            p->setObjectName(sKey);
            p->setGeometry(twRect(c.rect.left, c.rect.top, c.rect.width, c.rect.height));
            p->setCheckable(true);
            p->setAutoDefault(false);
            pMade = p;
            break;
        }
        case Kind::Page:
            return nullptr;
        case Kind::Button: {
            auto* p = new QPushButton(sText, pParent);
            p->setObjectName(sKey);
            p->setGeometry(twRect(c.rect.left, c.rect.top, c.rect.width, c.rect.height));
            p->setAutoDefault(false);
            QObject::connect(p, &QPushButton::clicked, p, [&w, sName, iIndex] { w.click(sName, iIndex); });
            if (c.has(window::kCancel)) {
                // Esc presses the window's cancel button.
                auto* pEsc = new QShortcut(QKeySequence(Qt::Key_Escape), pParent);
                QObject::connect(pEsc, &QShortcut::activated, p, [p] { p->animateClick(); });
            }
            pMade = p;
            break;
        }
        case Kind::PictureButton: {
            QPushButton* p = makePictureButton(pParent, sKey, buttonIconOf(c.icon),
                                               QString::fromUtf8(c.tip.data(), static_cast<qsizetype>(c.tip.size())),
                                               c.rect.left, c.rect.top, c.rect.width, c.rect.height);
            QObject::connect(p, &QPushButton::clicked, p, [&w, sName, iIndex] { w.click(sName, iIndex); });
            onMouseRelease(p, [&w, sName, iIndex] { w.mouseUp(sName, iIndex); });
            pMade = p;
            break;
        }
        case Kind::CaptionButton: {
            QToolButton* p = makeCaptionButton(pParent, sKey, buttonIconOf(c.icon), sText, c.rect.left, c.rect.top,
                                               c.rect.width, c.rect.height);
            QObject::connect(p, &QToolButton::clicked, p, [&w, sName, iIndex] { w.click(sName, iIndex); });
            pMade = p;
            break;
        }
        case Kind::ListSingle:
        case Kind::ListExtended: {
            QListWidget* p = makeList(pParent, sName.c_str(), c.rect.left, c.rect.top, c.rect.width, c.rect.height,
                                      c.kind == Kind::ListExtended ? QAbstractItemView::ExtendedSelection
                                                                   : QAbstractItemView::SingleSelection);
            if (const window::ListMenu* pMenu = window::menuFor(c.name)) {
                p->setContextMenuPolicy(Qt::CustomContextMenu);
                QObject::connect(p, &QWidget::customContextMenuRequested, p, [p, pMenu, &w, sName](const QPoint& pos) {
                    QMenu menu(p);
                    for (size_t i = 0; i < pMenu->items.size(); ++i) {
                        const std::string_view sItem = pMenu->items[i];
                        QAction* pAct =
                            menu.addAction(QString::fromUtf8(sItem.data(), static_cast<qsizetype>(sItem.size())));
                        const int iItem = static_cast<int>(i);
                        pAct->setEnabled(w.menuItemEnabled(sName, iItem));
                        QObject::connect(pAct, &QAction::triggered, p,
                                         [&w, sName, iItem] { w.menuItem(sName, iItem); });
                    }
                    menu.exec(p->viewport()->mapToGlobal(pos));
                });
                p->installEventFilter(new KeyMenuFilter(p));
            }
            pMade = p;
            break;
        }
        case Kind::CheckBox: {
            QCheckBox* p =
                c.has(window::kWrapCaption) ? new WrapCheckBox(sText, pParent) : new QCheckBox(sText, pParent);
            p->setObjectName(sKey);
            p->setGeometry(twRect(c.rect.left, c.rect.top, c.rect.width, c.rect.height));
            if (auto* pWrap = dynamic_cast<WrapCheckBox*>(p)) {
                // A face wider than the classic one needs another line for
                // the caption.
                p->resize(p->width(), std::max(p->height(), pWrap->heightForWidth(p->width())));
            }
            p->setChecked(false);
            // Every change of state, by a click or by the program, counts.
            QObject::connect(p, &QCheckBox::toggled, p, [&w, sName, iIndex] { w.checkClick(sName, iIndex); });
            pMade = p;
            break;
        }
        case Kind::DisplayBox: {
            QLineEdit* p = makeDisplayBox(pParent, sKey, sText, c.rect.left, c.rect.top, c.rect.width, c.rect.height);
            setFontOf(p, c);
            setColour(p, QPalette::Text, c.fore);
            onMouseRelease(
                p, [&w, sName, iIndex] { w.click(sName, iIndex); }, Qt::LeftButton);
            if (c.has(window::kLink)) {
                p->setCursor(Qt::PointingHandCursor);
                p->installEventFilter(new KeyClickFilter(p, [&w, sName, iIndex] { w.click(sName, iIndex); }));
            }
            if (!c.tip.empty()) p->setToolTip(QString::fromUtf8(c.tip.data(), static_cast<qsizetype>(c.tip.size())));
            pMade = p;
            break;
        }
    }
    if (c.has(window::kAskedTip) && pMade) {
        auto* pList = qobject_cast<QListWidget*>(pMade);
        QWidget* pWatched = pList ? pList->viewport() : pMade;
        pWatched->installEventFilter(new AskedTipFilter(pWatched, pList, w, sName));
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
