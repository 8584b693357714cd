/*
 * Shows message, input and progress boxes through Qt, and converts between the program's 8-bit
 * strings and Qt's text. Strings pass through fromLocal on their way to the screen, and typed text
 * returns through toLocal. Message and input boxes live for one call and block in exec(), while
 * the progress dialog is made by the first progressStep and kept between calls until progressEnd
 * or the destructor deletes it. The main window and the progress dialog are held by QPointer, so
 * either may be destroyed elsewhere and then reads as null.
 */
#include "QtDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

#include "Twips.h"

namespace vln::ui {

namespace {

bool isTrail(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at s[i], 0 when there is none
// (a stray or overlong byte, a surrogate, a code point past U+10FFFF, a
// sequence cut short).
size_t utf8SequenceAt(const std::string& s, size_t i) {
    // Bytes past the end read as 0, which is no trail byte, so a sequence cut short fails the
    // tests below without length checks of its own.
    const auto at = [&](size_t k) { return static_cast<unsigned char>(i + k < s.size() ? s[i + k] : 0); };
    const unsigned char c = at(0);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return isTrail(at(1)) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned char c1 = at(1);
        // After E0 a second byte below A0 would be overlong; after ED one above 9F would start a
        // surrogate (ED A0 80 is U+D800).
        const bool bOk = c == 0xE0 ? (c1 >= 0xA0 && c1 <= 0xBF) : c == 0xED ? (c1 >= 0x80 && c1 <= 0x9F) : isTrail(c1);
        return bOk && isTrail(at(2)) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned char c1 = at(1);
        // F0 needs at least 90, or the value would fit three bytes; F4 stops at 8F, since F4 90 80
        // 80 would be U+110000.
        const bool bOk = c == 0xF0 ? (c1 >= 0x90 && c1 <= 0xBF) : c == 0xF4 ? (c1 >= 0x80 && c1 <= 0x8F) : isTrail(c1);
        return bOk && isTrail(at(2)) && isTrail(at(3)) ? 4 : 0;
    }
    return 0;
}

}  // namespace

// Qt takes the locale's 8-bit encoding to be UTF-8 on Linux. A byte that does
// not belong to a valid sequence shows as \xHH, so that it can be told apart
// from any valid text, a replacement character included.
QString fromLocal(const std::string& s) {
    // Valid bytes are gathered into runs and converted together. For the bytes 61 FF 62, "a" is
    // flushed at i = 1, \xFF is appended as four characters, iRun becomes 2, and the last flush
    // adds "b".
    QString sOut;
    size_t iRun = 0;  // start of the valid bytes not yet converted
    size_t i = 0;
    const auto flush = [&](size_t iEnd) {
        sOut += QString::fromUtf8(s.data() + iRun, static_cast<qsizetype>(iEnd - iRun));
    };
    while (i < s.size()) {
        const size_t n = utf8SequenceAt(s, i);
        if (n > 0) {
            i += n;
            continue;
        }
        flush(i);
        const auto b = static_cast<unsigned char>(s[i]);
        sOut += QStringLiteral("\\x") + QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        iRun = ++i;
    }
    flush(i);
    return sOut;
}
// This does not undo fromLocal's \xHH: those four characters come back as plain text, not as the
// byte. Code that needs the original bytes must keep them itself, as inputBox does with its
// preset.
std::string toLocal(const QString& s) { return s.toLocal8Bit().toStdString(); }

// A progress dialog made while there was no visible main window has no parent that would delete
// it.
QtDialogs::~QtDialogs() { progressEnd(); }

QWidget* QtDialogs::owner() const { return (m_pMain && m_pMain->isVisible()) ? m_pMain.data() : nullptr; }

MsgAnswer QtDialogs::msgBox(const std::string& sText, const std::string& sCaption, MsgButtons eButtons, MsgIcon eIcon) {
    QMessageBox box(owner());
    box.setWindowTitle(fromLocal(sCaption.empty() ? std::string(kAppTitle) : sCaption));
    box.setText(fromLocal(sText));
    // Messages show literally, so text that looks like markup is not rendered as such.
    box.setTextFormat(Qt::PlainText);
    switch (eIcon) {
        case MsgIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
    }
    switch (eButtons) {
        case MsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            // The escape button is what Qt reports as clicked when the box is dismissed by Escape
            // or its close button, so that dismissal maps to an answer below.
            box.setEscapeButton(QMessageBox::Ok);
            break;
        case MsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case MsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
            break;
        case MsgButtons::YesNoDefaultNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::No);
            box.setEscapeButton(QMessageBox::No);
            break;
    }
    box.exec();
    QAbstractButton* pClicked = box.clickedButton();
    const auto eStd = pClicked ? box.standardButton(pClicked) : QMessageBox::NoButton;
    switch (eStd) {
        case QMessageBox::Ok:
            return MsgAnswer::Ok;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        default:
            break;
    }
    // Closed without a button.
    return closedAnswer(eButtons);
}

