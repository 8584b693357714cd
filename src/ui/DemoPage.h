// The Demo page: the recorded demos, a demo's date and missing packages,
// playback with options, and the delete and rename commands.
#pragma once

#include <array>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "Page.h"
#include "QtList.h"

namespace vln::ui {

class DemoPage : public Page {
public:
    DemoPage(const window::Control& frame, ControlBuilder& builder, QWidget* pParent);

    QListWidget* lstDemos;
    std::array<QToolButton*, 1> btnGoDemo{};  // Play Demo
    std::array<QCheckBox*, 4> chkDemo{};
    QLabel* lblDemos;
    QListWidget* lstPacks;
    QLabel* lblDemo;
    QLineEdit* txtDemoDate;
    std::array<QPushButton*, 4> btnDemos{};  // 1 Delete, 3 Rename; 0 and 2 do not exist

    QtList demos;
    QtList packs;
};

}  // namespace vln::ui
