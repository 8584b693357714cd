#include "DemoPage.h"

#include "ProfilesPage.h"
#include "QtDialogs.h"
#include "Twips.h"
#include "Widgets.h"

namespace vln::ui {
namespace {

constexpr std::array<const char*, 4> kOptionCaptions = {"NoFrameCap", "TimeBased", "3rdPerson", "Loop"};
constexpr std::array<int, 4> kOptionTops = {1200, 1440, 1680, 1920};

}  // namespace

DemoPage::DemoPage(WindowActions& actions, ProfilesPage& profilesPage, QWidget* pParent)
    : Page(QStringLiteral("frmMain_2"), QStringLiteral("Demo"), actions, pParent),
      lstDemos(makeList(this, "lstDemos", 240, 240, 2535, 3375)),
      lblDemos(makeLabel(this, QStringLiteral("lblDemos"), QStringLiteral("Missing Packages"), 3240, 2640, 2175, 255)),
      lstPacks(makeList(this, "lstPacks", 3240, 2880, 2535, 1230)),
      lblDemo(makeLabel(this, QStringLiteral("lblDemo"), QStringLiteral("Creation date"), 240, 3675, 1455, 135)),
      txtDemoDate(
          makeDisplayBox(this, QStringLiteral("txtDemoDate"), QStringLiteral("date time"), 240, 3840, 1695, 285)),
      demos(lstDemos),
      packs(lstPacks),
      m_profiles(profilesPage) {
    btnGoDemo[0] = makeCaptionButton(this, controlName("btnGoDemo", 0), ButtonIcon::Play, QStringLiteral("&Play Demo"),
                                     3240, 240, 1215, 615);
    btnDemos[3] = makePictureButton(this, controlName("btnDemos", 3), ButtonIcon::Rename, QStringLiteral("Rename"),
                                    2040, 3720, 375, 375);
    btnDemos[1] = makePictureButton(this, controlName("btnDemos", 1), ButtonIcon::Delete, QStringLiteral("Delete"),
                                    2400, 3720, 375, 375);
    for (size_t i = 0; i < chkDemo.size(); ++i) {
        auto* p = new QCheckBox(QString::fromLatin1(kOptionCaptions[i]), this);
        p->setObjectName(controlName("chkDemo", static_cast<int>(i)));
        p->setGeometry(twRect(3360, kOptionTops[i], 2295, 255));
        const auto iIdx = static_cast<int16_t>(i);
        // Every change of state, by a click or by the program, is stored.
        connect(p, &QCheckBox::toggled, this, [this, iIdx](bool bOn) { m_actions.demoOptionClick(iIdx, bOn ? 1 : 0); });
        chkDemo[i] = p;
    }

    // The default face of a Linux desktop is wider than the one the page was
    // laid out for: a demo's date and time and a package's name with its size
    // would lose their last letters at its full size.
    useSmallerFont(txtDemoDate);
    useSmallerFont(lstPacks);

    lblDemo->setFont(fontOf("Small Fonts", 6.75));
    QPalette grey = lblDemo->palette();
    grey.setColor(QPalette::WindowText, grey.color(QPalette::Disabled, QPalette::WindowText));
    lblDemo->setPalette(grey);

    demos.onClick = [this] {
        m_actions.demoListClick(demos, packs, [this](const std::string& sDate) {
            txtDemoDate->setText(fromLocal(sDate));
            txtDemoDate->setCursorPosition(0);
        });
    };

    connect(btnGoDemo[0], &QToolButton::clicked, this,
            [this] { m_actions.demoPlayClick(demos, m_profiles.profiles, m_profiles.config, options()); });
    for (const int16_t iIdx : {int16_t{1}, int16_t{3}}) {
        QPushButton* p = btnDemos[static_cast<size_t>(iIdx)];
        connect(p, &QPushButton::clicked, this, [this, iIdx] { m_actions.demoCommand(demos, iIdx); });
        onMouseRelease(p, [this] { lstDemos->setFocus(); });
    }
}

void DemoPage::refresh() {
    runStep([this] { m_actions.demosFill(demos); });
}

std::array<int, 4> DemoPage::options() const {
    std::array<int, 4> a{};
    for (size_t i = 0; i < a.size(); ++i) a[i] = chkDemo[i]->isChecked() ? 1 : 0;
    return a;
}

}  // namespace vln::ui
