#include "Icons.h"

#include <array>

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

namespace vln::ui {
namespace {

using Painter = void (*)(QPainter&);

// Each drawing works on a 16 by 16 canvas; larger sizes are scaled.
void drawCopy(QPainter& p) {
    p.setPen(QPen(QColor(40, 60, 100), 1));
    p.setBrush(QColor(235, 240, 250));
    p.drawRect(QRectF(1.5, 1.5, 8, 10));
    p.drawRect(QRectF(6.5, 4.5, 8, 10));
}
void drawDelete(QPainter& p) {
    p.setPen(QPen(QColor(190, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}
void drawEdit(QPainter& p) {
    p.setPen(QPen(QColor(40, 60, 100), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 1.5, 9, 13));
    p.drawLine(QPointF(4.5, 5), QPointF(9.5, 5));
    p.drawLine(QPointF(4.5, 8), QPointF(9.5, 8));
    p.setPen(QPen(QColor(210, 140, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 4), QPointF(7.5, 12));
}
void drawRename(QPainter& p) {
    p.setPen(QPen(QColor(40, 60, 100), 1));
    p.setBrush(QColor(235, 240, 250));
    p.drawRect(QRectF(0.5, 4.5, 15, 7));
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(10.5, 2.5), QPointF(10.5, 13.5));
    p.drawLine(QPointF(8.5, 2.5), QPointF(12.5, 2.5));
    p.drawLine(QPointF(8.5, 13.5), QPointF(12.5, 13.5));
    p.fillRect(QRectF(2.5, 6.5, 6, 3), QColor(40, 60, 100));
}
void drawPlay(QPainter& p) {
    QPainterPath path;
    path.moveTo(4, 2);
    path.lineTo(14, 8);
    path.lineTo(4, 14);
    path.closeSubpath();
    p.setPen(QPen(QColor(20, 90, 20), 1));
    p.setBrush(QColor(60, 170, 60));
    p.drawPath(path);
}
void drawEditor(QPainter& p) {
    p.setPen(QPen(QColor(40, 60, 100), 1));
    p.setBrush(QColor(200, 215, 240));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.drawLine(QPointF(1.5, 5.5), QPointF(14.5, 5.5));
    p.drawLine(QPointF(5.5, 5.5), QPointF(5.5, 14.5));
    p.setBrush(QColor(240, 190, 60));
    p.drawEllipse(QRectF(7.5, 7.5, 5, 5));
}

Painter painterFor(ButtonIcon eIcon) {
    switch (eIcon) {
        case ButtonIcon::Copy:
            return drawCopy;
        case ButtonIcon::Delete:
            return drawDelete;
        case ButtonIcon::Edit:
            return drawEdit;
        case ButtonIcon::Rename:
            return drawRename;
        case ButtonIcon::Play:
            return drawPlay;
        case ButtonIcon::Editor:
            return drawEditor;
    }
    return drawCopy;
}

QPixmap render(int iSize, Painter fn) {
    QPixmap pm(iSize, iSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(iSize / 16.0, iSize / 16.0);
    fn(p);
    return pm;
}

void drawApp(QPainter& p) {
    QLinearGradient g(0, 0, 0, 16);
    g.setColorAt(0, QColor(0x2c, 0x4a, 0x7a));
    g.setColorAt(1, QColor(0x10, 0x21, 0x3d));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 2.5, 2.5);
    QPainterPath v;
    v.moveTo(3.5, 4);
    v.lineTo(6.5, 4);
    v.lineTo(8, 9.5);
    v.lineTo(9.5, 4);
    v.lineTo(12.5, 4);
    v.lineTo(9.25, 12.5);
    v.lineTo(6.75, 12.5);
    v.closeSubpath();
    p.setBrush(QColor(0xf2, 0xc1, 0x4e));
    p.drawPath(v);
}

// An icon drawn at 16, 32 and 48 pixels, each size when it is first asked
// for: a button shows one of them, and drawing all three for every button
// cost the window's start. It answers as an icon that holds the three
// drawings does: a size takes the smallest drawing that covers it, or else
// the largest, scaled down to fit, and the other modes are made from it by
// the style.
class DrawnIconEngine : public QIconEngine {
public:
    explicit DrawnIconEngine(Painter fn) : m_fn(fn) {}

    QIconEngine* clone() const override { return new DrawnIconEngine(*this); }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        // The drawings stand for the normal mode and the off state only.
        if (mode != QIcon::Normal || state != QIcon::Off) return {};
        QList<QSize> sizes;
        for (int iSize : kSizes) sizes.push_back(QSize(iSize, iSize));
        return sizes;
    }

    bool isNull() override { return false; }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int iDrawn = kSizes[drawingFor(size)];
        return fitted(QSize(iDrawn, iDrawn), size);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const size_t i = drawingFor(size);
        if (m_drawn[i].isNull()) m_drawn[i] = render(kSizes[i], m_fn);
        const QSize actual = fitted(m_drawn[i].size(), size);
        // The style makes the faded and selected forms; a program without
        // widgets has none.
        const bool bMade = (mode == QIcon::Disabled || mode == QIcon::Selected) && qobject_cast<QApplication*>(qApp);
        if (actual == m_drawn[i].size() && !bMade) return m_drawn[i];
        // A scaled or made form is kept, as the toolkit keeps its own icons'
        // forms: a button asks again at each paint.
        const QPalette palette = QGuiApplication::palette();
        const QString sKey = QStringLiteral("vln_icon_%1_%2_%3_%4x%5")
                                 .arg(m_drawn[i].cacheKey())
                                 .arg(bMade ? static_cast<int>(mode) : 0)
                                 .arg(palette.cacheKey())
                                 .arg(actual.width())
                                 .arg(actual.height());
        QPixmap pm;
        if (QPixmapCache::find(sKey, &pm)) return pm;
        pm = m_drawn[i];
        if (pm.size() != actual) pm = pm.scaled(actual, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (bMade) {
            QStyleOption opt(0);
            opt.palette = palette;
            const QPixmap made = QApplication::style()->generatedIconPixmap(mode, pm, &opt);
            if (!made.isNull()) pm = made;
        }
        QPixmapCache::insert(sKey, pm);
        return pm;
    }

    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const QPaintDevice* pDevice = p->device();
        const qreal dpr = pDevice ? pDevice->devicePixelRatio() : qApp->devicePixelRatio();
        p->drawPixmap(rect, pixmap(rect.size() * dpr, mode, state));
    }

private:
    static constexpr std::array<int, 3> kSizes{16, 32, 48};

    // The smallest drawing whose area covers the size's, else the largest.
    static size_t drawingFor(const QSize& size) {
        const int iArea = size.width() * size.height();
        for (size_t i = 0; i < kSizes.size(); ++i) {
            if (kSizes[i] * kSizes[i] >= iArea) return i;
        }
        return kSizes.size() - 1;
    }

    // A drawing's size, scaled down (never up) to fit the size asked for.
    static QSize fitted(QSize drawn, const QSize& size) {
        if (drawn.width() > size.width() || drawn.height() > size.height()) drawn.scale(size, Qt::KeepAspectRatio);
        return drawn;
    }

    Painter m_fn;
    std::array<QPixmap, 3> m_drawn;
};

// Whether the desktop has set an icon theme that may hold the icons of
// actions. Without a desktop the theme is "hicolor", which holds programs'
// icons only; asking it for an action's icon would look for the name (and
// for shorter forms of it) in every one of its folders, for nothing.
bool themeMayHaveActions() {
    const QString sTheme = QIcon::themeName();
    return !sTheme.isEmpty() && sTheme.compare(QLatin1String("hicolor"), Qt::CaseInsensitive) != 0;
}

}  // namespace

QIcon drawnButtonIcon(ButtonIcon eIcon) { return QIcon(new DrawnIconEngine(painterFor(eIcon))); }

QIcon buttonIcon(ButtonIcon eIcon) {
    const char* szTheme = nullptr;
    const char* szTheme2 = nullptr;
    switch (eIcon) {
        case ButtonIcon::Copy:
            szTheme = "edit-copy";
            break;
        case ButtonIcon::Delete:
            szTheme = "edit-delete";
            break;
        case ButtonIcon::Edit:
            szTheme = "document-edit";
            szTheme2 = "accessories-text-editor";
            break;
        case ButtonIcon::Rename:
            szTheme = "edit-rename";
            break;
        case ButtonIcon::Play:
            szTheme = "media-playback-start";
            break;
        case ButtonIcon::Editor:
            szTheme = "applications-development";
            break;
    }
    const QIcon drawn = drawnButtonIcon(eIcon);
    if (!themeMayHaveActions()) return drawn;
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(szTheme));
    if (icon.isNull() && szTheme2) icon = QIcon::fromTheme(QString::fromLatin1(szTheme2));
    return icon.isNull() ? drawn : icon;
}

QIcon appIcon() {
    QIcon icon;
    for (int iSize : {16, 32}) icon.addPixmap(render(iSize, drawApp));
    return icon;
}

}  // namespace vln::ui
