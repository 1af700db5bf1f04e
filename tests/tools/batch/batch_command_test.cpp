// zelqr --batch as a user runs it: one file per line, read back by both readers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "output/output_file.h"
#include "png_reading.h"
#include "readers/qr_readers.h"
#include "tool_runner.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZELQR_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELQR_TEST_ASAN 1
#endif
#endif

namespace {

using zel::test::GreyImage;

// The text that both readers show for the PNG file at `path`.
void ExpectReadsAs(const std::string& path, const std::string& text) {
    GreyImage image;
    ASSERT_TRUE(zel::test::DecodePngGrey(zel::test::ReadFile(path), image)) << path;
    const zel::test::ReadBack zxing = zel::test::ReadWithZxing(image, {.text = true, .tryHarder = true});
    const zel::test::ReadBack zbar = zel::test::ReadWithZbar(image, {.text = true});
    ASSERT_NE(zxing.symbolCount, 0) << path;
    ASSERT_NE(zbar.symbolCount, 0) << path;
    EXPECT_EQ(zxing.content, text) << path;
    EXPECT_EQ(zbar.content, text) << path;
}

TEST(Batch, WritesOneFilePerLineAndNamesEachLineThatFails) {
    zel::test::ScratchDirectory scratch;
    const std::string lines = "https://example.com/a\n\n日本語のラベル\r\n" + std::string(2000, 'x') + "\nLAST";
    const std::string list = scratch.path + "/lines.txt";
    ASSERT_TRUE(zel::test::RunProgram({"/bin/sh", "-c", "cat > " + list}, lines).status == 0);
    const zel::test::RunResult run =
        zel::test::RunZelqr({"--batch", list, "-l", "H", "-o", scratch.path + "/%03d.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "zelqr: line 2: the text is empty: there is nothing to encode\n"
              "zelqr: line 4: the text (2000 characters) is too long for level H: it fits no QR Code version, not even "
              "40; at level H at most its first 1273 characters fit (level M holds all of it: -l M)\n"
              "zelqr: 3 of 5 lines written; 2 failed (lines 2 and 4)\n");
    EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"001.png", "003.png", "005.png", "lines.txt"}));
    ExpectReadsAs(scratch.path + "/001.png", "https://example.com/a");
    ExpectReadsAs(scratch.path + "/003.png", "日本語のラベル");
    ExpectReadsAs(scratch.path + "/005.png", "LAST");
}

TEST(Batch, ReadsStandardInputInAnyTypeAndReportsEachSymbol) {
    zel::test::ScratchDirectory scratch;
    const zel::test::RunResult run =
        zel::test::RunZelqr({"--batch", "-", "--info", "-t", "SVG", "-o", scratch.path + "/label-%d"}, "ONE\nTWO\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::regex_match(run.out, std::regex("line 1: version 1, level L, mask [0-7], 21 x 21 modules\n"
                                                     "line 2: version 1, level L, mask [0-7], 21 x 21 modules\n")))
        << run.out;
    EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"label-1", "label-2"}));
    EXPECT_EQ(zel::test::ReadFile(scratch.path + "/label-2").substr(0, 5), "<?xml");
}

TEST(Batch, StopsWhenItsFilesCannotBeWritten) {
    zel::test::ScratchDirectory scratch;
    const std::string file = scratch.path + "/file";
    ASSERT_EQ(zel::test::RunProgram({"/usr/bin/touch", file}).status, 0);
    const zel::test::RunResult run = zel::test::RunZelqr({"--batch", "-", "-o", file + "/sub/%d.png"}, "a\nb\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "zelqr: line 1: cannot write '" + file + "/sub/1.png': cannot make the folder '" + file +
                           "/sub': Not a directory\n"
                           "zelqr: the batch stopped at line 1, whose file cannot be written\n"
                           "zelqr: 0 of 1 line written up to the stop; 1 failed (line 1)\n");
    const zel::test::RunResult noPattern =
        zel::test::RunZelqr({"--batch", "-", "-o", scratch.path + "/one.png"}, "a\n");
    EXPECT_EQ(noPattern.status, 2);
    EXPECT_NE(noPattern.err.find("--batch needs -o with a line-number field"), std::string::npos);
}

