#include "SingleInstance.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <unistd.h>

namespace vln::ui {
namespace {

constexpr const char* kAsk = "front\n";
constexpr const char* kAnswer = "ok\n";
// Longest path that a local socket's address holds on every system, with room
// for the terminating NUL.
constexpr int kMaxSocketPath = 100;
// How long a connection may stay without asking.
constexpr int kServeTimeoutMs = 3000;
// How often a server that stopped listening tries again.
constexpr int kRelistenMs = 1000;

}  // namespace

QString instanceSocketName(const std::string& sKey) {
    const std::string sFolder = privateRuntimeFolder();
    if (sFolder.empty()) return {};
    const QString sPath = QString::fromLocal8Bit(sFolder.data(), static_cast<qsizetype>(sFolder.size())) +
                          QStringLiteral("/vorlane-") +
                          QString::fromLatin1(sKey.data(), static_cast<qsizetype>(sKey.size()));
    if (sPath.toLocal8Bit().size() >= kMaxSocketPath) return {};
    return sPath;
}

// The listening socket: it turns away, before any byte is read, connections
// of other users and those beyond the number served at a time.
class InstanceServer::Server : public QLocalServer {
public:
    explicit Server(InstanceServer* pOwner) : QLocalServer(pOwner), m_pOwner(pOwner) {}

protected:
    void incomingConnection(quintptr hSocket) override {
        if (m_pOwner->m_nLive >= kMaxConnections || !socketPeerIsThisUser(static_cast<intptr_t>(hSocket))) {
            ::close(static_cast<int>(hSocket));
            return;
        }
        QLocalServer::incomingConnection(hSocket);
    }

private:
    InstanceServer* m_pOwner;
};

InstanceServer::InstanceServer(const QString& sName, QObject* pParent)
    : QObject(pParent), m_sName(sName), m_pServer(new Server(this)) {
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* p = m_pServer->nextPendingConnection()) serve(p);
    });
    listen();
    // The server closes when a connection cannot be taken (the process is
    // out of files, for one); it listens again a moment later.
    auto* pRelisten = new QTimer(this);
    connect(pRelisten, &QTimer::timeout, this, [this] {
        if (!m_pServer->isListening()) listen();
    });
    pRelisten->start(kRelistenMs);
}

bool InstanceServer::isListening() const { return m_pServer->isListening(); }

bool InstanceServer::listen() {
    if (m_sName.isEmpty()) return false;
    // The holder of the folder's claim owns the name: a socket left behind by
    // a holder that was killed is removed.
    QLocalServer::removeServer(m_sName);
    return m_pServer->listen(m_sName);
}

void InstanceServer::serve(QLocalSocket* pSocket) {
    ++m_nLive;
    connect(pSocket, &QObject::destroyed, this, [this] { --m_nLive; });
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
    if (sName.isEmpty()) return false;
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
    // Only a program of this user's may answer.
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] {
        if (socketPeerIsThisUser(static_cast<intptr_t>(socket.socketDescriptor())))
            socket.write(kAsk);
        else
            finish();
    });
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
        if (pLock->state() == FolderLock::State::Refused) {
            pLock.reset();
            return StartClaim::Refused;
        }
        if (pLock->state() != FolderLock::State::HeldElsewhere) return StartClaim::Go;
        const QString sName = instanceSocketName(pLock->key());
        pLock.reset();
        if (wakeRunningInstance(sName, kAskTimeoutMs)) return StartClaim::Woken;
        if (clock.elapsed() >= iTimeoutMs) return StartClaim::NoAnswer;
        QThread::msleep(kRetryMs);
    }
}

}  // namespace vln::ui
