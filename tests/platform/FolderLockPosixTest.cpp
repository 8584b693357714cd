// The claim ends with its process, a program started by the holder never
// inherits it, and no other user can hold it or stand in its way.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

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

mode_t modeOf(const std::filesystem::path& p) {
    struct stat st {};
    return lstat(p.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(FolderLockPosixTest, TheClaimIsAPrivateFileOfTheUsersInTheFolder) {
    TempDir dir;
    const std::filesystem::path claim = dir.path() / kClaimFileName;
    {
        FolderLock lock(dir.str());
        ASSERT_EQ(lock.state(), State::Held);
        EXPECT_EQ(modeOf(claim), S_IFREG | 0600);
    }
    // One that others may read is made private again.
    ASSERT_EQ(chmod(claim.c_str(), 0644), 0);
    FolderLock lock(dir.str());
    EXPECT_EQ(lock.state(), State::Held);
    EXPECT_EQ(modeOf(claim), S_IFREG | 0600);
}

// Whatever stands in the claim file's place and is not the user's own file
// is refused, never followed or written.
TEST(FolderLockPosixTest, WhatIsNotTheUsersOwnFileIsRefused) {
    struct Case {
        const char* szWhat;
        void (*plant)(const std::filesystem::path& claim, const std::filesystem::path& elsewhere);
    } cases[] = {
        {"a link to a file", [](const auto& c, const auto& e) { std::filesystem::create_symlink(e, c); }},
        {"a link to nothing",
         [](const auto& c, const auto& e) { std::filesystem::create_symlink(e.parent_path() / "none", c); }},
        {"a FIFO", [](const auto& c, const auto&) { mkfifo(c.c_str(), 0600); }},
        {"a folder", [](const auto& c, const auto&) { std::filesystem::create_directory(c); }},
        {"another user's file",
         [](const auto& c, const auto&) {
             std::ofstream(c).close();
             (void)!chown(c.c_str(), 65534, 65534);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        if (std::string(c.szWhat) == "another user's file" && geteuid() != 0) continue;  // only root can give one
        TempDir dir;
        TempDir other;
        const std::filesystem::path elsewhere = other.write("file", "keep");
        c.plant(dir.path() / kClaimFileName, elsewhere);
        FolderLock lock(dir.str());
        EXPECT_EQ(lock.state(), State::Refused);
        EXPECT_EQ(TempDir::read(elsewhere), "keep");
        EXPECT_FALSE(std::filesystem::exists(other.path() / "none"));
    }
}

// Another user who may enter the folder locks it, or tries the claim file:
// the claim stays the user's to take.
TEST(FolderLockPosixTest, AnotherUserCannotHoldTheClaim) {
    if (geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        char c = 'n';
        if (setgid(65534) == 0 && setuid(65534) == 0) {
            c = 'u';
            const int iDir = open(dir.str().c_str(), O_RDONLY | O_DIRECTORY);
            if (iDir >= 0 && flock(iDir, LOCK_EX | LOCK_NB) == 0) c = 'd';
            const std::string sClaim = (dir.path() / kClaimFileName).string();
            const int iClaim = open(sClaim.c_str(), O_RDONLY | O_CREAT, 0644);
            if (iClaim >= 0 && flock(iClaim, LOCK_EX | LOCK_NB) == 0) c = 'c';
        }
        (void)!write(fds[1], &c, 1);
        pause();  // holds what it got until killed
        _exit(0);
    }
    close(fds[1]);
    char c = 0;
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    close(fds[0]);
    EXPECT_NE(c, 'n') << "the other user could not be taken on";
    EXPECT_NE(c, 'c') << "the other user made the claim file";
    EXPECT_EQ(FolderLock(dir.str()).state(), State::Held);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace
}  // namespace vln::test