// The folders of the pattern are made as they are needed, and an editor's final empty line is
// no line; an empty line before it still is.
TEST(Batch, MakesThePatternsFoldersAndTakesAnEmptyLastLineAsNone) {
    zel::test::ScratchDirectory scratch;
    const zel::test::RunResult run =
        zel::test::RunZelqr({"--batch", "-", "-o", scratch.path + "/labels/%d/qr.svg"}, "ONE\n\nTHREE\n\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "zelqr: line 2: the text is empty: there is nothing to encode\n"
              "zelqr: 2 of 3 lines written; 1 failed (line 2)\n");
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"labels"});
    EXPECT_EQ(zel::test::ReadFile(scratch.path + "/labels/3/qr.svg").substr(0, 5), "<?xml");
    // Doubled slashes and a step back up name the same folders, made once each.
    const zel::test::RunResult odd =
        zel::test::RunZelqr({"--batch", "-", "-o", scratch.path + "/odd//deep/../deep/%d.svg"}, "A\nB\n");
    EXPECT_EQ(odd.status, 0) << odd.err;
    EXPECT_EQ(zel::test::ReadFile(scratch.path + "/odd/deep/2.svg").substr(0, 5), "<?xml");
    for (const std::string input : {"A\n\n", "A\r\n\r\n", "A\n\n\r\n\n"}) {
        zel::test::ScratchDirectory out;
        const zel::test::RunResult last = zel::test::RunZelqr({"--batch", "-", "-o", out.path + "/%d.svg"}, input);
        const bool trailingOnly = input.find("\n\n\r") == std::string::npos;
        EXPECT_EQ(last.status, trailingOnly ? 0 : 1) << input << last.err;
        EXPECT_EQ(last.err, trailingOnly ? ""
                                         : "zelqr: line 2: the text is empty: there is nothing to encode\n"
                                           "zelqr: line 3: the text is empty: there is nothing to encode\n"
                                           "zelqr: 1 of 3 lines written; 2 failed (lines 2 and 3)\n");
    }
}

TEST(Batch, NamesFilesFromTheLineAndRefusesNamesOutsideTheFolder) {
    zel::test::ScratchDirectory scratch;
    const std::string lines =
        "front\tFRONT TEXT\n"
        "../up\tX\n"
        ".hidden\tX\n"
        "no tab\n"
        "日本\t日本語のラベル\n" +
        std::string(201, 'n') + "\tX\n";
    const zel::test::RunResult run = zel::test::RunZelqr({"--batch", "-", "-o", scratch.path + "/out/%s.png"}, lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "zelqr: line 2: the name '../up' has a '/' or '\\': a name is one file name, in the pattern's folder\n"
              "zelqr: line 3: the name '.hidden' starts with '.'\n"
              "zelqr: line 4: the line has no tab: with %s in -o, each line is NAME, a tab, and the text\n"
              "zelqr: line 6: the name has 201 bytes; a name has at most 200\n"
              "zelqr: 2 of 6 lines written; 4 failed (lines 2, 3, 4 and 6)\n");
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"out"});
    ExpectReadsAs(scratch.path + "/out/front.png", "FRONT TEXT");
    ExpectReadsAs(scratch.path + "/out/日本.png", "日本語のラベル");
    EXPECT_EQ(zel::test::RunZelqr({"--batch", "-", "-o", scratch.path + "/%s-%d.png"}, "").status, 2);
}

// A batch whose pattern names its own input file stops there rather than replace it, through a
// link too, and whether the file is named or comes in as standard input.
TEST(Batch, RefusesToWriteOverItsOwnInput) {
    zel::test::ScratchDirectory scratch;
    const std::string input = scratch.path + "/1";
    ASSERT_EQ(zel::test::RunProgram(
                  {"/bin/sh", "-c", "printf 'x\\ny\\n' > " + input + " && ln -s 1 " + scratch.path + "/link-1"})
                  .status,
              0);
    const std::string commands[] = {
        "zelqr --batch 1 -o '%d' -t svg",
        "zelqr --batch - -o '%d' -t svg < 1",
        "zelqr --batch 1 -o 'link-%d' -t svg",
    };
    for (const std::string& command : commands) {
        const zel::test::RunResult run = zel::test::RunProgram(
            {"/bin/sh", "-c",
             "cd " + scratch.path + " && PATH=" +
                 std::string(zel::test::ZelqrPath()).substr(0, std::string(zel::test::ZelqrPath()).rfind('/')) +
                 ":$PATH " + command});
        EXPECT_EQ(run.status, 3) << command;
        EXPECT_NE(run.err.find(": it is the batch's own input file\nzelqr: the batch stopped at line 1,"),
                  std::string::npos)
            << command << "\n"
            << run.err;
        EXPECT_EQ(zel::test::ReadFile(input), "x\ny\n") << command;
    }
}

