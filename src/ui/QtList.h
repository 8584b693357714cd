// IList over a QListWidget. Each row keeps the exact bytes it was added with
// and shows them as text (bytes that are not valid in the locale's encoding
// show as \xHH). Its Click is raised when the selection changes, by the user
// (mouse or keyboard) or by select(); filling and clearing the list, and an
// entry that becomes current without being selected, raise nothing.
#pragma once

#include <functional>

#include <QListWidget>

#include "IList.h"

namespace vln::ui {

// The entry that the user sees chosen: the current row when it is selected,
// else the one selected row of a single-selection list, else -1.
int chosenRow(const QListWidget* pList);

class QtList : public IList {
public:
    explicit QtList(QListWidget* pList);
    ~QtList() override;
    QtList(const QtList&) = delete;
    QtList& operator=(const QtList&) = delete;

    // The list's Click handler.
    std::function<void()> onClick;

    void clear() override;
    void add(const std::string& sText) override;
    int32_t count() const override;
    // The bytes the row was added with.
    std::string text(int32_t iIdx) const override;
    // The chosen entry (chosenRow); an entry that is current but not selected
    // is no choice.
    int32_t currentIndex() const override;
    void select(int32_t iIdx) override;
    bool isSelected(int32_t iIdx) const override;
    // A marked row shows its tip as its tool tip: a note in italics, in the
    // palette's link colour, a warning in bold. An empty tip removes the
    // mark; clear() drops all.
    using IList::markSet;
    void markSet(int32_t iIdx, const std::string& sTip, MarkStyle eStyle) override;
    std::string markGet(int32_t iIdx) const override;
    MarkStyle markStyle(int32_t iIdx) const override;

    QListWidget* widget() const { return m_pList; }

private:
    void raiseClick();

    QListWidget* m_pList;
    QMetaObject::Connection m_conn;
    bool m_bQuiet = false;  // set while the program changes the list itself
};

}  // namespace vln::ui
