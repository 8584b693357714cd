#include "Fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

namespace vln::ui {
namespace {

// A face and the files that hold it in Wine's font folder (Debian's
// fonts-wine package): Tahoma has a separate bold file.
struct ClassicFace {
    const char* szFamily;
    std::initializer_list<const char*> files;
};

const ClassicFace kClassicFaces[] = {
    {"Tahoma", {"tahoma.ttf", "tahomabd.ttf"}},
    {"MS Sans Serif", {"ms_sans_serif.ttf"}},
    {"Small Fonts", {"small_fonts.ttf"}},
};

// Where Wine's own fonts lie on the common Linux systems.
QStringList wineFontFolders() {
    return {QStringLiteral("/usr/share/wine/fonts"), QStringLiteral("/usr/lib/wine/fonts"),
            QStringLiteral("/usr/local/share/wine/fonts"), QStringLiteral("/opt/wine-stable/share/wine/fonts")};
}

// Registers each classic face that the system lacks from the first of the
// folders that holds it; returns the files registered.
QStringList registerClassicFontsFrom(const QStringList& folders) {
    QStringList registered;
    for (const ClassicFace& face : kClassicFaces) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(face.szFamily))) continue;
        for (const QString& sFolder : folders) {
            bool bFound = false;
            for (const char* szFile : face.files) {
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
    static const QStringList registered = registerClassicFontsFrom(wineFontFolders());
    return registered;
}

}  // namespace vln::ui