// The lines are read one at a time: 300 MB in one line, of NUL bytes or of letters, under a
// limit of 200 MB of address space, is an error for that line and the batch goes on.
TEST(Batch, ReadsAnInputOfAnySizeInBoundedMemory) {
#ifdef ZELQR_TEST_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit of this test";
#endif
    const std::string tooLong =
        "zelqr: line 1: the line has more than 1048576 bytes; no QR Code symbol holds even 8000\n";
    const struct {
        std::string source;
        std::vector<std::string> files;
        std::string tally;
    } cases[] = {
        {"head -c 300000000 /dev/zero", {}, "zelqr: 0 of 1 line written; 1 failed (line 1)\n"},
        {"yes | tr -d '\\n' | head -c 300000000; printf '\\nLAST\\n'",
         {"2.svg"},
         "zelqr: 1 of 2 lines written; 1 failed (line 1)\n"},
    };
    for (const auto& [source, files, tally] : cases) {
        const zel::test::ScratchDirectory out;
        const zel::test::RunResult run =
            zel::test::RunProgram({"/bin/sh", "-c",
                                   "ulimit -v 200000 && { " + source + "; } | " + zel::test::ZelqrPath() +
                                       " --batch - -o " + out.path + "/%d.svg"});
        EXPECT_EQ(run.status, 1) << source;
        EXPECT_EQ(run.err, tooLong + tally) << source;
        EXPECT_EQ(out.Entries(), files) << source;
    }
}

// Each line of a pipe is taken as it comes: the producer sends its second line only once the
// first line's file is there, and gives up after ten seconds.
TEST(Batch, TakesEachLineOfAPipeAsItComes) {
    zel::test::ScratchDirectory scratch;
    const std::string first = scratch.path + "/1.svg";
    const std::string producer = "echo ONE; i=0; while [ ! -e " + first +
                                 " ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done; if [ -e " + first +
                                 " ]; then echo TWO; fi";
    const zel::test::RunResult run = zel::test::RunProgram(
        {"/bin/sh", "-c",
         "{ " + producer + "; } | " + zel::test::ZelqrPath() + " --batch - -o " + scratch.path + "/%d.svg"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"1.svg", "2.svg"}));
}

// The bar is drawn only on a terminal, here the pseudo-terminal of script(1), and at the end gives
// way to the count of lines written.
TEST(Batch, ShowsProgressOnATerminalOnly) {
    zel::test::ScratchDirectory scratch;
    std::string lines;
    for (int i = 1; i <= 300; ++i) lines += "ITEM " + std::to_string(i) + "\n";
    const std::string list = scratch.path + "/lines.txt";
    ASSERT_TRUE(zel::test::RunProgram({"/bin/sh", "-c", "cat > " + list}, lines).status == 0);
    const std::string command =
        std::string(zel::test::ZelqrPath()) + " --batch " + list + " -o " + scratch.path + "/%03d.pbm";
    const zel::test::RunResult terminal = zel::test::RunProgram({"/usr/bin/script", "-qec", command, "/dev/null"});
    EXPECT_EQ(terminal.status, 0) << terminal.out;
    const std::string cleared = "\r" + std::string(70, ' ') + "\r";
    EXPECT_NE(terminal.out.find("\rzelqr: [##############################] 300/300 lines" + cleared +
                                "zelqr: 300 of 300 lines written\r\n"),
              std::string::npos)
        << terminal.out;
    const zel::test::RunResult piped = zel::test::RunZelqr({"--batch", list, "-o", scratch.path + "/%03d.pbm"});
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(scratch.Entries().size(), 301u);
    // From a pipe the total is not known beforehand: the bar is a count.
    const zel::test::RunResult count = zel::test::RunProgram(
        {"/usr/bin/script", "-qec",
         "cat " + list + " | " + zel::test::ZelqrPath() + " --batch - -o " + scratch.path + "/%03d.pbm", "/dev/null"});
    EXPECT_EQ(count.status, 0) << count.out;
    EXPECT_NE(count.out.find("\rzelqr: 200 lines\rzelqr: 300 lines" + cleared + "zelqr: 300 of 300 lines written\r\n"),
              std::string::npos)
        << count.out;
}

}  // namespace

