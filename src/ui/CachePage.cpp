#include "CachePage.h"

#include <algorithm>

#include "QtDialogs.h"
#include "Twips.h"

namespace vln::ui {

CachePage::CachePage(WindowActions& actions, QWidget* pParent)
    : Page(QStringLiteral("frmMain_1"), QStringLiteral("Cache"), actions, pParent),
      lstCache(makeList(this, "lstCache", 240, 240, 2535, 3765, QAbstractItemView::ExtendedSelection)),
      chkCache(new WrapCheckBox(QStringLiteral("Delete cache file after uncaching"), this)),
      shpF(new QFrame(this)),
      lblCacheFld(makeLabel(this, QStringLiteral("lblCacheFld"), QStringLiteral("..."), 2880, 1680, 2895, 2415)),
      cache(lstCache) {
    QPushButton* pExtract = new QPushButton(QStringLiteral("&Extract"), this);
    pExtract->setObjectName(controlName("btnCache", 0));
    pExtract->setGeometry(twRect(3000, 360, 1215, 375));
    pExtract->setAutoDefault(false);
    btnCache[0] = pExtract;

    chkCache->setObjectName(QStringLiteral("chkCache"));
    chkCache->setGeometry(twRect(4320, 360, 1575, 375));
    // A face wider than the classic one needs a third line for the caption.
    chkCache->resize(chkCache->width(), std::max(chkCache->height(), chkCache->heightForWidth(chkCache->width())));
    chkCache->setChecked(false);

    shpF->setObjectName(QStringLiteral("shpF"));
    shpF->setFrameShape(QFrame::HLine);
    shpF->setFrameShadow(QFrame::Sunken);
    shpF->setGeometry(tw(2880), tw(1560) - 1, tw(5760) - tw(2880), 2);

    lblCacheFld->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    connect(pExtract, &QPushButton::clicked, this,
            [this] { m_actions.cacheExtract(cache, chkCache->checkState() != Qt::Unchecked); });
}

void CachePage::refresh() {
    runStep([this] { m_actions.cacheListFill(cache); });
    runStep([this] {
        // The table's lines end in CR LF; the label shows plain line breaks.
        lblCacheFld->setText(fromLocal(m_actions.convTableGet()).remove(QLatin1Char('\r')));
    });
}

}  // namespace vln::ui
