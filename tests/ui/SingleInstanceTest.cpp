#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>

#include "EnvSet.h"
#include "SingleInstance.h"
#include "TempDir.h"

namespace vln::ui {
namespace {

namespace fs = std::filesystem;
using window::kMaxWakeArgBytes;
using window::kMaxWakeArgs;

// A folder that only its owner may enter, as the user's runtime folder is.
test::TempDir& privateFolder(test::TempDir& dir) {
    fs::permissions(dir.path(), fs::perms::owner_all);
    return dir;
}

struct SingleInstance : ::testing::Test {
    test::TempDir runtime;
    test::EnvSet env{"XDG_RUNTIME_DIR", privateFolder(runtime).str()};
    test::TempDir temp;  // the system's folder for temporary files
    test::EnvSet envTemp{"TMPDIR", temp.str()};
    test::TempDir home;                           // the program folder
    std::vector<std::vector<std::string>> wakes;  // the arguments of each wake
};

// The socket lies in a folder that only the user may enter: the runtime
// folder when it is one, else a folder of the user's own among the
// temporary files; none when another may have taken that.
TEST_F(SingleInstance, TheSocketIsNamedAfterTheFolderInAFolderOfTheUsersAlone) {
    EXPECT_EQ(instanceSocketName("u1-d2-i3"), QString::fromStdString(runtime.str() + "/vorlane-u1-d2-i3"));

    const fs::path own = temp.path() / ("vorlane-" + std::to_string(geteuid()));
    const QString sOwn = QString::fromStdString(own.string() + "/vorlane-u1-d2-i3");
    {
        test::EnvSet none("XDG_RUNTIME_DIR", nullptr);
        EXPECT_EQ(instanceSocketName("u1-d2-i3"), sOwn);
        EXPECT_EQ(fs::status(own).permissions(), fs::perms::owner_all);
    }
    {
        test::TempDir shared;  // others may enter it
        fs::permissions(shared.path(), fs::perms::all);
        test::EnvSet open("XDG_RUNTIME_DIR", shared.str());
        EXPECT_EQ(instanceSocketName("u1-d2-i3"), sOwn);
    }
    test::EnvSet none("XDG_RUNTIME_DIR", nullptr);
    fs::permissions(own, fs::perms::all);  // made for others to enter
    EXPECT_EQ(instanceSocketName("u1-d2-i3"), "");
    fs::remove(own);
    fs::create_directory_symlink(runtime.path(), own);  // a link to a private folder is no folder of the user's
    EXPECT_EQ(instanceSocketName("u1-d2-i3"), "");
    EXPECT_FALSE(wakeRunningInstance("", 100));
}

TEST_F(SingleInstance, ASecondStartWakesTheHolderAndEnds) {
    FolderLock first(home.str());
    ASSERT_EQ(first.state(), FolderLock::State::Held);
    // A socket left behind by a holder that was killed does not stand in the way.
    runtime.write("vorlane-" + first.key(), "stale");
    InstanceServer server(instanceSocketName(first.key()));
    ASSERT_TRUE(server.isListening());
    server.onWake = [this](const std::vector<std::string>& v) { wakes.push_back(v); };

    std::unique_ptr<FolderLock> pLock;
    EXPECT_EQ(claimOrWake(home.str(), pLock, 2000), StartClaim::Woken);
    ASSERT_EQ(wakes.size(), 1u);
    EXPECT_TRUE(wakes[0].empty());
    EXPECT_EQ(pLock, nullptr) << "the second start holds nothing";
    // The later start's arguments arrive as they were, in order.
    const std::vector<std::string> vArgs{"/a b/Map.ut2", "", "line\nbreak", std::string(kMaxWakeArgBytes, 'x')};
    EXPECT_EQ(claimOrWake(home.withSlash(), pLock, 2000, vArgs), StartClaim::Woken) << "another spelling";
    ASSERT_EQ(wakes.size(), 2u);
    EXPECT_EQ(wakes[1], vArgs);
    // A list near the limit is more than a socket's buffer holds at once.
    std::vector<std::string> vLong;
    for (size_t n = 0; n + kMaxWakeArgBytes + 1 <= window::kMaxWakeBytes; n += kMaxWakeArgBytes + 1)
        vLong.push_back(std::string(kMaxWakeArgBytes, static_cast<char>('a' + vLong.size() % 26)));
    EXPECT_EQ(claimOrWake(home.str(), pLock, 5000, vLong), StartClaim::Woken);
    ASSERT_EQ(wakes.size(), 3u);
    EXPECT_EQ(wakes[2], vLong);
}

TEST_F(SingleInstance, AHolderThatDoesNotAnswerEndsTheSecondStartAfterAWhile) {
    FolderLock first(home.str());
    ASSERT_EQ(first.state(), FolderLock::State::Held);
    // Something listens on the name but never answers.
    QLocalServer mute;
    ASSERT_TRUE(mute.listen(instanceSocketName(first.key())));
    std::unique_ptr<FolderLock> pLock;
    EXPECT_EQ(claimOrWake(home.str(), pLock, 300), StartClaim::NoAnswer);
    EXPECT_EQ(pLock, nullptr);
}

TEST_F(SingleInstance, AClaimGivenUpIsTakenByTheNextStart) {
    QString sSocket;
    {
        FolderLock first(home.str());
        sSocket = instanceSocketName(first.key());
        InstanceServer server(sSocket);
        ASSERT_TRUE(fs::exists(fs::symlink_status(sSocket.toStdString())));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(sSocket.toStdString()))) << "the socket goes with its server";
    std::unique_ptr<FolderLock> pLock;
    EXPECT_EQ(claimOrWake(home.str(), pLock, 2000), StartClaim::Go);
    ASSERT_NE(pLock, nullptr);
    EXPECT_EQ(pLock->state(), FolderLock::State::Held);

