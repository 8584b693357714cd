#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QTest>

#include "EnvSet.h"
#include "SingleInstance.h"
#include "TempDir.h"

namespace vln::ui {
namespace {

struct SingleInstance : ::testing::Test {
    test::TempDir runtime;
    test::EnvSet env{"XDG_RUNTIME_DIR", runtime.str()};
    test::TempDir home;  // the program folder
    int iWakes = 0;
};

TEST_F(SingleInstance, TheSocketIsNamedAfterTheFolderInTheUsersRuntimeFolder) {
    EXPECT_EQ(instanceSocketName("u1-d2-i3"), QString::fromStdString(runtime.str() + "/vorlane-u1-d2-i3"));
    test::EnvSet none("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(instanceSocketName("u1-d2-i3"), "vorlane-u1-d2-i3");
}

TEST_F(SingleInstance, ASecondStartWakesTheHolderAndEnds) {
    FolderLock first(home.str());
    ASSERT_EQ(first.state(), FolderLock::State::Held);
    // A socket left behind by a holder that was killed does not stand in the way.
    runtime.write("vorlane-" + first.key(), "stale");
    InstanceServer server(instanceSocketName(first.key()));
    ASSERT_TRUE(server.isListening());
    server.onWake = [this] { ++iWakes; };

    std::unique_ptr<FolderLock> pLock;
    EXPECT_EQ(claimOrWake(home.str(), pLock, 2000), StartClaim::Woken);
    EXPECT_EQ(iWakes, 1);
    EXPECT_EQ(pLock, nullptr) << "the second start holds nothing";
    EXPECT_EQ(claimOrWake(home.withSlash(), pLock, 2000), StartClaim::Woken) << "another spelling of the folder";
    EXPECT_EQ(iWakes, 2);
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
    {
        FolderLock first(home.str());
        InstanceServer server(instanceSocketName(first.key()));
    }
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
    server.onWake = [this] { ++iWakes; };
    QLocalSocket other;
    other.connectToServer(sName);
    ASSERT_TRUE(other.waitForConnected(1000));
    other.write("something else\n");
    other.flush();
    QTRY_COMPARE(other.state(), QLocalSocket::UnconnectedState);
    EXPECT_EQ(iWakes, 0);
    EXPECT_TRUE(wakeRunningInstance(sName, 2000));
    EXPECT_EQ(iWakes, 1);
    EXPECT_FALSE(wakeRunningInstance(QString::fromStdString(runtime.str() + "/nobody"), 2000));
}

}  // namespace
}  // namespace vln::ui
