/*
 * Writes a target file through fileWriteReplacing and checks the step and error it reports, the
 * bytes left behind and that no temporary file stays in the folder. The content comes from a fill
 * callback, which receives a put function and may fail halfway. An existing target must survive
 * both a refused replacement and an abandoned fill.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SafeWrite.h"
#include "TempDir.h"

namespace vln {
namespace {

namespace fs = std::filesystem;

// A fill that hands the text over in two pieces, or gives up after the first.
auto pieces(const std::string& s, bool bGiveUp = false) {
    // The text is captured by copy so that the callback does not depend on the argument's
    // lifetime. "new bytes" has nine bytes, so the pieces are "new " and "bytes"; giving up after
    // the first shows whether a partial text could reach the target.
    return [s, bGiveUp](const ChunkPut& put, std::error_code& ec) {
        const std::size_t half = s.size() / 2;
        if (!put(s.data(), half)) return false;
        if (bGiveUp) {
            ec = std::make_error_code(std::errc::illegal_byte_sequence);
            return false;
        }
        return put(s.data() + half, s.size() - half);
    };
}

TEST(SafeWriteTest, WritesNewOrReplacesOnlyWhenAsked) {
    struct Case {
        const char* szName;
        bool bExists;
        bool bReplace;
        bool bGiveUp;
        CopyStep eStep;
        const char* szAfter;  // the target's bytes afterwards; nullptr: none
    };
    const Case cases[] = {
        {"new file", false, false, false, CopyStep::None, "new bytes"},
        {"new file, replacing allowed", false, true, false, CopyStep::None, "new bytes"},
        {"existing file kept", true, false, false, CopyStep::Replace, "old"},
        {"existing file replaced", true, true, false, CopyStep::None, "new bytes"},
        {"given up: nothing new", false, false, true, CopyStep::ReadSource, nullptr},
        {"given up: the old file stays", true, true, true, CopyStep::ReadSource, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        test::TempDir dir;
        const fs::path dst = dir.path() / "DM-Foo.ut2";
        if (c.bExists) dir.write("DM-Foo.ut2", "old");
        // The second pass starts from what the first left behind. With replacing allowed it
        // overwrites the file just written, so even the "new file" case then covers a replacement.
        for (bool bFlush : {false, true}) {
            const CopyError err = fileWriteReplacing(dst, bFlush, c.bReplace, pieces("new bytes", c.bGiveUp));
            EXPECT_EQ(err.eStep, c.eStep);
            if (c.eStep == CopyStep::Replace) {
                EXPECT_EQ(err.ec, std::errc::file_exists);
            }
            if (c.eStep == CopyStep::ReadSource) {
                EXPECT_EQ(err.ec, std::errc::illegal_byte_sequence);
            }
            if (c.szAfter) {
                EXPECT_EQ(test::TempDir::read(dst), c.szAfter);
            } else {
                EXPECT_FALSE(fs::exists(dst));
            }
            // Only the target, never a temporary file, is left.
            EXPECT_EQ(test::TempDir::names(dir.path()).size(), c.szAfter ? 1u : 0u);
            // Without this the second pass would find the file from the first and stop at Replace,
            // although the case expects a new file.
            if (!c.bReplace && !c.bExists) fs::remove(dst);
        }
    }
}

#ifndef _WIN32
// The link itself counts as an existing target, so the first call is refused. The second puts a
// regular file in the link's place; opening the path for writing would have followed the link and
// overwritten outside.txt.
TEST(SafeWriteTest, NeverWritesThroughALink) {
    test::TempDir dir;
    const fs::path outside = dir.write("outside.txt", "keep me");
    fs::create_directory(dir.path() / "Maps");
    const fs::path dst = dir.path() / "Maps" / "DM-Foo.ut2";
    fs::create_symlink(outside, dst);
    EXPECT_EQ(fileWriteReplacing(dst, true, false, pieces("new bytes")).eStep, CopyStep::Replace);
    EXPECT_FALSE(fileWriteReplacing(dst, true, true, pieces("new bytes")));
    EXPECT_EQ(test::TempDir::read(outside), "keep me");
    EXPECT_FALSE(fs::is_symlink(dst));
    EXPECT_EQ(test::TempDir::read(dst), "new bytes");
}
#endif

}  // namespace
}  // namespace vln
