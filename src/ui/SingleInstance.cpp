#include "SingleInstance.h"

#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vln::ui {
namespace {

// The longest reply a later start waits for.
constexpr size_t kMaxReply = 16;
// Longest path that a local socket's address holds on every system, with room
// for the terminating NUL.
constexpr int kMaxSocketPath = 100;
// The most that one message may take: its first line and its body.
constexpr size_t kMaxMessageBytes = window::kMaxWakeBytes + 32;
// How long a connection may stay without asking.
constexpr int kServeTimeoutMs = 3000;
// How often a server that stopped listening tries again.
constexpr int kRelistenMs = 1000;
// Connections that wait to be taken while the program is busy.
constexpr int kBacklog = 50;
// How often a later start tries again to reach a server whose waiting
// connections are all taken.
constexpr int kConnectRetryMs = 10;

// A local socket that does not block and is not handed to programs started
// later; -1 when none can be made.
int newLocalSocket() {
#ifdef SOCK_CLOEXEC
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
#else
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0 && (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 || fcntl(fd, F_SETFL, O_NONBLOCK) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
#endif
}

// The address of the socket at sPath; false when the path does not fit one.
bool localAddress(const QByteArray& sPath, sockaddr_un& addr) {
    addr = {};
    addr.sun_family = AF_UNIX;
    if (sPath.isEmpty() || static_cast<size_t>(sPath.size()) >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, sPath.constData(), static_cast<size_t>(sPath.size()));
    return true;
}

// A connection taken from the listening socket, without blocking; -1 when
// none is waiting or it failed (errno tells).
int acceptLocal(int fdListen) {
#ifdef SOCK_CLOEXEC
    return ::accept4(fdListen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
#else
    const int fd = ::accept(fdListen, nullptr, nullptr);
    if (fd >= 0 && (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 || fcntl(fd, F_SETFL, O_NONBLOCK) != 0)) {
        ::close(fd);
        errno = EMFILE;
        return -1;
    }
    return fd;
#endif
}

bool wouldBlock(int iErr) { return iErr == EAGAIN || iErr == EWOULDBLOCK; }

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

// One later start being served: it is read until its message is whole, then
// answered and closed. It is closed unanswered when the message is bad, when
// the other end goes, and when it has not asked within kServeTimeoutMs.
class InstanceServer::Connection : public QObject {
public:
    Connection(InstanceServer* pOwner, int fd) : QObject(pOwner), m_pOwner(pOwner), m_fd(fd) {
        ++m_pOwner->m_nLive;
        m_pNotifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
        connect(m_pNotifier, &QSocketNotifier::activated, this, [this] { readAvailable(); });
        QTimer::singleShot(kServeTimeoutMs, this, [this] { end(); });
    }

    ~Connection() override {
        m_pNotifier->setEnabled(false);
        ::close(m_fd);
        --m_pOwner->m_nLive;
    }

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

private:
    // Closes the connection once the event being handled is done.
    void end() {
        m_pNotifier->setEnabled(false);
        deleteLater();
    }

    void readAvailable() {
        // Everything that has arrived is taken as one piece; a message is
        // judged whole, so that bytes after its end spoil it.
        std::string sBytes;
        bool bGone = false;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n > 0) {
                sBytes.append(buf, static_cast<size_t>(n));
                // More than any message may hold is bad however it goes on.
                if (sBytes.size() > kMaxMessageBytes) break;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            bGone = n == 0 || !wouldBlock(errno);
            break;
        }
        switch (m_reader.add(sBytes)) {
            case window::WakeReader::Result::More:
                if (bGone) end();
                return;
            case window::WakeReader::Result::Bad:
                end();
                return;
            case window::WakeReader::Result::Done:
                break;
        }
        m_pNotifier->setEnabled(false);
        // The handler may end the server, and this connection with it.
        const std::vector<std::string> vArgs = m_reader.args();
        const QPointer<Connection> pThis(this);
        if (m_pOwner->onWake) m_pOwner->onWake(vArgs);
        if (!pThis) return;
        // The answer is a few bytes on a connection that has sent nothing
        // back yet: it fits the socket's buffer whole.
        (void)::send(m_fd, window::kWakeAnswer.data(), window::kWakeAnswer.size(), MSG_NOSIGNAL);
        end();
    }

    InstanceServer* m_pOwner;
    int m_fd;
    QSocketNotifier* m_pNotifier;
    window::WakeReader m_reader;
};

InstanceServer::InstanceServer(const QString& sName, QObject* pParent) : QObject(pParent), m_path(sName.toLocal8Bit()) {
    listen();
    // The server closes when a connection cannot be taken (the process is
    // out of files, for one); it listens again a moment later.
    auto* pRelisten = new QTimer(this);
    connect(pRelisten, &QTimer::timeout, this, [this] {
        if (!isListening()) listen();
    });
    pRelisten->start(kRelistenMs);
}

InstanceServer::~InstanceServer() {
    // The connections count themselves out of this server, so they go
    // while it is whole.
    const QObjectList children = QObject::children();
    for (QObject* p : children) delete dynamic_cast<Connection*>(p);
    stopListening();
}

bool InstanceServer::listen() {
    if (isListening()) return true;
    sockaddr_un addr{};
    if (!localAddress(m_path, addr)) return false;
    // The holder of the folder's claim owns the name: a socket left behind by
    // a holder that was killed is removed.
    ::unlink(m_path.constData());
    const int fd = newLocalSocket();
    if (fd < 0) return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return false;
    }
    // Only the user may connect; the folder is the user's alone as well, and
    // each connection's peer is checked when it is taken.
    if (::listen(fd, kBacklog) != 0 || ::chmod(m_path.constData(), S_IRWXU) != 0) {
        ::close(fd);
        ::unlink(m_path.constData());
        return false;
    }
    m_fdListen = fd;
    m_pNotifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, [this] { takeConnections(); });
    return true;
}

