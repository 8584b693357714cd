// One window per program folder. The first start claims the folder (a
// FolderLock) and listens on a local socket named after it; a later start on
// the same folder asks that one to come to the front and ends.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QLocalServer>
#include <QObject>
#include <QString>

#include "FolderLock.h"

namespace vln::ui {

// The local socket for a folder's key, in a folder of the user's alone
// (privateRuntimeFolder); "" when there is no such folder or the path would
// be too long for a socket's address.
QString instanceSocketName(const std::string& sKey);

// Listens for later starts on the folder; each one raises onWake. Made only
// by the holder of the folder's claim. Connections of other users are closed
// at once, and at most kMaxConnections are served at a time; a server that
// stopped listening (the process ran out of files) listens again.
class InstanceServer : public QObject {
public:
    static constexpr int kMaxConnections = 8;

    explicit InstanceServer(const QString& sName, QObject* pParent = nullptr);

    bool isListening() const;
    // The connections being served now.
    int connections() const { return m_nLive; }

    std::function<void()> onWake;

private:
    class Server;

    bool listen();
    void serve(QLocalSocket* pSocket);

    QString m_sName;
    Server* m_pServer;
    int m_nLive = 0;
};

// Asks the program listening on sName to come to the front; true once it has
// answered, false when nobody answers within iTimeoutMs.
bool wakeRunningInstance(const QString& sName, int iTimeoutMs);

enum class StartClaim {
    Go,        // this start goes on (it holds the claim, or no claim can be had)
    Woken,     // the running program came to the front; this start ends
    NoAnswer,  // the folder stays claimed by a program that does not answer
    Refused,   // something not the user's own stands in the claim's place
};

// Claims sFolder into pLock, or wakes the program that holds it. A holder
// that is just starting or just ending is given up to iTimeoutMs: a claim
// given up meanwhile is taken.
StartClaim claimOrWake(const std::string& sFolder, std::unique_ptr<FolderLock>& pLock, int iTimeoutMs = 5000);

}  // namespace vln::ui
