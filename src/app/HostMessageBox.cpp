// The message box that the demo reader library shows through its host: the
// library looks this function up in the running program and, when it finds
// it, its messages appear as the program's own boxes.
#include <cstdio>

#include <QApplication>
#include <QMessageBox>

namespace {

constexpr unsigned int kIconMask = 0xF0;
constexpr unsigned int kIconError = 0x10;
constexpr unsigned int kIconQuestion = 0x20;
constexpr unsigned int kIconWarning = 0x30;
constexpr unsigned int kIconInformation = 0x40;
constexpr int kIdOk = 1;

}  // namespace

#ifdef _WIN32
#define VLN_HOST_EXPORT __declspec(dllexport)
#else
#define VLN_HOST_EXPORT __attribute__((visibility("default")))
#endif

extern "C" VLN_HOST_EXPORT int ZerlindHostMessageBox(const char* szText, const char* szCaption, unsigned int uType) {
    const QString sText = QString::fromLocal8Bit(szText ? szText : "");
    const QString sCaption = QString::fromLocal8Bit(szCaption ? szCaption : "");
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", szCaption ? szCaption : "", szText ? szText : "");
        return kIdOk;
    }
    QMessageBox::Icon eIcon = QMessageBox::NoIcon;
    switch (uType & kIconMask) {
        case kIconError:
            eIcon = QMessageBox::Critical;
            break;
        case kIconQuestion:
            eIcon = QMessageBox::Question;
            break;
        case kIconWarning:
            eIcon = QMessageBox::Warning;
            break;
        case kIconInformation:
            eIcon = QMessageBox::Information;
            break;
        default:
            break;
    }
    QMessageBox box(eIcon, sCaption, sText, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    // The window takes no input while the library waits for the box.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return kIdOk;
}
