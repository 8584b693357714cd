// The Profiles page: the user-profile and configuration lists, their
// commands, and the Play and editor buttons.
#pragma once

#include <array>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "Page.h"
#include "QtList.h"

namespace vln::ui {

class ProfilesPage : public Page {
public:
    ProfilesPage(const window::Control& frame, ControlBuilder& builder, QWidget* pParent);

    QListWidget* lstProfiles;
    QListWidget* lstConfig;
    std::array<QLabel*, 2> lblProfiles{};
    std::array<QPushButton*, 4> btnProfile{};
    std::array<QPushButton*, 4> btnConfig{};
    std::array<QToolButton*, 2> btnGo{};  // 0 Play, 1 UnrealEd

    QtList profiles;
    QtList config;
};

}  // namespace vln::ui