// -j N: worker processes make the same files, byte for byte, and the same messages and status
// as one process, more workers than lines too; each worker stops at a file it cannot write.
TEST(Batch, WorkersWriteWhatOneProcessWrites) {
    zel::test::ScratchDirectory scratch;
    std::string lines;
    for (int i = 1; i <= 23; ++i) lines += (i == 7 ? std::string() : "https://example.com/" + std::to_string(i)) + "\n";
    const std::string input = scratch.path + "/lines.txt";
    std::ofstream(input) << lines;
    for (const std::string jobs : {"1", "4", "30"}) {
        const std::string folder = scratch.path + "/j" + jobs;
        ASSERT_EQ(zel::test::RunProgram({"/bin/mkdir", folder}).status, 0);
        const zel::test::RunResult run =
            zel::test::RunZelqr({"--batch", input, "-j", jobs, "-o", folder + "/%02d.png"});
        EXPECT_EQ(run.status, 1) << jobs;
        EXPECT_EQ(run.err,
                  "zelqr: line 7: the text is empty: there is nothing to encode\n"
                  "zelqr: 22 of 23 lines written; 1 failed (line 7)\n")
            << jobs;
    }
    for (int i = 1; i <= 23; ++i) {
        const std::string name = (i < 10 ? "/0" : "/") + std::to_string(i) + ".png";
        const std::string single = zel::test::ReadFile(scratch.path + "/j1" + name);
        EXPECT_EQ(single.empty(), i == 7) << name;
        EXPECT_EQ(zel::test::ReadFile(scratch.path + "/j4" + name), single) << name;
        EXPECT_EQ(zel::test::ReadFile(scratch.path + "/j30" + name), single) << name;
    }
    ExpectReadsAs(scratch.path + "/j4/23.png", "https://example.com/23");

    // A file where the pattern's folder should be: no line can be written.
    const std::string blocker = scratch.path + "/blocker";
    std::ofstream(blocker) << "not a folder";
    std::ofstream(scratch.path + "/four.txt") << "a\nb\nc\nd\n";
    for (const std::string jobs : {"1", "2"}) {
        const zel::test::RunResult stopped =
            zel::test::RunZelqr({"--batch", scratch.path + "/four.txt", "-j", jobs, "-o", blocker + "/sub/%d.png"});
        EXPECT_EQ(stopped.status, 3);
        EXPECT_EQ(stopped.err, "zelqr: line 1: cannot write '" + blocker + "/sub/1.png': cannot make the folder '" +
                                   blocker +
                                   "/sub': Not a directory\n"
                                   "zelqr: the batch stopped at line 1, whose file cannot be written\n"
                                   "zelqr: 0 of 1 line written up to the stop; 1 failed (line 1)\n")
            << jobs;
    }

    // Standard input cannot be read by each worker on its own.
    const zel::test::RunResult piped =
        zel::test::RunZelqr({"--batch", "-", "-j", "2", "-o", scratch.path + "/p%d.png"}, "a\n");
    EXPECT_EQ(piped.status, 2);
    EXPECT_NE(piped.err.find("-j needs --batch FILE"), std::string::npos) << piped.err;
}

