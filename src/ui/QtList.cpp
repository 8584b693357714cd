#include "QtList.h"

#include <QItemSelectionModel>

namespace vln::ui {

QtList::QtList(QListWidget* pList) : m_pList(pList) {
    m_conn = QObject::connect(m_pList, &QListWidget::currentRowChanged, m_pList, [this](int iRow) {
        if (!m_bQuiet && iRow >= 0) raiseClick();
    });
}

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
    m_pList->addItem(QString::fromLocal8Bit(sText.data(), static_cast<qsizetype>(sText.size())));
    m_bQuiet = false;
}

int32_t QtList::count() const { return m_pList->count(); }

std::string QtList::text(int32_t iIdx) const {
    const QListWidgetItem* pItem = (iIdx >= 0 && iIdx < count()) ? m_pList->item(iIdx) : nullptr;
    return pItem ? pItem->text().toLocal8Bit().toStdString() : std::string();
}

int32_t QtList::currentIndex() const { return m_pList->currentRow(); }

void QtList::select(int32_t iIdx) {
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
    raiseClick();
}

bool QtList::isSelected(int32_t iIdx) const {
    const QListWidgetItem* pItem = (iIdx >= 0 && iIdx < count()) ? m_pList->item(iIdx) : nullptr;
    return pItem && pItem->isSelected();
}

}  // namespace vln::ui