// Unlike owner(), this also uses a main window that is hidden.
QPoint QtDialogs::inputBoxPos(TwipOffset pos) const {
    const QPoint origin = m_pMain ? m_pMain->frameGeometry().topLeft() : QPoint();
    return origin + twPoint(pos.iX, pos.iY);
}

std::string QtDialogs::inputBox(const std::string& sPrompt, const std::string& sTitle, const std::string& sPreset,
                                TwipOffset pos) {
    QInputDialog dlg(owner());
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setWindowTitle(fromLocal(sTitle.empty() ? std::string(kAppTitle) : sTitle));
    dlg.setLabelText(fromLocal(sPrompt));
    dlg.setTextValue(fromLocal(sPreset));
    // An explicit move keeps the dialog where it is put instead of centring it.
    dlg.move(inputBoxPos(pos));
    // Cancelling gives an empty string, the same as accepting an empty field; callers cannot tell
    // the two apart.
    if (dlg.exec() != QDialog::Accepted) return {};
    // A preset given back unchanged keeps its bytes, also those that the box
    // could only show as \xHH.
    if (dlg.textValue() == fromLocal(sPreset)) return sPreset;
    return toLocal(dlg.textValue());
}

bool QtDialogs::progressStep(const std::string& sTitle, int32_t iDone, int32_t iTotal, const std::string& sItem) {
    if (!m_pProgress) {
        m_pProgress = new QProgressDialog(owner());
        m_pProgress->setWindowModality(Qt::ApplicationModal);
        m_pProgress->setMinimumDuration(0);
        // Reaching the maximum must neither hide nor reset the dialog, since further steps may
        // follow; progressEnd takes it away.
        m_pProgress->setAutoClose(false);
        m_pProgress->setAutoReset(false);
        m_pProgress->setCancelButtonText(QStringLiteral("Cancel"));
    }
    m_pProgress->setWindowTitle(fromLocal(sTitle.empty() ? std::string(kAppTitle) : sTitle));
    m_pProgress->setMaximum(iTotal > 0 ? iTotal : 0);
    // The value is held within 0 and the total: -1 becomes 0, and 12 of 10 becomes 10. Without a
    // positive total the maximum is 0, which Qt shows as a busy bar.
    m_pProgress->setValue(iDone < 0 ? 0 : (iTotal > 0 && iDone > iTotal ? iTotal : iDone));
    m_pProgress->setLabelText(fromLocal(sItem));
    if (!m_pProgress->isVisible()) m_pProgress->show();
    QApplication::processEvents();
    // The events just processed may have run code that ended the progress, so the pointer is
    // tested again before use.
    return m_pProgress && !m_pProgress->wasCanceled();
}

void QtDialogs::progressEnd() {
    if (m_pProgress) {
        m_pProgress->hide();
        // Deleting clears the QPointer, so a second call does nothing and the next progressStep
        // starts a new dialog with no cancel pending.
        delete m_pProgress.data();
    }
}

}  // namespace vln::ui