namespace {

// The same command with -j 1 and -j 3 in fresh folders: each run's status and messages, the
// scratch path shown as DIR, and the files it made.
struct BatchRun {
    zel::test::RunResult run;
    std::vector<std::string> files;
};

BatchRun RunBatchIn(const std::string& lines, const std::string& pattern, const std::string& jobs) {
    zel::test::ScratchDirectory scratch;
    const std::string input = scratch.path + "/lines.txt";
    std::ofstream(input) << lines;
    BatchRun result{
        zel::test::RunProgram({"/bin/sh", "-c", "cd \"$1\" && exec \"$0\" --batch lines.txt -j \"$2\" -o \"$3\"",
                               zel::test::ZelqrPath(), scratch.path, jobs, pattern}),
        scratch.Entries()};
    return result;
}

// A batch opens its output folder once (OutputRules::keepFolder): each file still goes to the
// folder its own name names where that name changes, and to the folder the batch began writing
// in where the folder was moved and another made under its name, until the batch lets it go.
TEST(BatchFolder, FilesGoToTheKeptFolderUntilTheNameChangesOrItIsLetGo) {
    zel::test::ScratchDirectory scratch;
    const std::string a = scratch.path + "/a", b = scratch.path + "/b", moved = scratch.path + "/moved";
    ASSERT_EQ(mkdir(a.c_str(), 0777), 0);
    ASSERT_EQ(mkdir(b.c_str(), 0777), 0);
    zel::cli::OutputRules rules;
    rules.keepFolder = true;
    ASSERT_EQ(zel::cli::WriteFileAtomically(a + "/1.txt", "one", rules).error, "");
    ASSERT_EQ(rename(a.c_str(), moved.c_str()), 0);
    ASSERT_EQ(mkdir(a.c_str(), 0777), 0);
    ASSERT_EQ(zel::cli::WriteFileAtomically(a + "/2.txt", "two", rules).error, "");
    zel::cli::ForgetKeptFolder();
    ASSERT_EQ(zel::cli::WriteFileAtomically(a + "/3.txt", "three", rules).error, "");
    ASSERT_EQ(zel::cli::WriteFileAtomically(b + "/4.txt", "four", rules).error, "");
    ASSERT_EQ(zel::cli::WriteFileAtomically(a + "/5.txt", "five", rules).error, "");
    zel::cli::ForgetKeptFolder();
    EXPECT_EQ(zel::test::ReadFile(moved + "/2.txt"), "two");
    const auto entries = [](const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(entries(moved), (std::vector<std::string>{"1.txt", "2.txt"}));
    EXPECT_EQ(entries(a), (std::vector<std::string>{"3.txt", "5.txt"}));
    EXPECT_EQ(entries(b), (std::vector<std::string>{"4.txt"}));
}

}  // namespace

// A line's own fault fails that line alone, in any number of workers: a name that an earlier
// line of the batch took, or one too long for the file system. Names are taken as they are: a
// backslash is a letter of a POSIX file name, not a folder.
TEST(Batch, ALinesOwnFaultFailsThatLineAlone) {
    const std::string longName(130, 'n');
    const struct {
        const char* what;
        std::string lines;
        std::string pattern;
        std::string err;
        std::vector<std::string> files;
    } cases[] = {
        {"a name taken twice",
         "a\tONE\nb\tTWO\na\tTHREE\nc\tFOUR\n",
         "%s.svg",
         "zelqr: line 3: cannot write 'a.svg': line 1 has that name already; each line needs a name of its own\n"
         "zelqr: 3 of 4 lines written; 1 failed (line 3)\n",
         {"a.svg", "b.svg", "c.svg", "lines.txt"}},
        {"a name too long", "ONE\nTWO\nTHREE\n", longName + "%d" + longName + ".svg", "", {"lines.txt"}},
        {"a backslash", "front\tFRONT\n", "bs\\dir%s.svg", "", {"bs\\dirfront.svg", "lines.txt"}},
    };
    for (const auto& c : cases) {
        for (const std::string jobs : {"1", "3"}) {
            const BatchRun batch = RunBatchIn(c.lines, c.pattern, jobs);
            if (std::string(c.what) == "a name too long") {
                EXPECT_EQ(batch.run.status, 3) << c.what << " -j " << jobs;
                for (const char* line : {"1", "2", "3"})
                    EXPECT_NE(batch.run.err.find("zelqr: line " + std::string(line) + ": cannot write '" + longName +
                                                 line + longName + ".svg': File name too long\n"),
                              std::string::npos)
                        << c.what << " -j " << jobs << ": " << batch.run.err;
                EXPECT_EQ(batch.run.err.find("stopped"), std::string::npos) << batch.run.err;
            } else {
                EXPECT_EQ(batch.run.status, c.err.empty() ? 0 : 3) << c.what << " -j " << jobs;
                EXPECT_EQ(batch.run.err, c.err) << c.what << " -j " << jobs;
            }
            EXPECT_EQ(batch.files, c.files) << c.what << " -j " << jobs;
        }
    }
}

// A batch ends with a count of its lines on standard error where a line failed, naming the first
// failed lines, the same whatever -j, as the workers' counts add up; a batch that went well says
// nothing more where standard error is no terminal, unless --verbose asks.
TEST(Batch, EndsWithACountOfTheLinesWrittenAndFailed) {
    // `failing` lines are empty, the others texts; the last is a text, since an empty last line is
    // none.
    const auto linesFailing = [](int count, const std::vector<int>& failing) {
        std::string lines;
        for (int i = 1; i <= count; ++i)
            lines +=
                (std::find(failing.begin(), failing.end(), i) != failing.end() ? "" : "T" + std::to_string(i)) + "\n";
        return lines;
    };
    std::vector<int> fromSix;
    for (int i = 6; i <= 1010; ++i) fromSix.push_back(i);
    const struct {
        const char* what;
        std::string lines;
        std::vector<std::string> options;
        int status;
        std::string tally;  // the last line of standard error
    } cases[] = {
        {"all written", linesFailing(3, {}), {}, 0, ""},
        {"all written, --verbose", linesFailing(3, {}), {"--verbose"}, 0, "zelqr: 3 of 3 lines written\n"},
        {"one failed", linesFailing(3, {2}), {}, 1, "zelqr: 2 of 3 lines written; 1 failed (line 2)\n"},
        {"the only line failed", "\n\n", {}, 1, "zelqr: 0 of 1 line written; 1 failed (line 1)\n"},
        {"six failed in every worker's share",
         linesFailing(41, {2, 5, 9, 10, 11, 40}),
         {},
         1,
         "zelqr: 35 of 41 lines written; 6 failed (lines 2, 5, 9, 10, 11 and 1 more)\n"},
        {"thousands",
         linesFailing(1011, fromSix),
         {"-t", "pbm"},
         1,
         "zelqr: 6 of 1,011 lines written; 1,005 failed (lines 6, 7, 8, 9, 10 and 1,000 more)\n"},
    };
    for (const auto& c : cases) {
        zel::test::ScratchDirectory scratch;
        const std::string input = scratch.path + "/lines.txt";
        std::ofstream(input) << c.lines;
        for (const std::string jobs : {"1", "3"}) {
            std::vector<std::string> arguments{"--batch", input, "-j", jobs, "-o", scratch.path + "/j" + jobs + "/%d"};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            const zel::test::RunResult run = zel::test::RunZelqr(arguments);
            EXPECT_EQ(run.status, c.status) << c.what << " -j " << jobs;
            const std::size_t last = run.err.rfind('\n', run.err.size() - 2);
            EXPECT_EQ(run.err.substr(last == std::string::npos || c.tally.empty() ? 0 : last + 1), c.tally)
                << c.what << " -j " << jobs;
        }
    }
}

// With %s, a first line without a tab means texts without names: the batch writes nothing and
// says so once, whatever -j, rather than once for each line, and names a pattern that numbers
// the files. The first line decides; a later line without a tab fails alone.
TEST(Batch, NamesOverLinesWithoutTabsFailOnce) {
    std::string urls;
    for (int i = 1; i <= 2000; ++i) urls += "https://example.com/" + std::to_string(i) + "\n";
    const std::string refusal =
        "' names each file by the text before a tab, and the first line has no tab: give each line as NAME<TAB>TEXT, "
        "or number the files instead (-o '";
    const std::string tryHelp = "')\nTry 'zelqr --help' for more information.\n";
    const struct {
        std::string lines;
        std::string pattern;
        std::string err;
    } cases[] = {
        {urls, "labels/%s.png", "zelqr: -o 'labels/%s.png" + refusal + "labels/%05d.png" + tryHelp},
        {"front\n" + urls, "100%%/%s.svg", "zelqr: -o '100%%/%s.svg" + refusal + "100%%/%05d.svg" + tryHelp},
        {"\nfront\tFRONT\n", "%s.svg", "zelqr: -o '%s.svg" + refusal + "%05d.svg" + tryHelp},
    };
    for (const auto& c : cases) {
        for (const std::string jobs : {"1", "4"}) {
            const BatchRun batch = RunBatchIn(c.lines, c.pattern, jobs);
            EXPECT_EQ(batch.run.status, 2) << c.pattern << " -j " << jobs;
            EXPECT_EQ(batch.run.err, c.err) << c.pattern << " -j " << jobs;
            EXPECT_EQ(batch.files, std::vector<std::string>{"lines.txt"}) << c.pattern << " -j " << jobs;
        }
    }
    // From standard input too, which is read once.
    zel::test::ScratchDirectory scratch;
    const zel::test::RunResult piped =
        zel::test::RunZelqr({"--batch", "-", "-o", scratch.path + "/%s.svg"}, "ONE\nTWO\n");
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.err, "zelqr: -o '" + scratch.path + "/%s.svg" + refusal + scratch.path + "/%05d.svg" + tryHelp);
    EXPECT_TRUE(scratch.Entries().empty());
    const BatchRun later = RunBatchIn("a\tA\nb\n", "%s.svg", "1");
    EXPECT_EQ(later.run.status, 1);
    EXPECT_EQ(later.run.err,
              "zelqr: line 2: the line has no tab: with %s in -o, each line is NAME, a tab, and the text\n"
              "zelqr: 1 of 2 lines written; 1 failed (line 2)\n");
}

