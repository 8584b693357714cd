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

// The local socket for a folder's key: in $XDG_RUNTIME_DIR when there is one
// (private to the user), else in the toolkit's default place.
QString instanceSocketName(const std::string& sKey);

// Listens for later starts on the folder; each one raises onWake. Made only
// by the holder of the folder's claim.
class InstanceServer : public QObject {
public:
    explicit InstanceServer(const QString& sName, QObject* pParent = nullptr);

    bool isListening() const { return m_pServer->isListening(); }

    std::function<void()> onWake;

private:
    void serve(QLocalSocket* pSocket);

    QLocalServer* m_pServer;
};

// Asks the program listening on sName to come to the front; true once it has
// answered, false when nobody answers within iTimeoutMs.
bool wakeRunningInstance(const QString& sName, int iTimeoutMs);

enum class StartClaim {
    Go,        // this start goes on (it holds the claim, or no claim can be had)
    Woken,     // the running program came to the front; this start ends
    NoAnswer,  // the folder stays claimed by a program that does not answer
};

// Claims sFolder into pLock, or wakes the program that holds it. A holder
// that is just starting or just ending is given up to iTimeoutMs: a claim
// given up meanwhile is taken.
StartClaim claimOrWake(const std::string& sFolder, std::unique_ptr<FolderLock>& pLock, int iTimeoutMs = 5000);

}  // namespace vln::ui
