// Small building blocks shared by the window and its pages.
#pragma once

#include <functional>

#include <QListWidget>

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "Icons.h"

namespace vln::ui {

// A font by family and size in points. A family missing on the system falls
// back to a face of the same widths, then to a common sans-serif face (see
// fontFallbacks); Wine's copies of the classic faces are used when found.
QFont fontOf(const char* szFamily, double dPoints, bool bBold = false, bool bItalic = false, bool bUnderline = false);

// Gives a control its own font a little smaller than the one it has, for a
// text that the window's fixed layout has a few pixels too few for.
void useSmallerFont(QWidget* pWidget, double dPointsLess = 0.75);

// A 16 by 16 picture button with a tool tip and no caption.
QPushButton* makePictureButton(QWidget* pParent, const QIcon& icon, const QString& sTip);

// A picture button with its caption under the icon.
QToolButton* makeCaptionButton(QWidget* pParent, const QIcon& icon, const QString& sCaption);

// Gives a tab page the style that draws its caption a little inside the
// page's left border, which lies outside the window.
void usePageStyle(QWidget* pPage);

// A display-only text box that reads as text on the page.
QLineEdit* makeDisplayBox(QWidget* pParent, const QString& sText);

// A list box as the user expects it: the keyboard focus alone never makes an
// entry current, and in a single-selection list the user cannot take the
// selection away from the chosen entry (Ctrl+click, Ctrl+Space); choosing
// another entry is the way to change it. In a multiple-selection list
// Ctrl+Shift+Home and Ctrl+Shift+End extend the selection from the anchor to
// the first or last entry, as Shift+Home and Shift+End do.
class ListBox : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void focusInEvent(QFocusEvent* e) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* e = nullptr) const override;
};

// A list box (a ListBox); single selection unless told otherwise.
QListWidget* makeList(QWidget* pParent, QAbstractItemView::SelectionMode eMode = QAbstractItemView::SingleSelection);

// Runs fn after one of the given mouse buttons is released over the widget,
// once the widget has handled the release itself.
void onMouseRelease(QWidget* pWidget, std::function<void()> fn, Qt::MouseButtons buttons = Qt::AllButtons);

// A label whose bold caption is drawn twice, one pixel apart, when its face
// has no bold style and cannot be emboldened by the toolkit (the classic
// bitmap faces): the way the classic dialogs make such a face bold.
class OverstrikeLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// A check box whose caption wraps inside its rectangle, as a narrow check box
// of the classic dialogs does; the whole rectangle takes clicks.
class WrapCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

    bool hasHeightForWidth() const override { return true; }
    // The height that the wrapped caption needs at a width.
    int heightForWidth(int iWidth) const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QRect textRect(const QRect& r) const;
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace vln::ui