// -j N reads the input once per worker, so an input that can be read once only (a pipe under any
// name, a FIFO) is refused as - is, rather than each worker taking what the others left.
TEST(Batch, WorkersRefuseAnInputThatCanBeReadOnce) {
    zel::test::ScratchDirectory scratch;
    const std::string scripts[] = {
        "seq 1 50 | \"$0\" --batch /dev/stdin -j 4 -o '%d.svg'",
        "mkfifo f && { seq 1 50 >f & p=$!; } && timeout 60 \"$0\" --batch f -j 4 -o '%d.svg'; s=$?; kill $p; rm f; "
        "exit $s",
    };
    for (const std::string& script : scripts) {
        const zel::test::RunResult run =
            zel::test::RunProgram({"/bin/sh", "-c", "cd '" + scratch.path + "' && " + script, zel::test::ZelqrPath()});
        EXPECT_EQ(run.status, 2) << script << "\n" << run.err;
        EXPECT_NE(run.err.find("-j needs --batch FILE"), std::string::npos) << run.err;
        EXPECT_TRUE(scratch.Entries().empty()) << script;
    }
}

// Whatever stops a batch stops it where one process stops, with -j N too: the files, the messages,
// their order and the status are those of -j 1, when a line's file cannot be written, when a
// worker is killed (the batch stops at its line), and when zelqr itself is ended (no worker goes
// on writing).
TEST(Batch, WorkersStopWhereOneProcessStops) {
    std::string lines;
    for (int i = 1; i <= 400; ++i) lines += "n" + std::to_string(i) + "\t" + (i % 97 == 0 ? "" : "TEXT") + "\n";
    // Line 250's folder is a file; the folders of the other lines are made as needed.
    const auto run = [&](const std::string& jobs) {
        zel::test::ScratchDirectory scratch;
        std::ofstream(scratch.path + "/lines.txt") << lines;
        std::ofstream(scratch.path + "/n250") << "not a folder";
        const zel::test::RunResult result = zel::test::RunProgram(
            {"/bin/sh", "-c", "cd \"$1\" && exec \"$0\" --batch lines.txt -j \"$2\" -t svg --info -o '%s/qr.svg'",
             zel::test::ZelqrPath(), scratch.path, jobs});
        return std::make_pair(result, scratch.Entries());
    };
    const auto [single, singleFiles] = run("1");
    EXPECT_EQ(single.status, 3);
    EXPECT_NE(single.err.find("zelqr: line 194: the text is empty"), std::string::npos) << single.err;
    EXPECT_NE(single.err.find("the batch stopped at line 250, whose file cannot be written\n"
                              "zelqr: 247 of 250 lines written up to the stop; 3 failed (lines 97, 194 and 250)\n"),
              std::string::npos)
        << single.err;
    // Lines 1 to 249 but 97 and 194, the file n250 and the list.
    EXPECT_EQ(singleFiles.size(), 249u);
    EXPECT_EQ(singleFiles.back(), "n99");
    for (const std::string jobs : {"3", "16"}) {
        const auto [workers, files] = run(jobs);
        EXPECT_EQ(workers.status, single.status) << jobs;
        EXPECT_EQ(workers.err, single.err) << jobs;
        EXPECT_EQ(workers.out, single.out) << jobs;
        EXPECT_EQ(files, singleFiles) << jobs;
    }
}