void InstanceServer::stopListening() {
    if (!isListening()) return;
    // The notifier may be the one whose signal is being handled.
    m_pNotifier->setEnabled(false);
    m_pNotifier->deleteLater();
    m_pNotifier = nullptr;
    ::close(m_fdListen);
    m_fdListen = -1;
    ::unlink(m_path.constData());
}

// Connections of other users, and those beyond the number served at a time,
// are closed before any byte is read. A connection that cannot be taken
// stops the server, which listens again later.
void InstanceServer::takeConnections() {
    while (isListening()) {
        const int fd = acceptLocal(m_fdListen);
        if (fd < 0) {
            if (errno == EINTR) continue;
            if (!wouldBlock(errno) && errno != ECONNABORTED) stopListening();
            return;
        }
        if (m_nLive >= kMaxConnections || !socketPeerIsThisUser(static_cast<intptr_t>(fd))) {
            ::close(fd);
            continue;
        }
        new Connection(this, fd);
    }
}

bool wakeRunningInstance(const QString& sName, int iTimeoutMs, const std::vector<std::string>& vArgs) {
    if (sName.isEmpty() || !window::wakeArgsFit(vArgs)) return false;
    sockaddr_un addr{};
    if (!localAddress(sName.toLocal8Bit(), addr)) return false;
    const int fd = newLocalSocket();
    if (fd < 0) return false;
    const std::string sMessage = window::wakeMessage(vArgs);
    size_t nSent = 0;
    std::string sReply;
    bool bAnswered = false;
    {
        // An event loop of its own rather than blocking waits, so that a
        // server of this same thread can answer too.
        QEventLoop loop;
        bool bDone = false;
        const auto finish = [&] {
            bDone = true;
            loop.quit();
        };
        QSocketNotifier writable(static_cast<qintptr>(fd), QSocketNotifier::Write);
        QSocketNotifier readable(static_cast<qintptr>(fd), QSocketNotifier::Read);
        writable.setEnabled(false);
        readable.setEnabled(false);
        const auto sendMore = [&] {
            while (nSent < sMessage.size()) {
                const ssize_t n = ::send(fd, sMessage.data() + nSent, sMessage.size() - nSent, MSG_NOSIGNAL);
                if (n > 0) {
                    nSent += static_cast<size_t>(n);
                } else if (n < 0 && errno == EINTR) {
                    continue;
                } else {
                    if (n < 0 && !wouldBlock(errno)) finish();
                    break;
                }
            }
            writable.setEnabled(!bDone && nSent < sMessage.size());
        };
        QObject::connect(&writable, &QSocketNotifier::activated, &loop, sendMore);
        QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
            char buf[kMaxReply];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n < 0 && (errno == EINTR || wouldBlock(errno))) return;
            if (n <= 0) {
                finish();  // the other end went, or the connection failed
                return;
            }
            sReply.append(buf, static_cast<size_t>(n));
            if (sReply.find('\n') != std::string::npos || sReply.size() >= kMaxReply) {
                bAnswered = sReply == window::kWakeAnswer;
                finish();
            }
        });
        // Only a program of this user's may answer.
        const auto connected = [&] {
            if (!socketPeerIsThisUser(static_cast<intptr_t>(fd))) {
                finish();
                return;
            }
            readable.setEnabled(true);
            sendMore();
        };
        QTimer retry;
        retry.setInterval(kConnectRetryMs);
        const auto tryConnect = [&] {
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
                retry.stop();
                connected();
            } else if (wouldBlock(errno) || errno == EINTR) {
                // Every waiting place of the server is taken: try again.
                retry.start();
            } else {
                finish();
            }
        };
        QObject::connect(&retry, &QTimer::timeout, &loop, tryConnect);
        QTimer::singleShot(iTimeoutMs, &loop, finish);
        tryConnect();
        if (!bDone) loop.exec();
    }
    ::close(fd);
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
