// Writes the icons the Qt window draws in code as Windows .ico files, each
// image a 32-bit DIB with its mask, so that the Windows program shows the
// same artwork without any toolkit.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include "Icons.h"

namespace {

// Appends the low 16 bits of x, low byte first, whatever the byte order of the host; putU32 builds
// on this, so every number in the .ico comes out little-endian.
void putU16(std::vector<uint8_t>& v, unsigned x) {
    v.push_back(static_cast<uint8_t>(x & 0xFF));
    v.push_back(static_cast<uint8_t>((x >> 8) & 0xFF));
}
void putU32(std::vector<uint8_t>& v, uint32_t x) {
    putU16(v, x & 0xFFFF);
    putU16(v, x >> 16);
}

// One icon image: BITMAPINFOHEADER, bottom-up BGRA rows, then the 1-bit mask.
std::vector<uint8_t> dibOf(const QImage& src) {
    // One fixed format with straight, not premultiplied, alpha for all sources, so the colour
    // bytes below can be written as they are.
    const QImage img = src.convertToFormat(QImage::Format_ARGB32);
    const auto w = static_cast<uint32_t>(img.width());
    const auto h = static_cast<uint32_t>(img.height());
    // Bytes per mask row: one bit per pixel, padded to a multiple of 4 bytes. Width 16 gives 4,
    // width 48 gives (79 / 32) * 4 = 8.
    const uint32_t uMaskStride = ((w + 31) / 32) * 4;
    std::vector<uint8_t> v;
    putU32(v, 40);
    putU32(v, w);
    putU32(v, h * 2);  // colour and mask stacked
    putU16(v, 1);
    putU16(v, 32);
    putU32(v, 0);  // BI_RGB
    // Size of the pixel data without the header: a 16x16 image has 1024 colour bytes and 64 mask
    // bytes, 1088 in all.
    putU32(v, w * h * 4 + uMaskStride * h);
    for (int i = 0; i < 4; ++i) putU32(v, 0);
    // A positive height in the header means the bottom row comes first; the mask loop must run in
    // the same order to stay aligned with the colours.
    for (int y = static_cast<int>(h) - 1; y >= 0; --y) {
        for (int x = 0; x < static_cast<int>(w); ++x) {
            const QRgb px = img.pixel(x, y);
            v.push_back(static_cast<uint8_t>(qBlue(px)));
            v.push_back(static_cast<uint8_t>(qGreen(px)));
            v.push_back(static_cast<uint8_t>(qRed(px)));
            v.push_back(static_cast<uint8_t>(qAlpha(px)));
        }
    }
    for (int y = static_cast<int>(h) - 1; y >= 0; --y) {
        std::vector<uint8_t> row(uMaskStride, 0);
        for (int x = 0; x < static_cast<int>(w); ++x) {
            // A set bit means transparent, leftmost pixel in the highest bit: x = 10 sets 0x20 in
            // byte 1. Partly transparent pixels keep a 0 bit, as their alpha byte already carries
            // the blending.
            if (qAlpha(img.pixel(x, y)) == 0) row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        v.insert(v.end(), row.begin(), row.end());
    }
    return v;
}

// Builds the whole file in memory: a 6-byte header, one 16-byte directory entry per image, then
// the DIBs. False when the file can't be opened or takes fewer bytes than given.
bool writeIco(const QString& sPath, const std::vector<QImage>& images) {
    std::vector<uint8_t> out;
    putU16(out, 0);
    putU16(out, 1);
    putU16(out, static_cast<unsigned>(images.size()));
    std::vector<std::vector<uint8_t>> dibs;
    // The DIBs are made before the directory because each entry needs the size of its image and
    // the offset that follows from the sizes before it.
    for (const QImage& img : images) dibs.push_back(dibOf(img));
    // The first image starts right after the directory. With three images that is 54; a first DIB
    // of 1128 bytes puts the second at 1182.
    uint32_t uOffset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // The field is a single byte, in which the format stores a width or height of 256 as 0.
        out.push_back(static_cast<uint8_t>(images[i].width() >= 256 ? 0 : images[i].width()));
        out.push_back(static_cast<uint8_t>(images[i].height() >= 256 ? 0 : images[i].height()));
        out.push_back(0);
        out.push_back(0);
        putU16(out, 1);
        putU16(out, 32);
        putU32(out, static_cast<uint32_t>(dibs[i].size()));
        putU32(out, uOffset);
        uOffset += static_cast<uint32_t>(dibs[i].size());
    }
    // Must keep the order of the directory, since the offsets were summed in that order.
    for (const auto& d : dibs) out.insert(out.end(), d.begin(), d.end());
    QFile f(sPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(reinterpret_cast<const char*>(out.data()), static_cast<qint64>(out.size())) ==
           static_cast<qint64>(out.size());
}

}  // namespace

int main(int argc, char** argv) {
    // Must exist before any QPixmap is made, which the icon drawing below needs.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: vln_iconexport <output folder> <folder of vorlane-16/32/48.png>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QDir png(QString::fromLocal8Bit(argv[2]));
    using vln::ui::ButtonIcon;
    struct Job {
        const char* szName;
        ButtonIcon eIcon;
        std::vector<int> sizes;
    };
    const Job jobs[] = {
        // The picture buttons' 16x16 icons, with larger images for higher densities.
        {"copy.ico", ButtonIcon::Copy, {16, 24, 32}}, {"delete.ico", ButtonIcon::Delete, {16, 24, 32}},
        {"edit.ico", ButtonIcon::Edit, {16, 24, 32}}, {"rename.ico", ButtonIcon::Rename, {16, 24, 32}},
        {"play.ico", ButtonIcon::Play, {16, 32, 48}}, {"editor.ico", ButtonIcon::Editor, {16, 32, 48}},
    };
    // A failed write is remembered but doesn't stop the run, so the other icons are still written.
    int iRc = 0;
    for (const Job& job : jobs) {
        const QIcon icon = vln::ui::drawnButtonIcon(job.eIcon);
        std::vector<QImage> images;
        // The pixmap may come back in another pixel size than asked for, for example on a
        // high-density screen; scaling brings it to exactly iSize.
        for (int iSize : job.sizes) images.push_back(icon.pixmap(iSize, iSize).toImage().scaled(iSize, iSize));
        if (!writeIco(out.filePath(QString::fromLatin1(job.szName)), images)) {
            std::fprintf(stderr, "vln_iconexport: cannot write %s\n", job.szName);
            iRc = 1;
        }
    }
    std::vector<QImage> app_images;
    for (int iSize : {16, 32, 48}) {
        QImage img(png.filePath(QStringLiteral("vorlane-%1.png").arg(iSize)));
        // A missing picture ends the run at once, so vorlane.ico is never written with fewer than
        // three images; the button icons are already on disk by then.
        if (img.isNull()) {
            std::fprintf(stderr, "vln_iconexport: cannot read vorlane-%d.png\n", iSize);
            return 1;
        }
        app_images.push_back(img);
    }
    if (!writeIco(out.filePath(QStringLiteral("vorlane.ico")), app_images)) {
        std::fprintf(stderr, "vln_iconexport: cannot write vorlane.ico\n");
        iRc = 1;
    }
    return iRc;
}