// zelqr --batch LIST -j 4 -o '%s.svg' started in `folder`, whose lines f1 to f4 name FIFOs there:
// each worker waits at its first line for a reader. The test process is the subreaper of the
// workers, so that it can wait for them too.
struct BlockedWorkers {
    pid_t zelqr = -1;
    std::vector<pid_t> workers;
    std::FILE* errors = std::tmpfile();  // zelqr's standard error
    int fifos;
    explicit BlockedWorkers(const std::string& folder, int fifoLines = 4) : fifos(fifoLines) {
        std::string lines;
        for (int i = 1; i <= 40; ++i) lines += "f" + std::to_string(i) + "\tTEXT\n";
        std::ofstream(folder + "/lines.txt") << lines;
        for (int i = 1; i <= fifos; ++i) mkfifo((folder + "/f" + std::to_string(i) + ".svg").c_str(), 0644);
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        std::fflush(nullptr);
        zelqr = fork();
        if (zelqr == 0) {
            dup2(fileno(errors), STDERR_FILENO);
            if (chdir(folder.c_str()) != 0) _exit(127);
            execl(zel::test::ZelqrPath(), "zelqr", "--batch", "lines.txt", "-j", "4", "-o", "%s.svg", nullptr);
            _exit(127);
        }
        // The workers are there once the list of zelqr's children has four.
        const std::string children = "/proc/" + std::to_string(zelqr) + "/task/" + std::to_string(zelqr) + "/children";
        while (workers.size() < 4) {
            workers.clear();
            std::ifstream list(children);
            for (pid_t pid; list >> pid;) workers.push_back(pid);
            if (waitpid(zelqr, nullptr, WNOHANG) != 0) break;
            sched_yield();
        }
    }
    // A reader for each FIFO, so that no worker waits: a process that opens it, which waits for
    // its writer, and reads it to its end. The reader of a FIFO whose writer is gone waits on,
    // and WaitAll ends it.
    std::vector<pid_t> readers;
    void Drain(const std::string& folder) {
        for (int i = 1; i <= fifos; ++i) {
            readers.push_back(zel::test::StartFifoReader(folder + "/f" + std::to_string(i) + ".svg"));
        }
    }
    // Every process of the batch that is still there, once it has ended: what ended zelqr.
    int WaitAll() {
        int status = 0;
        waitpid(zelqr, &status, 0);
        for (const pid_t reader : readers) kill(reader, SIGKILL);
        while (waitpid(-1, nullptr, 0) > 0) {
        }
        prctl(PR_SET_CHILD_SUBREAPER, 0);
        return status;
    }
    std::string Errors() const {
        std::string text;
        std::rewind(errors);
        for (int c; (c = std::fgetc(errors)) != EOF;) text += static_cast<char>(c);
        return text;
    }
    ~BlockedWorkers() { std::fclose(errors); }
};

