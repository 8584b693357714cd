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

class ProfilesPage;

class DemoPage : public Page {
public:
    // The playback takes the configuration and profile chosen on the
    // Profiles page.
    DemoPage(WindowActions& actions, ProfilesPage& profilesPage, QWidget* pParent);

    void refresh();
    // The four option boxes' values, 0 or 1.
    std::array<int, 4> options() const;

    QListWidget* lstDemos;
    QToolButton* btnGoDemo0;
    std::array<QCheckBox*, 4> chkDemo{};
    QLabel* lblDemos;
    QListWidget* lstPacks;
    QLabel* lblDemo;
    QLineEdit* txtDemoDate;
    QPushButton* btnDemos3;  // Rename
    QPushButton* btnDemos1;  // Delete

    QtList demos;
    QtList packs;

private:
    ProfilesPage& m_profiles;
};

}  // namespace vln::ui
