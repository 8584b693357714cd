// The Cache page: the list of cached files, the extract command and the
// conversion table.
#pragma once

#include <array>

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "Page.h"
#include "QtList.h"
#include "Widgets.h"

namespace vln::ui {

class CachePage : public Page {
public:
    CachePage(const window::Control& frame, ControlBuilder& builder, QWidget* pParent);

    QListWidget* lstCache;
    std::array<QPushButton*, 1> btnCache{};  // Extract
    WrapCheckBox* chkCache;
    QFrame* shpF;
    QLabel* lblCacheFld;

    QtList cache;
};

}  // namespace vln::ui
