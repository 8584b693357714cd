#include "ProfilesPage.h"

#include "Twips.h"
#include "Widgets.h"

namespace vln::ui {
namespace {

constexpr std::array<const char*, 4> kTips = {"Copy", "Delete", "Edit", "Rename"};
constexpr std::array<ButtonIcon, 4> kIcons = {ButtonIcon::Copy, ButtonIcon::Delete, ButtonIcon::Edit,
                                              ButtonIcon::Rename};
constexpr std::array<int, 4> kLefts = {1320, 1680, 2040, 2400};

}  // namespace

ProfilesPage::ProfilesPage(WindowActions& actions, QWidget* pParent)
    : Page(QStringLiteral("frmMain_0"), QStringLiteral("Profiles"), actions, pParent),
      lstProfiles(makeList(this, "lstProfiles", 240, 360, 2535, 1230)),
      lstConfig(makeList(this, "lstConfig", 240, 2400, 2535, 1230)),
      profiles(lstProfiles),
      config(lstConfig) {
    QPalette grey = palette();
    grey.setColor(QPalette::WindowText, palette().color(QPalette::Disabled, QPalette::WindowText));
    lblProfiles[1] = makeLabel(this, controlName("lblProfiles", 1), QStringLiteral("User"), 240, 1725, 735, 195);
    lblProfiles[0] = makeLabel(this, controlName("lblProfiles", 0), QStringLiteral("UT2003"), 240, 3780, 735, 195);
    for (QLabel* p : lblProfiles) {
        p->setFont(fontOf("Arial", 9.75, true));
        p->setPalette(grey);
    }

    for (int i = 0; i < 4; ++i) {
        const auto iIdx = static_cast<int16_t>(i);
        const QString sTip = QString::fromLatin1(kTips[static_cast<size_t>(i)]);
        const int iLeft = kLefts[static_cast<size_t>(i)];
        btnProfile[static_cast<size_t>(i)] = makePictureButton(
            this, controlName("btnProfile", i), kIcons[static_cast<size_t>(i)], sTip, iLeft, 1680, 375, 375);
        btnConfig[static_cast<size_t>(i)] = makePictureButton(
            this, controlName("btnConfig", i), kIcons[static_cast<size_t>(i)], sTip, iLeft, 3720, 375, 375);
        QPushButton* pP = btnProfile[static_cast<size_t>(i)];
        QPushButton* pC = btnConfig[static_cast<size_t>(i)];
        connect(pP, &QPushButton::clicked, this, [this, iIdx] {
            if (m_actions.profileCommand) m_actions.profileCommand(profiles, ProfileSet::User, iIdx);
        });
        connect(pC, &QPushButton::clicked, this, [this, iIdx] {
            if (m_actions.profileCommand) m_actions.profileCommand(config, ProfileSet::Config, iIdx);
        });
        // After a click with the mouse the list above keeps the focus.
        onMouseRelease(pP, [this] { lstProfiles->setFocus(); });
        onMouseRelease(pC, [this] { lstConfig->setFocus(); });
    }

    btnGo[1] = makeCaptionButton(this, controlName("btnGo", 1), ButtonIcon::Editor, QStringLiteral("Unreal&Ed"), 3240,
                                 3480, 1215, 615);
    btnGo[0] = makeCaptionButton(this, controlName("btnGo", 0), ButtonIcon::Play, QStringLiteral("&Play"), 4560, 3480,
                                 1215, 615);
    for (int i = 0; i < 2; ++i) {
        const auto iIdx = static_cast<int16_t>(i);
        connect(btnGo[static_cast<size_t>(i)], &QToolButton::clicked, this, [this, iIdx] {
            if (m_actions.gameLaunch) m_actions.gameLaunch(profiles, config, iIdx);
        });
    }

    profiles.onClick = [this] {
        if (m_actions.profileListClick) m_actions.profileListClick(profiles, ProfileSet::User);
    };
    config.onClick = [this] {
        if (m_actions.profileListClick) m_actions.profileListClick(config, ProfileSet::Config);
    };
}

void ProfilesPage::refresh() {
    runStep([this] { m_actions.profileListFill(profiles, ProfileSet::User); });
    runStep([this] { m_actions.profileListFill(config, ProfileSet::Config); });
}

}  // namespace vln::ui
