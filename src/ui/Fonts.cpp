#include "Fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

#include "WindowFaces.h"

namespace vln::ui {
namespace {

// Registers each classic face that the system lacks from the first of the
// folders that holds it; returns the files registered.
QStringList registerClassicFontsFrom(const QStringList& folders) {
    QStringList registered;
    for (const window::ClassicFace& face : window::kClassicFaces) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(face.family))) continue;
        for (const QString& sFolder : folders) {
            bool bFound = false;
            for (const char* szFile : face.files) {
                if (!szFile) continue;
                const QString sPath = QDir(sFolder).filePath(QString::fromLatin1(szFile));
                if (!QFileInfo::exists(sPath)) continue;
                if (QFontDatabase::addApplicationFont(sPath) >= 0) {
                    registered << sPath;
                    bFound = true;
                }
            }
            if (bFound) break;  // one folder's copy of a face is enough
        }
    }
    return registered;
}

}  // namespace

QStringList fontFallbacks(const QString& sFamily) {
    // Liberation Sans is drawn to Arial's widths; DejaVu Sans, the usual
    // default face of a Debian desktop, is the last resort.
    QStringList l{sFamily};
    for (const QString& s :
         {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")}) {
        if (s.compare(sFamily, Qt::CaseInsensitive) != 0) l << s;
    }
    return l;
}

QStringList registerClassicFonts() {
    static const QStringList registered = registerClassicFontsFrom([] {
        QStringList l;
        for (const char* sz : window::kWineFontFolders) l << QString::fromLatin1(sz);
        return l;
    }());
    return registered;
}

}  // namespace vln::ui
