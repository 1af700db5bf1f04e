// Output files appear whole or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "output_file.h"
#include "tool_runner.h"

namespace {

using zeltest::ScratchDirectory;

TEST(OutputFile, WritesANewFileWithTheUsualMode) {
    ScratchDirectory scratch;
    const std::string path = scratch.path + "/out.svg";
    const mode_t mask = umask(022);
    EXPECT_EQ(zel::cli::WriteFileAtomically(path, "content"), "");
    umask(mask);
    EXPECT_EQ(zeltest::ReadFile(path), "content");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"out.svg"});
}

TEST(OutputFile, ReplacesAnExistingFileWholeAndKeepsItsMode) {
    ScratchDirectory scratch;
    const std::string path = scratch.path + "/out.txt";
    ASSERT_EQ(zel::cli::WriteFileAtomically(path, "a much longer first content"), "");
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
    EXPECT_EQ(zel::cli::WriteFileAtomically(scratch.path + "/", "content"),
              "cannot write '" + scratch.path + "/': the name ends in '/', so it names a directory");
    EXPECT_TRUE(scratch.Entries().empty());
}

TEST(OutputFile, WritesDevicesDirectly) {
    EXPECT_EQ(zel::cli::WriteFileAtomically("/dev/null", "content"), "");
    EXPECT_EQ(zel::cli::WriteFileAtomically("/dev/full", "content"),
              "cannot write '/dev/full': No space left on device");
}

}  // namespace
