/*
 * Adapts a QListWidget to the program's list interface, keeping each row's exact bytes, its mark's
 * tip and the mark's style in the item's data roles beside the text on screen. Reads go to those
 * roles first, because the shown text may hold \xHH in place of bytes. Changes made by the program
 * are bracketed by m_bQuiet, which stops the widget's selection signal from reaching onClick;
 * select() then raises the click itself. Row numbers out of range are ignored by the setters and
 * give empty or default answers from the getters.
 */
#include "QtList.h"

#include <QFont>
#include <QItemSelectionModel>
#include <QPalette>

#include "QtDialogs.h"
#include "WindowTable.h"

namespace vln::ui {
namespace {

// Where a row keeps its bytes, and the bytes of its mark's tip.
constexpr int kBytesRole = Qt::UserRole;
constexpr int kMarkRole = Qt::UserRole + 1;
// Holds the MarkStyle as an int, set and removed together with kMarkRole.
constexpr int kMarkStyleRole = Qt::UserRole + 2;

}  // namespace

int chosenRow(const QListWidget* pList) {
    const QItemSelectionModel* pSel = pList->selectionModel();
    const QModelIndex cur = pList->currentIndex();
    if (cur.isValid() && pSel->isSelected(cur)) return cur.row();
    // With several rows selectable, a selected row that is not current is not reported: the answer
    // is then -1 although isSelected() is true for it.
    if (pList->selectionMode() == QAbstractItemView::SingleSelection) {
        const QModelIndexList rows = pSel->selectedIndexes();
        if (!rows.isEmpty()) return rows.first().row();
    }
    return -1;
}

QtList::QtList(QListWidget* pList) : m_pList(pList) {
    // A change of the selection is a choice; a change of the current row
    // alone (the keyboard focus arriving, Ctrl with an arrow key) is not.
    m_conn = QObject::connect(m_pList, &QListWidget::itemSelectionChanged, m_pList, [this] {
        if (!m_bQuiet) raiseClick();
    });
}

// The connection's lambda holds this adapter but its context is the widget, which may live longer;
// left connected, a later selection would call into a destroyed object.
QtList::~QtList() { QObject::disconnect(m_conn); }

void QtList::raiseClick() {
    if (onClick) onClick();
}

void QtList::clear() {
    m_bQuiet = true;
    m_pList->clear();
    m_bQuiet = false;
}

void QtList::add(const std::string& sText) {
    m_bQuiet = true;
    auto* pItem = new QListWidgetItem(fromLocal(sText));
    // The size is passed explicitly, so NUL bytes inside the text are kept. The data is set before
    // the item joins the list, so the row has its bytes from the start.
    pItem->setData(kBytesRole, QByteArray(sText.data(), static_cast<qsizetype>(sText.size())));
    m_pList->addItem(pItem);
    m_bQuiet = false;
}

int32_t QtList::count() const { return m_pList->count(); }

std::string QtList::text(int32_t iIdx) const {
    const QListWidgetItem* pItem = (iIdx >= 0 && iIdx < count()) ? m_pList->item(iIdx) : nullptr;
    if (!pItem) return {};
    const QVariant bytes = pItem->data(kBytesRole);
    // A row added with an empty string still has a valid, empty value here; only a row without
    // stored bytes falls through to its shown text.
    if (bytes.isValid()) return bytes.toByteArray().toStdString();
    return toLocal(pItem->text());  // a row added past the adapter
}

int32_t QtList::currentIndex() const { return chosenRow(m_pList); }

void QtList::select(int32_t iIdx) {
    // Here -1 is a real request, to choose nothing, and raises a click too; any other number
    // outside the list changes nothing and raises none.
    if (iIdx < -1 || iIdx >= count()) return;
    m_bQuiet = true;
    if (iIdx < 0) {
        m_pList->setCurrentRow(-1);
        m_pList->clearSelection();
    } else {
        m_pList->setCurrentRow(iIdx, QItemSelectionModel::ClearAndSelect);
        m_pList->scrollToItem(m_pList->item(iIdx));
    }
    m_bQuiet = false;
    // Raised by hand after the quiet stretch, so a call gives exactly one click from here, even
    // when the row was already selected and the widget would signal no change.
    raiseClick();
}

bool QtList::isSelected(int32_t iIdx) const {
    const QListWidgetItem* pItem = (iIdx >= 0 && iIdx < count()) ? m_pList->item(iIdx) : nullptr;
    return pItem && pItem->isSelected();
}

void QtList::markSet(int32_t iIdx, const std::string& sTip, MarkStyle eStyle) {
    QListWidgetItem* pItem = (iIdx >= 0 && iIdx < count()) ? m_pList->item(iIdx) : nullptr;
    if (!pItem) return;
    QFont font = pItem->font();
    if (sTip.empty()) {
        pItem->setData(kMarkRole, QVariant());
        pItem->setData(kMarkStyleRole, QVariant());
        pItem->setToolTip(QString());
        font.setItalic(false);
        font.setBold(false);
        pItem->setFont(font);
        // An empty value hands the text colour back to the list's palette, undoing the fixed
        // colour of a note.
        pItem->setData(Qt::ForegroundRole, QVariant());
        return;
    }
    // The tip is stored before its line breaks are changed for display, so markGet returns it byte
    // for byte.
    pItem->setData(kMarkRole, QByteArray(sTip.data(), static_cast<qsizetype>(sTip.size())));
    // The program's texts break lines with CR LF; a tool tip breaks at LF.
    QString sShown = fromLocal(sTip);
    sShown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    pItem->setToolTip(sShown);
    pItem->setData(kMarkStyleRole, static_cast<int>(eStyle));
    if (eStyle == MarkStyle::Warning) {
        // Bold in the list's own text colour: readable on any palette.
        font.setItalic(false);
        // Both font flags are set for each style, since the row may already carry the other one.
        font.setBold(true);
        pItem->setFont(font);
        pItem->setData(Qt::ForegroundRole, QVariant());
        return;
    }
    font.setBold(false);
    font.setItalic(true);
    pItem->setFont(font);
    // The link colour where it can be read on the list.
    const QPalette& pal = m_pList->palette();
    const auto rgbOf = [](const QColor& c) {
        return window::Rgb{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                           static_cast<uint8_t>(c.blue())};
    };
    // The colour is worked out from the palette of this moment and fixed on the item; after a
    // palette change it stays until the row is marked again.
    const window::Rgb mark = window::markColour(rgbOf(pal.color(QPalette::Link)), rgbOf(pal.color(QPalette::Text)),
                                                rgbOf(pal.color(QPalette::Base)));
    pItem->setForeground(QColor(mark.r, mark.g, mark.b));
}

std::string QtList::markGet(int32_t iIdx) const {
    const QListWidgetItem* pItem = (iIdx >= 0 && iIdx < count()) ? m_pList->item(iIdx) : nullptr;
    if (!pItem) return {};
    // Since an empty tip removes the mark, an empty result for a row in range means it is
    // unmarked.
    return pItem->data(kMarkRole).toByteArray().toStdString();
}

MarkStyle QtList::markStyle(int32_t iIdx) const {
    const QListWidgetItem* pItem = (iIdx >= 0 && iIdx < count()) ? m_pList->item(iIdx) : nullptr;
    // Note is also the answer for an unmarked row or a bad number, so this alone does not tell
    // whether a mark exists; markGet does.
    if (!pItem || pItem->data(kMarkRole).isNull()) return MarkStyle::Note;
    return pItem->data(kMarkStyleRole).toInt() == static_cast<int>(MarkStyle::Warning) ? MarkStyle::Warning
                                                                                       : MarkStyle::Note;
}

}  // namespace vln::ui
