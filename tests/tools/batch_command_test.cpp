// zelqr --batch as a user runs it: one file per line, read back by both readers.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "png_reading.h"
#include "readers/qr_readers.h"
#include "tool_runner.h"

namespace {

using zeltest::GreyImage;

// The text that both readers show for the PNG file at `path`.
void ExpectReadsAs(const std::string& path, const std::string& text) {
    // A failed ASSERT returns from this helper only, so the calling test still goes on to its next
    // file.
    GreyImage image;
    ASSERT_TRUE(zeltest::DecodePngGrey(zeltest::ReadFile(path), image)) << path;
    // The picture goes through two independent readers, so a symbol that just one of them
    // tolerates still fails the test.
    const zeltest::ReadBack zxing = zeltest::ReadWithZxing(image, {.text = true, .tryHarder = true});
    const zeltest::ReadBack zbar = zeltest::ReadWithZbar(image, {.text = true});
    // The symbol counts come first: a picture in which nothing was found is reported as such and
    // not as a wrong text.
    ASSERT_NE(zxing.symbolCount, 0) << path;
    ASSERT_NE(zbar.symbolCount, 0) << path;
    EXPECT_EQ(zxing.content, text) << path;
    EXPECT_EQ(zbar.content, text) << path;
}

TEST(Batch, WritesOneFilePerLineAndNamesEachLineThatFails) {
    zeltest::ScratchDirectory scratch;
    const std::string lines = "https://example.com/a\n\n日本語のラベル\r\n" + std::string(2000, 'x') + "\nLAST";
    const std::string list = scratch.path + "/lines.txt";
    // The lines reach the file through the standard input of cat, so the CR and the Japanese bytes
    // arrive unchanged by any shell quoting.
    ASSERT_TRUE(zeltest::RunProgram({"/bin/sh", "-c", "cat > " + list}, lines).status == 0);
    const zeltest::RunResult run = zeltest::RunZelqr({"--batch", list, "-l", "H", "-o", scratch.path + "/%03d.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "zelqr: line 2: the text is empty: there is nothing to encode\n"
              "zelqr: line 4: the text (2000 characters) is too long for level H: it fits no QR Code version, not even "
              "40; at level H at most its first 1273 characters fit (level M holds all of it: -l M)\n");
    EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"001.png", "003.png", "005.png", "lines.txt"}));
    ExpectReadsAs(scratch.path + "/001.png", "https://example.com/a");
    // The CR before the line feed belongs to the line break, so the symbol must not hold it.
    ExpectReadsAs(scratch.path + "/003.png", "日本語のラベル");
    ExpectReadsAs(scratch.path + "/005.png", "LAST");
}

TEST(Batch, ReadsStandardInputInAnyTypeAndReportsEachSymbol) {
    zeltest::ScratchDirectory scratch;
    // The pattern has no extension, so it is -t that has to make these files SVG.
    const zeltest::RunResult run =
        zeltest::RunZelqr({"--batch", "-", "--info", "-t", "SVG", "-o", scratch.path + "/label-%d"}, "ONE\nTWO\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // The mask is chosen automatically and may be any of the eight. regex_match has to match the
    // whole output, so an extra or missing line fails as well.
    EXPECT_TRUE(std::regex_match(run.out, std::regex("line 1: version 1, level L, mask [0-7], 21 x 21 modules\n"
                                                     "line 2: version 1, level L, mask [0-7], 21 x 21 modules\n")))
        << run.out;
    EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"label-1", "label-2"}));
    EXPECT_EQ(zeltest::ReadFile(scratch.path + "/label-2").substr(0, 5), "<?xml");
}

TEST(Batch, StopsWhenItsFilesCannotBeWritten) {
    zeltest::ScratchDirectory scratch;
    const std::string missing = scratch.path + "/no/such";
    const zeltest::RunResult run = zeltest::RunZelqr({"--batch", "-", "-o", missing + "/%d.png"}, "a\nb\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "zelqr: line 1: cannot write '" + missing + "/1.png': cannot create a file in '" + missing +
                           "': No such file or directory\n"
                           "zelqr: the batch stopped at line 1, whose file cannot be written\n");
    // Without a number field every line would go to the same file, so the command line itself is
    // refused, with status 2 instead of 3.
    const zeltest::RunResult noPattern = zeltest::RunZelqr({"--batch", "-", "-o", scratch.path + "/one.png"}, "a\n");
    EXPECT_EQ(noPattern.status, 2);
    EXPECT_NE(noPattern.err.find("--batch needs -o with a line-number field"), std::string::npos);
}

