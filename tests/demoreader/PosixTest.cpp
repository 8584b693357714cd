// Checks that need the host hook's flags or POSIX file tricks.
#include "MessagesHook.h"
#include "ZerlindTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using vln::demowriter::DemoWriter;
using vln::test::TempDir;
using zt::msg;

// Compared with the whole flags value, so a further flag added to a message would fail the test.
constexpr unsigned kWarning = 0x30;
constexpr unsigned kInformation = 0x40;

TEST(ZerlindPosix, FailuresWarnAndEndsInform) {
    TempDir dir;
    DemoWriter w;
    w.lines({"PKG=a"}).oversizeFrame(600);
    zt::save(dir, "a.dem", w);
    const std::string folder = zt::folderOf(dir);
    zt::Entry e;

    // Each of the four provoked ends gives exactly one message: a missing demo, a frame of 600
    // bytes, an output that cannot be created and a finished dump. Opening a.dem gives none.
    zt::Messages m;
    FindFirstPack("none.dem", folder.c_str(), e.get());
    FindClosePack();
    FindFirstPack("a.dem", folder.c_str(), e.get());
    FindNextPack(e.get());  // too large
    FindClosePack();
    std::filesystem::create_directories(dir.path() / "b.dempacks.txt");
    zt::save(dir, "b.dem", DemoWriter{});
    kv_GetFileInfo("b.dem", folder.c_str());  // cannot create
    std::filesystem::remove(dir.path() / "b.dempacks.txt");
    kv_GetFileInfo("b.dem", folder.c_str());  // FINE...
    // Only stops the capture. The flags stay readable until the next Messages object clears them.
    m.take();
    const std::vector<unsigned> want{kWarning, kInformation, kWarning, kInformation};
    EXPECT_EQ(zt::messageTypes(), want);
}

// The count includes the descriptor that the iteration itself holds open, so only the difference
// between two counts means anything.
int openFiles() {
    int n = 0;
    for ([[maybe_unused]] const auto& d : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST(ZerlindPosix, NoFileIsLeftOpen) {
    TempDir dir;
    DemoWriter w;
    w.lines({"PKG=a", "PKG=b"});
    zt::save(dir, "a.dem", w);
    const std::string folder = zt::folderOf(dir);
    zt::Messages m;
    zt::Entry e;
    const int before = openFiles();
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(FindFirstPack("a.dem", folder.c_str(), e.get()), ZERLIND_ENTRY);  // never closed in between
    // Five starts leave one file open, so each new start must close the one before it.
    EXPECT_EQ(openFiles(), before + 1);
    FindClosePack();
    EXPECT_EQ(openFiles(), before);
    EXPECT_EQ(kv_GetFileInfo("a.dem", folder.c_str()), ZERLIND_DONE);
    std::filesystem::create_directories(dir.path() / "x.dempacks.txt");
    zt::save(dir, "x.dem", w);
    // Here the demo is already open when creating the output fails, so the error path has to close
    // it.
    EXPECT_EQ(kv_GetFileInfo("x.dem", folder.c_str()), ZERLIND_FILE_ERROR);
    EXPECT_EQ(openFiles(), before);
}

TEST(ZerlindPosix, AFailedWriteIsNoSuccess) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TempDir dir;
    DemoWriter w;
    // Each line gives 115 bytes of dump, about 230,000 in all.
    std::vector<std::string> lines(2000, "USES GUID=0123456789ABCDEF PKG=Something FLAGS=1 SIZE=100");
    w.lines(lines);
    zt::save(dir, "a.dem", w);
    // Opening /dev/full succeeds but writing to it fails as on a full disk, so the error arises
    // only after the output was created.
    std::filesystem::create_symlink("/dev/full", dir.path() / "a.dempacks.txt");
    zt::Messages m;
    EXPECT_EQ(kv_GetFileInfo("a.dem", zt::folderOf(dir).c_str()), ZERLIND_FILE_ERROR);
    EXPECT_EQ(m.take(), msg("Unable to write output file.\n\nFullPath: " + zt::folderOf(dir) + "a.dempacks.txt"));
    // The status of the link itself is asked for: after a failed write, the incomplete output must
    // be gone from the folder.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.path() / "a.dempacks.txt")));
}

}  // namespace
