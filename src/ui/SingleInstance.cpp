#include "SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

namespace vln::ui {
namespace {

constexpr const char* kAsk = "front\n";
constexpr const char* kAnswer = "ok\n";
// Longest path that a local socket's address holds on every system, with room
// for the terminating NUL.
constexpr int kMaxSocketPath = 100;
// How long a connection may stay without asking.
constexpr int kServeTimeoutMs = 3000;

}  // namespace

QString instanceSocketName(const std::string& sKey) {
    const QString sName =
        QStringLiteral("vorlane-") + QString::fromLatin1(sKey.data(), static_cast<qsizetype>(sKey.size()));
    const QString sRuntime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!sRuntime.isEmpty() && QDir(sRuntime).exists()) {
        const QString sPath = QDir(sRuntime).filePath(sName);
        if (sPath.toLocal8Bit().size() < kMaxSocketPath) return sPath;
    }
    return sName;
}

InstanceServer::InstanceServer(const QString& sName, QObject* pParent)
    : QObject(pParent), m_pServer(new QLocalServer(this)) {
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    // The holder of the folder's claim owns the name: a socket left behind by
    // a holder that was killed is removed.
    QLocalServer::removeServer(sName);
    m_pServer->listen(sName);
    connect(m_pServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* p = m_pServer->nextPendingConnection()) serve(p);
    });
}

void InstanceServer::serve(QLocalSocket* pSocket) {
    connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
    QTimer::singleShot(kServeTimeoutMs, pSocket, [pSocket] { pSocket->deleteLater(); });
    connect(pSocket, &QLocalSocket::readyRead, this, [this, pSocket] {
        if (!pSocket->canReadLine()) {
            if (pSocket->bytesAvailable() > 64) pSocket->abort();
            return;
        }
        if (pSocket->readLine(64) == kAsk) {
            if (onWake) onWake();
            pSocket->write(kAnswer);
            pSocket->flush();
        }
        pSocket->disconnectFromServer();
    });
}

bool wakeRunningInstance(const QString& sName, int iTimeoutMs) {
    // An event loop of its own rather than blocking waits, so that a server
    // of this same thread can answer too.
    QLocalSocket socket;
    QEventLoop loop;
    QByteArray reply;
    bool bDone = false;
    bool bAnswered = false;
    const auto finish = [&] {
        bDone = true;
        loop.quit();
    };
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] { socket.write(kAsk); });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        reply += socket.readAll();
        if (reply.contains('\n')) {
            bAnswered = reply == kAnswer;
            finish();
        }
    });
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, finish);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, finish);
    QTimer::singleShot(iTimeoutMs, &loop, finish);
    socket.connectToServer(sName);
    if (!bDone) loop.exec();
    socket.abort();
    return bAnswered;
}

StartClaim claimOrWake(const std::string& sFolder, std::unique_ptr<FolderLock>& pLock, int iTimeoutMs) {
    constexpr int kAskTimeoutMs = 1000;
    constexpr int kRetryMs = 100;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        pLock = std::make_unique<FolderLock>(sFolder);
        if (pLock->state() != FolderLock::State::HeldElsewhere) return StartClaim::Go;
        const QString sName = instanceSocketName(pLock->key());
        pLock.reset();
        if (wakeRunningInstance(sName, kAskTimeoutMs)) return StartClaim::Woken;
        if (clock.elapsed() >= iTimeoutMs) return StartClaim::NoAnswer;
        QThread::msleep(kRetryMs);
    }
}

}  // namespace vln::ui
