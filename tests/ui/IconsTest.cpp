// The button icons are drawn when a size is first asked for. Whatever size,
// scale, mode or state a button asks for, the icon must give what an icon
// holding the 16, 32 and 48 pixel drawings gives: the window looked so
// before, and the Windows icon files are exported from it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Icons.h"

namespace vln::ui {
namespace {

// An icon that holds the three drawings, taken from the icon at exactly
// their sizes (which are the drawings themselves).
QIcon heldIcon(const QIcon& drawn) {
    QIcon held;
    for (int iSize : {16, 32, 48}) held.addPixmap(drawn.pixmap(QSize(iSize, iSize), 1.0));
    return held;
}

QImage painted(const QIcon& icon, const QSize& size, qreal dpr, QIcon::Mode mode, QIcon::State state) {
    QImage img(size * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    icon.paint(&p, QRect(QPoint(0, 0), size), Qt::AlignCenter, mode, state);
    return img;
}

TEST(ButtonIcons, AnswerEverySizeScaleAndModeAsAnIconHoldingTheThreeDrawings) {
    const int sizes[] = {8, 16, 20, 24, 31, 32, 40, 48, 64};
    const qreal scales[] = {1.0, 1.5, 2.0};
    const QIcon::Mode modes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
    const QIcon::State states[] = {QIcon::Off, QIcon::On};
    for (ButtonIcon e : {ButtonIcon::Copy, ButtonIcon::Delete, ButtonIcon::Edit, ButtonIcon::Rename, ButtonIcon::Play,
                         ButtonIcon::Editor}) {
        // Asked for in an odd order, so that a size is never answered only
        // because a larger one was drawn first.
        const QIcon drawn = drawnButtonIcon(e);
        ASSERT_FALSE(drawn.isNull());
        (void)drawn.pixmap(QSize(20, 20), 1.0);
        const QIcon held = heldIcon(drawnButtonIcon(e));
        for (QIcon::Mode mode : modes) {
            for (QIcon::State state : states) {
                EXPECT_EQ(drawn.availableSizes(mode, state), held.availableSizes(mode, state));
                for (int iSize : sizes) {
                    const QSize size(iSize, iSize);
                    SCOPED_TRACE(testing::Message() << "icon " << static_cast<int>(e) << ", size " << iSize << ", mode "
                                                    << mode << ", state " << state);
                    EXPECT_EQ(drawn.actualSize(size, mode, state), held.actualSize(size, mode, state));
                    for (qreal dpr : scales) {
                        const QPixmap a = drawn.pixmap(size, dpr, mode, state);
                        const QPixmap b = held.pixmap(size, dpr, mode, state);
                        EXPECT_EQ(a.size(), b.size()) << "scale " << dpr;
                        EXPECT_EQ(a.devicePixelRatio(), b.devicePixelRatio()) << "scale " << dpr;
                        EXPECT_TRUE(a.toImage() == b.toImage()) << "scale " << dpr;
                        EXPECT_TRUE(painted(drawn, size, dpr, mode, state) == painted(held, size, dpr, mode, state))
                            << "painted at scale " << dpr;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace vln::ui