// A worker killed stops the batch at its line: no file after it stays, and zelqr says which
// line and why. SIGTERM to zelqr ends its workers with it.
TEST(Batch, AKilledWorkerStopsTheBatchAndAnEndedBatchEndsItsWorkers) {
    {
        zel::test::ScratchDirectory scratch;
        BlockedWorkers batch(scratch.path);
        ASSERT_EQ(batch.workers.size(), 4u);
        kill(batch.workers[0], SIGKILL);
        // The killed worker's line is not known to the test: the parent says it.
        std::fflush(nullptr);
        batch.Drain(scratch.path);
        const int status = batch.WaitAll();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
        const std::string errors = batch.Errors();
        const std::regex said(
            "zelqr: the batch stopped at line ([1-4]), where its worker process was ended by signal "
            "9 \\(Killed\\)\n(.*\n)$");
        std::smatch found;
        ASSERT_TRUE(std::regex_search(errors, found, said)) << errors;
        const std::size_t line = std::stoul(found[1]);
        // The lines before it, FIFOs that were read, are written, and the killed worker's line failed.
        EXPECT_EQ(found[2], "zelqr: " + std::to_string(line - 1) + " of " + std::to_string(line) +
                                (line == 1 ? " line" : " lines") + " written up to the stop; 1 failed (line " +
                                std::to_string(line) + ")\n");
        for (const std::string& name : scratch.Entries()) {
            const std::size_t number = name.rfind('f', 0) == 0 ? std::stoul(name.substr(1)) : 0;
            EXPECT_TRUE(number <= line || (number <= 4 && name.size() > 3))
                << name << " was written after line " << line;
        }
    }
    {
        zel::test::ScratchDirectory scratch;
        BlockedWorkers batch(scratch.path);
        ASSERT_EQ(batch.workers.size(), 4u);
        kill(batch.zelqr, SIGTERM);
        int status = 0;
        waitpid(batch.zelqr, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        for (const pid_t worker : batch.workers) {
            int ended = 0;
            EXPECT_EQ(waitpid(worker, &ended, 0), worker);
            EXPECT_TRUE(WIFSIGNALED(ended) && WTERMSIG(ended) == SIGTERM) << "a worker went on: " << ended;
        }
        prctl(PR_SET_CHILD_SUBREAPER, 0);
        EXPECT_EQ(scratch.Entries().size(), 5u);  // the list and the FIFOs, nothing written
    }
}

// The lines that other workers did after the line where the batch stopped are neither counted nor
// left: workers 2 to 4 do all their lines while worker 1 waits at line 1, a FIFO, and is then
// killed; the batch ends as one process killed at line 1 would have left it.
TEST(Batch, LinesDoneAfterTheStopAreTakenBack) {
    zel::test::ScratchDirectory scratch;
    BlockedWorkers batch(scratch.path, 1);
    ASSERT_EQ(batch.workers.size(), 4u);
    // Each worker writes its lines in order: f38, f39 and f40 are the last of workers 2 to 4.
    const auto lastMade = [&] {
        struct stat file {};
        for (const char* name : {"/f38.svg", "/f39.svg", "/f40.svg"})
            if (stat((scratch.path + name).c_str(), &file) != 0) return false;
        return true;
    };
    for (int tries = 0; tries < 600 && !lastMade(); ++tries) usleep(100000);
    EXPECT_TRUE(lastMade()) << "workers 2 to 4 did not get through their lines";
    // The first worker started, the first in the list of zelqr's children, is worker 1.
    kill(batch.workers[0], SIGKILL);
    int status = 0;
    bool ended = false;
    for (int tries = 0; tries < 600 && !(ended = waitpid(batch.zelqr, &status, WNOHANG) == batch.zelqr); ++tries)
        usleep(100000);
    EXPECT_TRUE(ended) << "the worker killed was not the one at line 1";
    if (!ended) {
        for (const pid_t worker : batch.workers) kill(worker, SIGKILL);
        waitpid(batch.zelqr, &status, 0);
    }
    batch.WaitAll();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    EXPECT_EQ(batch.Errors(),
              "zelqr: the batch stopped at line 1, where its worker process was ended by signal 9 (Killed)\n"
              "zelqr: 0 of 1 line written up to the stop; 1 failed (line 1)\n");
    EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"f1.svg", "lines.txt"}));
}