// The bar is drawn only on a terminal, here the pseudo-terminal of script(1), and ends its line.
TEST(Batch, ShowsProgressOnATerminalOnly) {
    zeltest::ScratchDirectory scratch;
    std::string lines;
    for (int i = 1; i <= 300; ++i) lines += "ITEM " + std::to_string(i) + "\n";
    const std::string list = scratch.path + "/lines.txt";
    ASSERT_TRUE(zeltest::RunProgram({"/bin/sh", "-c", "cat > " + list}, lines).status == 0);
    const std::string command =
        std::string(zeltest::ZelqrPath()) + " --batch " + list + " -o " + scratch.path + "/%03d.pbm";
    // script gives the command a terminal; with -e it returns the command's own exit status, which
    // the next check depends on.
    const zeltest::RunResult terminal = zeltest::RunProgram({"/usr/bin/script", "-qec", command, "/dev/null"});
    EXPECT_EQ(terminal.status, 0) << terminal.out;
    // The carriage return in front redraws the bar in place. The terminal turns the closing line
    // feed into CR LF, which shows that the finished bar ends its line.
    EXPECT_NE(terminal.out.find("\rzelqr: [##############################] 300/300 lines\r\n"), std::string::npos)
        << terminal.out;
    // The same names are written over again, so the count of entries below stays at 300 pictures
    // and the list.
    const zeltest::RunResult piped = zeltest::RunZelqr({"--batch", list, "-o", scratch.path + "/%03d.pbm"});
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(scratch.Entries().size(), 301u);
}

}  // namespace

// -j N: worker processes make the same files, byte for byte, and the same messages and status
// as one process, more workers than lines too; each worker stops at a file it cannot write.
TEST(Batch, WorkersWriteWhatOneProcessWrites) {
    zeltest::ScratchDirectory scratch;
    std::string lines;
    for (int i = 1; i <= 23; ++i) lines += (i == 7 ? std::string() : "https://example.com/" + std::to_string(i)) + "\n";
    for (const std::string jobs : {"1", "4", "30"}) {
        // Each worker count gets its own folder, so that the three sets can be compared
        // afterwards.
        const std::string folder = scratch.path + "/j" + jobs;
        ASSERT_EQ(zeltest::RunProgram({"/bin/mkdir", folder}).status, 0);
        const zeltest::RunResult run =
            zeltest::RunZelqr({"--batch", "-", "-j", jobs, "-o", folder + "/%02d.png"}, lines);
        EXPECT_EQ(run.status, 1) << jobs;
        // The message has to appear exactly once, however many workers share the lines.
        EXPECT_EQ(run.err, "zelqr: line 7: the text is empty: there is nothing to encode\n") << jobs;
    }
    for (int i = 1; i <= 23; ++i) {
        const std::string name = (i < 10 ? "/0" : "/") + std::to_string(i) + ".png";
        const std::string single = zeltest::ReadFile(scratch.path + "/j1" + name);
        EXPECT_EQ(single.empty(), i == 7) << name;
        EXPECT_EQ(zeltest::ReadFile(scratch.path + "/j4" + name), single) << name;
        EXPECT_EQ(zeltest::ReadFile(scratch.path + "/j30" + name), single) << name;
    }
    // Equal bytes would not show that a file holds the text of its own line, so one of them is
    // read back.
    ExpectReadsAs(scratch.path + "/j4/23.png", "https://example.com/23");

    const std::string missing = scratch.path + "/no/such";
    const zeltest::RunResult stopped =
        zeltest::RunZelqr({"--batch", "-", "-j", "2", "-o", missing + "/%d.png"}, "a\nb\nc\nd\n");
    EXPECT_EQ(stopped.status, 3);
    for (const char* line : {"1", "2"})
        EXPECT_NE(stopped.err.find("zelqr: the batch stopped at line " + std::string(line) +
                                   ", whose file cannot be written"),
                  std::string::npos)
            << stopped.err;
    EXPECT_EQ(stopped.err.find("line 3"), std::string::npos) << stopped.err;
}