    // A folder that cannot be claimed does not stop the start.
    EXPECT_EQ(claimOrWake(home.str() + "/missing", pLock, 2000), StartClaim::Go);
    EXPECT_EQ(pLock->state(), FolderLock::State::Unavailable);
}

TEST_F(SingleInstance, TheServerAnswersOnlyItsOwnQuestion) {
    const QString sName = QString::fromStdString(runtime.str() + "/s");
    InstanceServer server(sName);
    server.onWake = [this](const std::vector<std::string>& v) { wakes.push_back(v); };
    QLocalSocket other;
    other.connectToServer(sName);
    ASSERT_TRUE(other.waitForConnected(1000));
    other.write("something else\n");
    other.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.state() == QLocalSocket::UnconnectedState; }, 5000));
    EXPECT_TRUE(wakes.empty());
    EXPECT_TRUE(wakeRunningInstance(sName, 2000));
    EXPECT_EQ(wakes.size(), 1u);
    EXPECT_FALSE(wakeRunningInstance(QString::fromStdString(runtime.str() + "/nobody"), 2000));

    // A message beyond the limits is dropped unheard, whole; a list that
    // would not fit one is not sent.
    for (const QByteArray& bad :
         {QByteArray("front 99999999\n"), QByteArray("front 3\nabc"), QByteArray("front 2\na\0extra", 15)}) {
        SCOPED_TRACE(bad.toStdString());
        QLocalSocket raw;
        raw.connectToServer(sName);
        ASSERT_TRUE(raw.waitForConnected(1000));
        raw.write(bad);
        raw.flush();
        EXPECT_TRUE(QTest::qWaitFor([&] { return raw.state() == QLocalSocket::UnconnectedState; }, 5000));
        EXPECT_EQ(raw.readAll(), QByteArray());
    }
    EXPECT_EQ(wakes.size(), 1u);
    EXPECT_FALSE(wakeRunningInstance(sName, 2000, std::vector<std::string>(kMaxWakeArgs + 1, "a")));
    EXPECT_EQ(wakes.size(), 1u);
}

// Something that is not the user's own file in the claim file's place ends
// the start: it is not followed, and no window opens.
TEST_F(SingleInstance, AClaimFileNotTheUsersOwnEndsTheStart) {
    fs::create_symlink(temp.path() / "elsewhere", home.path() / kClaimFileName);
    std::unique_ptr<FolderLock> pLock;
    EXPECT_EQ(claimOrWake(home.str(), pLock, 300), StartClaim::Refused);
    EXPECT_EQ(pLock, nullptr);
    EXPECT_FALSE(fs::exists(temp.path() / "elsewhere"));
}

// A connection to the socket's path: a descriptor, or -1.
int rawConnect(const QString& sName) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray path = sName.toLocal8Bit();
    std::memcpy(addr.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
}

