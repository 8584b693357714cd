#include "SingleInstance.h"

#include <QEventLoop>
#include <QLocalSocket>
#include <QTimer>

#include <unistd.h>

namespace vln::ui {
namespace {

// The longest reply a later start waits for.
constexpr qsizetype kMaxReply = 16;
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
    auto pReader = std::make_shared<window::WakeReader>();
    connect(pSocket, &QLocalSocket::readyRead, this, [this, pSocket, pReader] {
        const QByteArray bytes = pSocket->readAll();
        switch (pReader->add(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) {
            case window::WakeReader::Result::More:
                return;
            case window::WakeReader::Result::Bad:
                pSocket->abort();
                return;
            case window::WakeReader::Result::Done:
                break;
        }
        if (onWake) onWake(pReader->args());
        pSocket->write(window::kWakeAnswer.data(), static_cast<qint64>(window::kWakeAnswer.size()));
        pSocket->flush();
        pSocket->disconnectFromServer();
    });
}

bool wakeRunningInstance(const QString& sName, int iTimeoutMs, const std::vector<std::string>& vArgs) {
    if (sName.isEmpty() || !window::wakeArgsFit(vArgs)) return false;
    const std::string sMessage = window::wakeMessage(vArgs);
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
            socket.write(sMessage.data(), static_cast<qint64>(sMessage.size()));
        else
            finish();
    });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        reply += socket.read(kMaxReply);
        if (reply.contains('\n') || reply.size() >= kMaxReply) {
            bAnswered = std::string_view(reply.constData(), static_cast<size_t>(reply.size())) == window::kWakeAnswer;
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

bool wakeHolder(const std::string& sKey, const std::vector<std::string>& vArgs, int iTimeoutMs) {
    return wakeRunningInstance(instanceSocketName(sKey), iTimeoutMs, vArgs);
}

StartClaim claimOrWake(const std::string& sFolder, std::unique_ptr<FolderLock>& pLock, int iTimeoutMs,
                       const std::vector<std::string>& vArgs) {
    return window::claimOrWake(sFolder, pLock, wakeHolder, vArgs, iTimeoutMs);
}

}  // namespace vln::ui
