// Helpers for the widget tests: window actions that record what the window
// calls, and answers to modal dialogs given while they are open.
#pragma once

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "CommandNames.h"
#include "WindowActions.h"

namespace vln::test {

// Records each call as one line ("cacheListFill", "profileCommand Config Edit").
// A call whose first word is in failing throws after it is recorded.
struct ActionRecorder {
    std::vector<std::string> calls;
    std::set<std::string> failing;
    std::string sConvTable = "Ext  Folder";
    std::string sDemoDate = "2003-05-01 12:00";
    int16_t iShellAnswer = 42;

    void record(const std::string& sCall) {
        calls.push_back(sCall);
        const std::string sWord = sCall.substr(0, sCall.find(' '));
        if (failing.count(sWord)) throw std::runtime_error(sWord + " failed");
    }

    static const char* setName(ProfileSet e) { return e == ProfileSet::User ? "User" : "Config"; }

    ui::WindowActions actions() {
        ui::WindowActions a;
        a.profileListFill = [this](IList& l, ProfileSet e) {
            record(std::string("profileListFill ") + setName(e));
            l.clear();
            l.add("<default>");
        };
        a.profileListClick = [this](const IList& l, ProfileSet e) {
            record(std::string("profileListClick ") + setName(e) + " " + std::to_string(l.currentIndex()));
        };
        a.profileCommand = [this](IList&, ProfileSet e, ProfileCommand eCmd) {
            record(std::string("profileCommand ") + setName(e) + " " + commandName(eCmd));
        };
        a.gameLaunch = [this](const IList&, const IList&, GameProgram e) {
            record(std::string("gameLaunch ") + commandName(e));
        };
        a.cacheListFill = [this](IList&) { record("cacheListFill"); };
        a.convTableGet = [this] {
            record("convTableGet");
            return sConvTable;
        };
        a.cacheExtract = [this](IList&, bool b) { record(std::string("cacheExtract ") + (b ? "delete" : "keep")); };
        a.demosFill = [this](IList& l) {
            record("demosFill");
            l.clear();
            l.add("DM-Antalus");
            l.add("CTF-Face3");
        };
        a.demoListClick = [this](const IList& l, IList&, const std::function<void(const std::string&)>& fnDate) {
            record("demoListClick " + l.text(l.currentIndex()));
            fnDate(sDemoDate);
        };
        a.demoOptionClick = [this](int16_t i, int v) {
            record("demoOptionClick " + std::to_string(i) + " " + std::to_string(v));
        };
        a.demoPlayClick = [this](const IList&, const IList&, const IList&, const std::array<int, 4>& o) {
            record("demoPlayClick " + std::to_string(o[0]) + std::to_string(o[1]) + std::to_string(o[2]) +
                   std::to_string(o[3]));
        };
        a.demoCommand = [this](IList&, DemoCommand e) { record(std::string("demoCommand ") + commandName(e)); };
        a.shellOpen = [this](const std::string& t, const std::string& p) {
            record("shellOpen " + t + " [" + p + "]");
            return iShellAnswer;
        };
        a.appExit = [this] { record("appExit"); };
        return a;
    }
};

// Acts on the next modal dialog as soon as it is open (checked every few
// milliseconds while the event loop runs); gives up after a while so that a
// dialog that never opens fails the test instead of hanging it.
inline void whenModalOpens(std::function<void(QWidget*)> fn, int iTimeoutMs = 10000) {
    auto* pTimer = new QTimer(qApp);
    auto* pClock = new QElapsedTimer;
    pClock->start();
    pTimer->setInterval(5);
    QObject::connect(pTimer, &QTimer::timeout, qApp, [pTimer, pClock, fn, iTimeoutMs] {
        QWidget* pModal = QApplication::activeModalWidget();
        if (pModal && pModal->isVisible()) {
            pTimer->stop();
            pTimer->deleteLater();
            delete pClock;
            fn(pModal);
        } else if (pClock->elapsed() > iTimeoutMs) {
            pTimer->stop();
            pTimer->deleteLater();
            delete pClock;
            ADD_FAILURE() << "no modal dialog opened";
        }
    });
    pTimer->start();
}

}  // namespace vln::test
