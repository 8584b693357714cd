#include "AboutPage.h"

#include <QEvent>
#include <QKeyEvent>

#include "AboutContent.h"
#include "Twips.h"
#include "Widgets.h"

namespace vln::ui {
namespace {

enum class Style { Bold, Regular, Italic };

struct LabelSpec {
    int iIdx;
    int iLeft;
    int iTop;
    const char* szText;
    Style eStyle;
};

// Enter or Space on a focused contact box acts as a click on it.
class KeyClickFilter : public QObject {
public:
    KeyClickFilter(QObject* pParent, std::function<void()> fn) : QObject(pParent), m_fn(std::move(fn)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int iKey = static_cast<QKeyEvent*>(e)->key();
            if (iKey == Qt::Key_Return || iKey == Qt::Key_Enter || iKey == Qt::Key_Space) {
                m_fn();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> m_fn;
};

}  // namespace

AboutPage::AboutPage(WindowActions& actions, QWidget* pParent)
    : Page(QStringLiteral("frmMain_3"), QStringLiteral("About"), actions, pParent) {
    const LabelSpec specs[] = {
        {0, 360, 360, "Author", Style::Bold},
        {1, 480, 600, about::kAuthor, Style::Regular},
        {3, 360, 960, "Additional coding", Style::Bold},
        {4, 480, 1200, about::kCoAuthor, Style::Regular},
        {2, 360, 1560, "Special Thanks To", Style::Bold},
        {5, 480, 1800, about::kThanksIdea, Style::Regular},
        {6, 2640, 1800, "for the initial idea", Style::Italic},
        {7, 480, 2040, about::kThanksSupport, Style::Regular},
        {8, 2640, 2040, "for his enthusiastic support", Style::Italic},
        {13, 480, 2280, about::kThanksTester, Style::Regular},
        {14, 2640, 2280, "as my first betatester", Style::Italic},
        {9, 360, 3240, "Contacts", Style::Bold},
    };
    for (const LabelSpec& s : specs) {
        const int iWidth = (s.iIdx == 8 || s.iIdx == 14) ? 2415 : 2055;
        QLabel* p =
            makeLabel(this, controlName("lblAbout", s.iIdx), QString::fromUtf8(s.szText), s.iLeft, s.iTop, iWidth, 255);
        p->setFont(fontOf("Arial", 9, s.eStyle == Style::Bold, s.eStyle == Style::Italic));
        lblAbout[static_cast<size_t>(s.iIdx)] = p;
    }

    struct BoxSpec {
        int iLeft;
        int iTop;
        const char* szText;
    };
    const BoxSpec boxes[] = {
        {480, 3480, about::kWebSite},
        {3240, 3480, about::kWebSite2},
        {3240, 3720, about::kWebSite3},
        {480, 3720, about::kMail},
    };
    for (int i = 0; i < 4; ++i) {
        const BoxSpec& b = boxes[i];
        QLineEdit* p =
            makeDisplayBox(this, controlName("txtAbout", i), QString::fromUtf8(b.szText), b.iLeft, b.iTop, 1935, 285);
        p->setFont(fontOf("Arial", 9, false, false, i == 3));
        const auto iIdx = static_cast<int16_t>(i);
        onMouseRelease(
            p, [this, iIdx] { txtAboutClick(iIdx); }, Qt::LeftButton);
        if (i == 3) {
            QPalette pal = p->palette();
            pal.setColor(QPalette::Text, QColor(0, 0, 255));
            p->setPalette(pal);
            p->setCursor(Qt::PointingHandCursor);
            p->setToolTip(QStringLiteral("Write a mail"));
            p->installEventFilter(new KeyClickFilter(p, [this] { txtAboutClick(3); }));
        }
        txtAbout[static_cast<size_t>(i)] = p;
    }
}

void AboutPage::txtAboutClick(int16_t iIdx) {
    if (iIdx != 3) return;
    // The shell's answer is not used: the link stays silent when no mail program starts.
    (void)m_actions.shellOpen(std::string("mailto:") + about::kMail + "?subject=" + about::kMailSubject, "");
}

}  // namespace vln::ui
