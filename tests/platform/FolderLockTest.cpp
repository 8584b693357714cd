/*
 * Claims temporary folders through FolderLock objects and checks the state and key each ends up
 * with. A second claim on a held folder must report HeldElsewhere yet carry the same key, however
 * the path is spelled. The claim lasts as long as its object, so the order in which locks are made
 * and destroyed decides the expected states.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "FolderLock.h"
#include "TempDir.h"

namespace vln::test {
namespace {

namespace fs = std::filesystem;
using State = FolderLock::State;

TEST(FolderLockTest, OneHolderPerFolderWhateverItsSpelling) {
    TempDir dir;
    TempDir other;
    fs::create_directories(dir.path() / "sub");
    auto first = std::make_unique<FolderLock>(dir.str());
    ASSERT_EQ(first->state(), State::Held);
    EXPECT_FALSE(first->key().empty());
    EXPECT_EQ(first->key().find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-"),
              std::string::npos)
        << first->key();

    for (const std::string& sSpelling :
         {dir.str(), dir.withSlash(), (dir.path() / "sub" / "..").string(), dir.withSlash() + "sub/.."}) {
        SCOPED_TRACE(sSpelling);
        FolderLock second(sSpelling);
        EXPECT_EQ(second.state(), State::HeldElsewhere);
        EXPECT_EQ(second.key(), first->key());
    }

    FolderLock elsewhere(other.str());
    EXPECT_EQ(elsewhere.state(), State::Held) << "another folder has a claim of its own";
    EXPECT_NE(elsewhere.key(), first->key());

    // The first lock sits in a unique_ptr so that it can be destroyed here, before the scope ends.
    first.reset();
    FolderLock again(dir.str());
    EXPECT_EQ(again.state(), State::Held) << "a claim given up can be made again";
}

TEST(FolderLockTest, NoFolderNoClaim) {
    TempDir dir;
    dir.write("file", "x");
    // A plain file is refused just like a missing path.
    for (const fs::path& p : {dir.path() / "missing", dir.path() / "file"}) {
        SCOPED_TRACE(p.string());
        FolderLock lock(p.string());
        EXPECT_EQ(lock.state(), State::Unavailable);
        EXPECT_EQ(lock.key(), "");
    }
}

}  // namespace
}  // namespace vln::test
