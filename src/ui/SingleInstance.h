// The channel between two starts of the Qt program on one program folder:
// a local (AF_UNIX) socket named after the folder's claim, in a folder of the
// user's alone, driven by the event loop's socket notifiers. The rule that
// uses it (InstanceClaim.h) is the same for both programs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QString>

#include "InstanceClaim.h"
#include "ProgramStart.h"

class QSocketNotifier;

namespace vln::ui {

// The local socket for a folder's key, in a folder of the user's alone
// (privateRuntimeFolder); "" when there is no such folder or the path would
// be too long for a socket's address.
QString instanceSocketName(const std::string& sKey);

using window::StartClaim;

// Listens for later starts on the folder; each one raises onWake with the
// arguments it handed over. Made only by the holder of the folder's claim.
// Connections of other users are closed at once, and at most kMaxConnections
// are served at a time; a server that stopped listening (the process ran out
// of files) listens again. A connection that sends anything but a wake
// message within the limits is dropped unanswered.
class InstanceServer : public QObject, public window::IInstanceListener {
public:
    static constexpr int kMaxConnections = 8;

    explicit InstanceServer(const QString& sName, QObject* pParent = nullptr);
    // Stops listening and removes the socket.
    ~InstanceServer() override;
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    bool isListening() const override { return m_fdListen >= 0; }
    // The connections being served now.
    int connections() const { return m_nLive; }

    window::WakeHandler onWake;

private:
    class Connection;

    bool listen();
    void stopListening();
    void takeConnections();

    QByteArray m_path;  // the socket's path, as the system spells it
    int m_fdListen = -1;
    QSocketNotifier* m_pNotifier = nullptr;
    int m_nLive = 0;
};

// Hands vArgs to the program listening on sName; true once it has answered,
// false when nobody answers within iTimeoutMs (or vArgs do not fit a message).
bool wakeRunningInstance(const QString& sName, int iTimeoutMs, const std::vector<std::string>& vArgs = {});

// The program's channel for window::claimOrWake: wakes the holder of the
// claim named sKey.
bool wakeHolder(const std::string& sKey, const std::vector<std::string>& vArgs, int iTimeoutMs);

// window::claimOrWake over this program's channel.
StartClaim claimOrWake(const std::string& sFolder, std::unique_ptr<FolderLock>& pLock,
                       int iTimeoutMs = window::kClaimTimeoutMs, const std::vector<std::string>& vArgs = {});

}  // namespace vln::ui