// True once the other end has closed the connection.
bool closedByPeer(int fd) {
    char c;
    return recv(fd, &c, 1, MSG_DONTWAIT) == 0;
}

// Connections held open without a word take no more than a few places:
// the rest are closed at once, and a later start is still answered once the
// held ones are given up.
TEST_F(SingleInstance, HeldConnectionsAreCapped) {
    const QString sName = QString::fromStdString(runtime.str() + "/s");
    InstanceServer server(sName);
    server.onWake = [this](const std::vector<std::string>& v) { wakes.push_back(v); };
    constexpr int kHeld = 3 * InstanceServer::kMaxConnections;
    std::vector<int> held;
    for (int i = 0; i < kHeld; ++i) {
        const int fd = rawConnect(sName);
        ASSERT_GE(fd, 0);
        held.push_back(fd);
    }
    const auto nClosed = [&] { return std::count_if(held.begin(), held.end(), closedByPeer); };
    (void)QTest::qWaitFor([&] { return nClosed() >= kHeld - InstanceServer::kMaxConnections; }, 2000);
    EXPECT_EQ(nClosed(), kHeld - InstanceServer::kMaxConnections);
    EXPECT_LE(server.connections(), InstanceServer::kMaxConnections);
    for (int fd : held) close(fd);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.connections() == 0; }, 5000)) << server.connections();
    EXPECT_TRUE(wakeRunningInstance(sName, 2000));
    EXPECT_EQ(wakes.size(), 1u);
}

// A server that stopped listening (no descriptor left for a connection)
// listens again once it can.
TEST_F(SingleInstance, TheServerListensAgainAfterAnError) {
    const QString sName = QString::fromStdString(runtime.str() + "/s");
    InstanceServer server(sName);
    server.onWake = [this](const std::vector<std::string>& v) { wakes.push_back(v); };
    ASSERT_TRUE(server.isListening());

    const int fdClient = rawConnect(sName);
    ASSERT_GE(fdClient, 0);
    // Every descriptor taken, so that the server cannot take the connection.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    std::size_t nOpen = 0;
    for ([[maybe_unused]] const auto& f : fs::directory_iterator("/proc/self/fd")) ++nOpen;
    struct rlimit low = old;
    low.rlim_cur = static_cast<rlim_t>(nOpen + 16);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> filler;
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);
    QTest::qWait(200);
    for (int fd : filler) close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
    close(fdClient);
    EXPECT_FALSE(server.isListening()) << "the connection was taken after all";

    EXPECT_TRUE(QTest::qWaitFor([&] { return server.isListening(); }, 3000));
    EXPECT_TRUE(wakeRunningInstance(sName, 2000));
    EXPECT_EQ(wakes.size(), 1u);
}

// A connection of another user's is closed unheard.
TEST_F(SingleInstance, AnotherUsersConnectionIsNotHeard) {
    if (geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    test::TempDir open;
    fs::permissions(open.path(), fs::perms::all);
    const QString sName = QString::fromStdString(open.str() + "/s");
    InstanceServer server(sName);
    server.onWake = [this](const std::vector<std::string>& v) { wakes.push_back(v); };
    ASSERT_TRUE(server.isListening());
    fs::permissions(sName.toStdString(), fs::perms::all);  // as a socket of the user's that others may reach

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int iResult = 1;
        alarm(10);  // a server that neither answers nor closes ends the child
        if (setgid(65534) == 0 && setuid(65534) == 0) {
            const int fd = rawConnect(sName);
            char reply[8] = {};
            if (fd >= 0 && send(fd, "front\n", 6, MSG_NOSIGNAL) >= 0) {
                iResult = recv(fd, reply, sizeof reply, 0) > 0 ? 2 : 0;  // an answer, or none
            }
        }
        _exit(iResult);
    }
    int iStatus = -1;
    for (int i = 0; i < 600 && waitpid(pid, &iStatus, WNOHANG) == 0; ++i) QTest::qWait(20);
    ASSERT_TRUE(WIFEXITED(iStatus));
    EXPECT_EQ(WEXITSTATUS(iStatus), 0) << "1: could not connect; 2: answered";
    EXPECT_TRUE(wakes.empty());
}

}  // namespace
}  // namespace vln::ui
