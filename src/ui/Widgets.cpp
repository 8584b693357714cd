#include "Widgets.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QMouseEvent>
#include <QTimer>
#include <QProxyStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "Fonts.h"

namespace vln::ui {
namespace {

class ReleaseFilter : public QObject {
public:
    ReleaseFilter(QObject* pParent, std::function<void()> fn, Qt::MouseButtons buttons)
        : QObject(pParent), m_fn(std::move(fn)), m_buttons(buttons) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // The action runs once the widget has handled the release: moving the
        // focus now would take the pressed state from a button and its click
        // would be lost.
        if (e->type() == QEvent::MouseButtonRelease && m_fn && (static_cast<QMouseEvent*>(e)->button() & m_buttons))
            QTimer::singleShot(0, this, m_fn);
        return false;
    }

private:
    std::function<void()> m_fn;
    Qt::MouseButtons m_buttons;
};

// The page frames start 8 pixels left of the window; their captions move
// right by as much so that they are seen whole.
class PageStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* w) const override {
        QRect r = QProxyStyle::subControlRect(cc, opt, sc, w);
        if (cc == CC_GroupBox && (sc == SC_GroupBoxLabel || sc == SC_GroupBoxCheckBox)) r.translate(kShift, 0);
        return r;
    }

private:
    static constexpr int kShift = 8;
};

}  // namespace

void usePageStyle(QWidget* pPage) {
    auto* pStyle = new PageStyle;
    pStyle->setParent(pPage);
    pPage->setStyle(pStyle);
}

QFont fontOf(const char* szFamily, double dPoints, bool bBold, bool bItalic, bool bUnderline) {
    registerClassicFonts();
    QFont f;
    f.setFamilies(fontFallbacks(QString::fromLatin1(szFamily)));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(dPoints);
    f.setBold(bBold);
    f.setItalic(bItalic);
    f.setUnderline(bUnderline);
    return f;
}

void useSmallerFont(QWidget* pWidget, double dPointsLess) {
    QFont f = pWidget->font();
    if (f.pointSizeF() > dPointsLess) f.setPointSizeF(f.pointSizeF() - dPointsLess);
    pWidget->setFont(f);
}

QPushButton* makePictureButton(QWidget* pParent, const QIcon& icon, const QString& sTip) {
    auto* p = new QPushButton(pParent);
    p->setIcon(icon);
    p->setIconSize(QSize(16, 16));
    p->setToolTip(sTip);
    p->setAccessibleName(sTip);
    p->setAutoDefault(false);
    return p;
}

QToolButton* makeCaptionButton(QWidget* pParent, const QIcon& icon, const QString& sCaption) {
    auto* p = new QToolButton(pParent);
    p->setIcon(icon);
    p->setIconSize(QSize(20, 20));
    p->setText(sCaption);
    p->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    p->setFocusPolicy(Qt::StrongFocus);
    return p;
}

QLineEdit* makeDisplayBox(QWidget* pParent, const QString& sText) {
    auto* p = new QLineEdit(sText, pParent);
    p->setReadOnly(true);
    p->setFrame(false);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    p->setPalette(pal);
    p->setCursorPosition(0);
    return p;
}

void ListBox::focusInEvent(QFocusEvent* e) {
    // The view makes its first entry current when it gets the focus without a
    // current entry; that entry would then look chosen without being so.
    const bool bHadCurrent = currentIndex().isValid();
    QListWidget::focusInEvent(e);
    const QModelIndex cur = currentIndex();
    if (!bHadCurrent && cur.isValid() && !selectionModel()->isSelected(cur))
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index, const QEvent* e) const {
    if (selectionMode() == ExtendedSelection && e && e->type() == QEvent::KeyPress) {
        // The view takes any key with Ctrl as a move of the focus alone;
        // with Shift as well, Home and End select as they do without Ctrl.
        const auto* pKey = static_cast<const QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = pKey->modifiers();
        if ((pKey->key() == Qt::Key_Home || pKey->key() == Qt::Key_End) && (mods & Qt::ControlModifier) &&
            (mods & Qt::ShiftModifier)) {
            const QKeyEvent shifted(QEvent::KeyPress, pKey->key(), mods & ~Qt::ControlModifier);
            return QListWidget::selectionCommand(index, &shifted);
        }
    }
    QItemSelectionModel::SelectionFlags f = QListWidget::selectionCommand(index, e);
    if (selectionMode() != SingleSelection) return f;
    // Nothing the user does empties a single-selection list: a command that
    // would unselect the chosen entry, or select nothing, does nothing.
    if (f & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)) return QItemSelectionModel::NoUpdate;
    if ((f & QItemSelectionModel::Clear) && !index.isValid()) return QItemSelectionModel::NoUpdate;
    return f;
}

QListWidget* makeList(QWidget* pParent, QAbstractItemView::SelectionMode eMode) {
    auto* p = new ListBox(pParent);
    p->setSelectionMode(eMode);
    return p;
}

void onMouseRelease(QWidget* pWidget, std::function<void()> fn, Qt::MouseButtons buttons) {
    pWidget->installEventFilter(new ReleaseFilter(pWidget, std::move(fn), buttons));
}

void OverstrikeLabel::paintEvent(QPaintEvent* e) {
    const QFontInfo info(font());
    const bool bOverstrike = font().bold() && !QFontDatabase::isSmoothlyScalable(info.family()) &&
                             !QFontDatabase::bold(info.family(), info.styleName());
    if (!bOverstrike) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QRect r = contentsRect();
    // The second copy lies one pixel to the right; a right-aligned caption
    // starts one pixel further left so that it ends where it would.
    const int iShift = (alignment() & Qt::AlignRight) ? -1 : 0;
    for (int dx : {0, 1}) p.drawText(r.translated(iShift + dx, 0), static_cast<int>(alignment()), text());
}

void WrapCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QString sText = opt.text;
    opt.text.clear();
    p.drawControl(QStyle::CE_CheckBox, opt);
    const QRect r = textRect(rect());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap | Qt::TextShowMnemonic, sText);
    if (hasFocus()) {
        QStyleOptionFocusRect fr;
        fr.initFrom(this);
        fr.rect = p.boundingRect(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, sText);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, fr);
    }
}

QRect WrapCheckBox::textRect(const QRect& r) const {
    const int iIndicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
                           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    return r.adjusted(iIndicator, 0, 0, 0);
}

int WrapCheckBox::heightForWidth(int iWidth) const {
    const QRect r = textRect(QRect(0, 0, iWidth, 1000));
    return fontMetrics().boundingRect(r, Qt::AlignLeft | Qt::TextWordWrap | Qt::TextShowMnemonic, text()).height() + 4;
}

bool WrapCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

}  // namespace vln::ui
