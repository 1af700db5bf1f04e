// Output files appear whole or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "output/output_file.h"
#include "tool_runner.h"

namespace {

using zeltest::ScratchDirectory;

TEST(OutputFile, WritesANewFileWithTheUsualMode) {
    ScratchDirectory scratch;
    const std::string path = scratch.path + "/out.svg";
    // The mode of a new file depends on the process mask, so the test fixes it: 0666 with the bits
    // of 022 cleared gives the 0644 checked below. The old mask returns before the ASSERT, which
    // could leave the test early.
    const mode_t mask = umask(022);
    EXPECT_EQ(zel::cli::WriteFileAtomically(path, "content"), "");
    umask(mask);
    EXPECT_EQ(zeltest::ReadFile(path), "content");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    // Listing the whole directory also shows that no temporary file is left beside the result.
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"out.svg"});
}

TEST(OutputFile, ReplacesAnExistingFileWholeAndKeepsItsMode) {
    ScratchDirectory scratch;
    const std::string path = scratch.path + "/out.txt";
    // The old content is longer on purpose: writing "short" over it without cutting the rest would
    // leave "shorth longer first content".
    ASSERT_EQ(zel::cli::WriteFileAtomically(path, "a much longer first content"), "");
    // 0640 differs from the usual 0644, so a replacement that took a fresh mode would be noticed.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    EXPECT_EQ(zel::cli::WriteFileAtomically(path, "short"), "");
    EXPECT_EQ(zeltest::ReadFile(path), "short");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"out.txt"});
}

// The temporary file is made and filled before the rename fails: it must go again.
TEST(OutputFile, AFailedRenameLeavesNothingBehind) {
    ScratchDirectory scratch;
    const std::string path = scratch.path + "/taken";
    // A file cannot be renamed over a directory, even an empty one, which makes the last step fail
    // while the steps before it can succeed.
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    ASSERT_EQ(zeltest::ReadFile(path), "");
    const std::string error = zel::cli::WriteFileAtomically(path, "content");
    EXPECT_EQ(error, "cannot write '" + path + "': Is a directory");
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"taken"});
}

TEST(OutputFile, SaysWhichDirectoryCannotTakeTheFile) {
    ScratchDirectory scratch;
    const std::string path = scratch.path + "/missing/out.png";
    EXPECT_EQ(zel::cli::WriteFileAtomically(path, "content"), "cannot write '" + path + "': cannot create a file in '" +
                                                                  scratch.path +
                                                                  "/missing': No such file or directory");
    // Here the directory exists, so the refusal comes from the form of the name and not from a
    // failed system call.
    EXPECT_EQ(zel::cli::WriteFileAtomically(scratch.path + "/", "content"),
              "cannot write '" + scratch.path + "/': the name ends in '/', so it names a directory");
    EXPECT_TRUE(scratch.Entries().empty());
}

// A link names the file to write: that file is replaced, the link stays, and a link to a file
// not yet made makes it where the link points.
TEST(OutputFile, WritesTheFileALinkNamesAndKeepsTheLink) {
    ScratchDirectory scratch;
    const std::string target = scratch.path + "/target.svg";
    const std::string link = scratch.path + "/link.svg";
    ASSERT_EQ(zel::cli::WriteFileAtomically(target, "old"), "");
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    // The link text is relative, so it counts from the folder that holds the link, not from the
    // working directory of the test.
    ASSERT_EQ(symlink("target.svg", link.c_str()), 0);
    EXPECT_EQ(zel::cli::WriteFileAtomically(link, "new content"), "");
    struct stat info;
    // lstat looks at the link itself, where stat would follow it and report the target.
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(zeltest::ReadFile(target), "new content");
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const std::string dangling = scratch.path + "/dangling.png";
    ASSERT_EQ(symlink("made.png", dangling.c_str()), 0);
    EXPECT_EQ(zel::cli::WriteFileAtomically(dangling, "made"), "");
    EXPECT_EQ(zeltest::ReadFile(scratch.path + "/made.png"), "made");
    ASSERT_EQ(lstat(dangling.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // The comparison depends on order, so the names are listed alphabetically.
    EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"dangling.png", "link.svg", "made.png", "target.svg"}));
}

// A folder that takes no new file: read-only for a user, immutable for root, who passes over
// permissions. A file there that may be written is written in place.
TEST(OutputFile, WritesAWritableFileInAFolderThatTakesNoNewFile) {
    ScratchDirectory scratch;
    const std::string folder = scratch.path + "/closed";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/out.txt";
    // The file must exist before the folder closes. Its length matters too: an in-place write of
    // "new" that did not truncate would leave "newonger old content".
    ASSERT_EQ(zel::cli::WriteFileAtomically(path, "a longer old content"), "");
    const bool root = geteuid() == 0;
    const std::string close = root ? "chattr +i '" + folder + "' 2>/dev/null" : "chmod 555 '" + folder + "'";
    const std::string open = root ? "chattr -i '" + folder + "'" : "chmod 755 '" + folder + "'";
    if (std::system(close.c_str()) != 0) GTEST_SKIP() << "this file system cannot close a folder to root";
    // Both results are kept and the folder is opened again before they are checked, because
    // entries cannot be removed from a closed folder.
    const std::string written = zel::cli::WriteFileAtomically(path, "new");
    const std::string refused = zel::cli::WriteFileAtomically(folder + "/other.txt", "new");
    ASSERT_EQ(std::system(open.c_str()), 0);
    EXPECT_EQ(written, "");
    EXPECT_EQ(zeltest::ReadFile(path), "new");
    // Only the fixed part of the message is compared, since the system's reason differs: a
    // read-only folder gives a permission error, an immutable one "Operation not permitted".
    EXPECT_NE(refused.find("cannot create a file in '" + folder + "'"), std::string::npos) << refused;
    struct stat info;
    EXPECT_NE(stat((folder + "/other.txt").c_str(), &info), 0);
}

// Renaming a temporary file onto a device name would put a regular file in the device's place, so
// these paths have to be opened and written.
TEST(OutputFile, WritesDevicesDirectly) {
    EXPECT_EQ(zel::cli::WriteFileAtomically("/dev/null", "content"), "");
    // /dev/full opens normally and fails each write with ENOSPC, which tests that an error after
    // opening is reported.
    EXPECT_EQ(zel::cli::WriteFileAtomically("/dev/full", "content"),
              "cannot write '/dev/full': No space left on device");
}

}  // namespace
