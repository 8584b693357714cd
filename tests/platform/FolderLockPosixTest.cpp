// The claim ends with its process, and a program started by the holder never
// inherits it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FolderLock.h"
#include "TempDir.h"

namespace vln::test {
namespace {

using State = FolderLock::State;

TEST(FolderLockPosixTest, AKilledHolderLeavesNothingBehind) {
    TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        FolderLock lock(dir.str());
        const char c = lock.state() == State::Held ? 'y' : 'n';
        (void)!write(fds[1], &c, 1);
        pause();  // until killed
        _exit(0);
    }
    close(fds[1]);
    char c = 0;
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    close(fds[0]);
    EXPECT_EQ(c, 'y');
    EXPECT_EQ(FolderLock(dir.str()).state(), State::HeldElsewhere) << "held by the other process";

    kill(pid, SIGKILL);
    int iStatus = 0;
    waitpid(pid, &iStatus, 0);
    EXPECT_EQ(FolderLock(dir.str()).state(), State::Held);
}

TEST(FolderLockPosixTest, AProgramStartedByTheHolderDoesNotKeepTheClaim) {
    TempDir dir;
    auto lock = std::make_unique<FolderLock>(dir.str());
    ASSERT_EQ(lock->state(), State::Held);
    // A program that outlives the holder, as a game started from the window.
    // The pipe closes when the program has replaced the forked copy.
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char c;
    EXPECT_EQ(read(fds[0], &c, 1), 0);
    close(fds[0]);
    lock.reset();
    EXPECT_EQ(FolderLock(dir.str()).state(), State::Held);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace
}  // namespace vln::test
