// IList over a QListWidget. Its Click is raised when the current entry changes,
// by the user or by select(); filling and clearing the list raise nothing.
#pragma once

#include <functional>

#include <QListWidget>

#include "IList.h"

namespace vln::ui {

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
    std::string text(int32_t iIdx) const override;
    int32_t currentIndex() const override;
    void select(int32_t iIdx) override;
    bool isSelected(int32_t iIdx) const override;

    QListWidget* widget() const { return m_pList; }

private:
    void raiseClick();

    QListWidget* m_pList;
    QMetaObject::Connection m_conn;
    bool m_bQuiet = false;  // set while the list changes its current entry itself
};

}  // namespace vln::ui
