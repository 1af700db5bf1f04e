// Every way the command refuses: its message on standard error and its exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace {

using zel::test::RunZelqr;

// This hint follows only the refusals with status 2, those of the command line itself.
constexpr const char* TRY_HELP = "Try 'zelqr --help' for more information.\n";

// One refused run: the arguments after the program's name, the bytes for its standard input, and
// what it must answer.
struct ErrorCase {
    std::vector<std::string> arguments;
    std::string input;
    int status;
    // Held without the leading "zelqr: " and without the line break and hint, which ExpectRefusal
    // adds.
    std::string message;
};

// Runs the command and compares the whole of standard error, so an additional warning or a second
// message fails the case too.
void ExpectRefusal(const ErrorCase& c) {
    const zel::test::RunResult run = RunZelqr(c.arguments, c.input);
    // With status 2 and the message "M" this gives "zelqr: M", a line break and the hint; with
    // status 1 or 3 it ends after the line break.
    const std::string expected = "zelqr: " + c.message + "\n" + (c.status == 2 ? TRY_HELP : "");
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_EQ(run.err, expected);
    // A refused run must leave standard output empty, or a program reading from a pipe would take
    // the rest for a symbol.
    EXPECT_EQ(run.out, "") << c.message;
}

TEST(CommandErrors, ABadCommandLineExitsWithTwo) {
    // The cases cover values out of range, options that contradict each other, an option that does
    // not suit the output type, and one argument too many. Each message names the option as it was
    // typed and says what would be accepted.
    const ErrorCase cases[] = {
        {{"-l", "X", "text"}, "", 2, "bad value 'X' for -l: give L, M, Q or H"},
        {{"-v", "41", "text"}, "", 2, "bad value '41' for -v: give 0 (the smallest that fits) or 1 to 40"},
        {{"--mask", "9", "text"}, "", 2, "bad value '9' for --mask: give auto or 0 to 7"},
        {{"--eci", "-k", "text"},
         "",
         2,
         "--eci marks the text as UTF-8, and -e sjis or -k says it is Shift JIS: give one of them"},
        {{"-d", "100000", "text"}, "", 2, "bad value '100000' for -d: give dots per inch, 0 to 99999"},
        {{"--invert", "-t", "ansi", "text"},
         "",
         2,
         "--invert applies only to UTF8, ASCII and ANSIUTF8 output, not to ansi (ansi draws both kinds of module in "
         "its own black and white, which reads on any terminal; -t UTF8i, ASCIIi or ANSIUTF8i draw the dark "
         "modules)"},
        {{"a", "b"}, "", 2, "give the text as one argument (quote it if it has spaces); got 2"},
    };
    for (const ErrorCase& c : cases) ExpectRefusal(c);
}

// -r FILE takes the file's bytes as standard input's would be taken.
TEST(Command, ReadsTheTextFromAFile) {
    zel::test::ScratchDirectory scratch;
    const std::string path = scratch.path + "/text.txt";
    // The file ends in CR LF, which the next checks compare both dropped and kept.
    ASSERT_EQ(zel::test::RunProgram({"/bin/sh", "-c", "cat > " + path}, "HELLO FILE\r\n").status, 0);
    const zel::test::RunResult fromFile = RunZelqr({"-r", path, "-t", "ascii"});
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    // By default the line break at the end is not part of the text, so the drawing equals that of
    // the bare argument.
    EXPECT_EQ(fromFile.out, RunZelqr({"-t", "ascii", "HELLO FILE"}).out);
    // With --keep-newline the line break stays in the text. A file and standard input must then
    // still give the same drawing for the same bytes.
    EXPECT_EQ(RunZelqr({"--keep-newline", "-r", path, "-t", "ascii"}).out,
              RunZelqr({"-t", "ascii", "--keep-newline"}, "HELLO FILE\r\n").out);
    // A file that cannot be opened gives status 3 and no hint, since the command line was correct.
    ExpectRefusal({{"-r", scratch.path + "/none.txt"},
                   "",
                   3,
                   "cannot open '" + scratch.path + "/none.txt': No such file or directory"});
}

TEST(CommandErrors, AnEmptyTextExitsWithOne) {
    // Three ways to an empty text: an empty argument, empty standard input, and an input of one
    // line break, which is dropped before the text is checked.
    const ErrorCase cases[] = {
        {{""}, "", 1, "the text is empty: there is nothing to encode"},
        {{}, "", 1, "the text is empty: there is nothing to encode"},
        {{"-"}, "\n", 1, "the text is empty: there is nothing to encode"},
    };
    for (const ErrorCase& c : cases) ExpectRefusal(c);
}

TEST(CommandErrors, ANulByteOnStandardInputExitsWithThree) {
    // The length 5 is given because a string built from the literal alone would end at the NUL.
    // Offsets count from 0, so the NUL after A and B is at 2.
    ExpectRefusal(
        {{},
         std::string("AB\0CD", 5),
         3,
         "standard input has a NUL byte at offset 2; the text cannot contain NUL bytes (-8 takes the bytes as they "
         "are)"});
}

// 7089 digits are the most that any symbol holds; the tool finds that edge by asking the library.
TEST(CommandErrors, ATextTooLongForTheLevelSaysHowMuchWouldFit) {
    // The level suggested is the highest lower one that holds the whole text: 2000 letters at H
    // are too many for Q, whose limit is 1663, so M is named. At L there is nothing lower to name.
    // With -v 30 the message still speaks of version 40, because a requested version may grow.
    const ErrorCase cases[] = {
        {{"-l", "L", std::string(7090, '7')},
         "",
         1,
         "the text (7090 characters) is too long for level L: it fits no QR Code version, not even 40; at level L at "
         "most "
         "its first 7089 characters fit"},
        {{"-l", "H"},
         std::string(2000, 'a'),
         1,
         "the text (2000 characters) is too long for level H: it fits no QR Code version, not even 40; at level H at "
         "most "
         "its first 1273 characters fit (level M holds all of it: -l M)"},
        {{"-l", "Q", "-v", "30", std::string(1700, 'b')},
         "",
         1,
         "the text (1700 characters) is too long for level Q: it fits no QR Code version, not even 40; at level Q at "
         "most "
         "its first 1663 characters fit (level M holds all of it: -l M)"},
        // Typed Japanese is told in characters and UTF-8 bytes, and in the Shift JIS bytes it goes as.
        {{"-l", "H"},
         [] {
             // 606 times three characters are 1818; at 3 bytes each that is 5454 bytes of UTF-8,
             // and at 2 bytes each 3636 bytes of Shift JIS. The message names no other level, as
             // none is offered for a text of this length.
             std::string text;
             for (int i = 0; i < 606; ++i) text += "日本語";
             return text;
         }(),
         1,
         "the text (1818 characters, 5454 bytes of UTF-8, 3636 bytes as Shift JIS) is too long for level H: it fits no "
         "QR Code version, not even 40; at level H at most its first 784 characters fit"},
        // The count is of whole characters: 1435 Kanji are version 40-M's capacity, where a prefix
        // that cuts a pair in two (a lone lead byte costs a byte segment) fits two fewer.
        {{"-l", "M"},
         [] {
             // 2000 characters of 3 bytes in UTF-8 and 2 in Shift JIS give the 6000 and 4000 of
             // the message.
             std::string text;
             for (int i = 0; i < 2000; ++i) text += "漢";
             return text;
         }(),
         1,
         "the text (2000 characters, 6000 bytes of UTF-8, 4000 bytes as Shift JIS) is too long for level M: it fits "
         "no QR Code version, not even 40; at level M at most its first 1435 characters fit"},
        {{"-l", "H"},
         std::string(2500, 'a') + "\xc3\xa9",
         1,
         "the text (2501 characters, 2502 bytes of UTF-8) is too long for level H: it fits no QR Code version, not "
         "even 40; at level H at most its first 1273 characters fit (level L holds all of it: -l L)"},
        {{"-l", "H", "-e", "bytes"},
         std::string(2000, '\xff'),
         1,
         "the text (2000 bytes) is too long for level H: it fits no QR Code version, not even 40; at level H at most "
         "its first 1273 bytes fit (level M holds all of it: -l M)"},
    };
    for (const ErrorCase& c : cases) ExpectRefusal(c);
}

// -s and -m take any size, as in qrencode, but the drawing is bounded once the symbol is known.
TEST(CommandErrors, ADrawingBeyondItsBoundsNamesTheLimit) {
    // The first picture is 21 + 2 x 4 = 29 modules of 1000 pixels, so 29000. The second is bounded
    // in modules, as text has no pixels: 21 + 2 x 490 = 1001, one past the limit.
    const ErrorCase cases[] = {
        {{"-s", "1000", "-o", "-", "HELLO"},
         "",
         2,
         "the picture would be 29000 pixels across (21 modules and a margin of 4 on each side, 1000 pixels each); "
         "zelqr draws at most 10000: give a smaller -s or -m"},
        {{"-m", "490", "-t", "ascii", "HELLO"},
         "",
         2,
         "the drawing would be 1001 modules across (21 modules and a margin of 490 on each side); zelqr draws at "
         "most 1000: give a smaller -m"},
    };
    for (const ErrorCase& c : cases) ExpectRefusal(c);
    // The largest margin that passes: 21 + 2 x 489 = 999. The width is always odd here, so 1000
    // itself cannot be reached.
    EXPECT_EQ(RunZelqr({"-m", "489", "-t", "ascii", "HELLO"}).status, 0);
    // 29 modules of 344 pixels are 9976; at 345 pixels they would be 10005 and be refused.
    EXPECT_EQ(RunZelqr({"-s", "344", "-t", "pbm", "-o", "/dev/null", "HELLO"}).status, 0);  // 9976 pixels
}

TEST(CommandErrors, ARequestedVersionTooSmallWithStrictNamesTheVersionNeeded) {
    // 100 capital letters are alphanumeric data for version 4 at level L, version 8 at level H.
    const std::string letters(100, 'Q');
    // Each message offers the version needed and, where a lower level would hold the text in the
    // version asked for, that level as well. The first case is already at L, so it has no level to
    // offer. --strict is taken as --strict-version, and the message uses the long name.
    const ErrorCase cases[] = {
        {{"-v", "2", "--strict-version", letters},
         "",
         1,
         "version 2 is too small for this text at level L: it needs version 4 (give -v 4, or leave out "
         "--strict-version to "
         "let it grow)"},
        {{"-l", "H", "-v", "7", "--strict", letters},
         "",
         1,
         "version 7 is too small for this text at level H: it needs version 8 (give -v 8, or -l Q, which holds it in "
         "version 7, or leave out --strict-version to let it grow)"},
        // qrencode's defaults hold this web address in version 1; at level M it needs version 2.
        {{"-v", "1", "--strict-version", "-l", "M", "https://ab.co/xyz"},
         "",
         1,
         "version 1 is too small for this text at level M: it needs version 2 (give -v 2, or -l L, which holds it in "
         "version 1, or leave out --strict-version to let it grow)"},
    };
    for (const ErrorCase& c : cases) ExpectRefusal(c);
}

TEST(CommandErrors, AFileThatCannotBeWrittenLeavesNothingBehind) {
    zel::test::ScratchDirectory scratch;
    const std::string taken = scratch.path + "/taken.png";
    // A directory stands where the file should go, so the write must fail even though the folder
    // around it can be written to.
    ASSERT_EQ(mkdir(taken.c_str(), 0755), 0);
    ExpectRefusal({{"-o", taken, "HELLO"}, "", 3, "cannot write '" + taken + "': Is a directory"});
    // Here the parent folder is missing, and the message names that folder besides the file.
    const std::string missing = scratch.path + "/missing/out.svg";
    ExpectRefusal({{"-o", missing, "HELLO"},
                   "",
                   3,
                   "cannot write '" + missing + "': cannot create a file in '" + scratch.path +
                       "/missing': No such file or directory"});
    // Had either run left a partly written or temporary file beside its target, it would show up
    // in this list.
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"taken.png"});
    // Nothing may have been put inside the directory that took the file's name either.
    EXPECT_TRUE(std::filesystem::is_empty(taken));
}

// A light-on-dark symbol is still made, with a warning; the usual colours give none.
TEST(Command, WarnsWhenTheDarkColourIsNotTheDarkerOne) {
    zel::test::ScratchDirectory scratch;
    // The colours as given on the command line, and whether the warning is due.
    struct Case {
        std::string dark, light;
        bool warns;
    };
    // The dark blue is not black but still darker than white, so it passes. Two equal greys warn,
    // since the foreground has to be darker and not merely no lighter; yellow on blue warns
    // because yellow is the lighter of the two.
    const Case cases[] = {{"#000000", "#ffffff", false},
                          {"#1a237e", "#ffffff", false},
                          {"#ffffff", "#000000", true},
                          {"#808080", "#808080", true},
                          {"#ffff00", "#0000ff", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dark + " on " + c.light);
        // All the cases write to the same name, so each run replaces the picture of the one
        // before.
        const std::string path = scratch.path + "/colours.svg";
        const zel::test::RunResult run =
            RunZelqr({"--foreground", c.dark, "--background", c.light, "-o", path, "HELLO"});
        // The warning does not change the status: the symbol is made all the same.
        EXPECT_EQ(run.status, 0);
        // Comparing the two truth values checks both sides: the warning appears where it is due
        // and is absent elsewhere.
        EXPECT_EQ(run.err.find("zelqr: warning: the foreground colour is not darker") != std::string::npos, c.warns)
            << run.err;
        EXPECT_NE(zel::test::ReadFile(path).find("<svg"), std::string::npos);
    }
}

TEST(Command, GrowsPastTheRequestedVersionWithoutStrict) {
    // The drawing itself goes to standard output, so the --info line has to go to standard error
    // to stay out of it.
    const zel::test::RunResult run = RunZelqr({"--info", "-v", "2", "-t", "ascii", std::string(100, 'Q')});
    EXPECT_EQ(run.status, 0);
    // 100 letters need version 4 at level L, so the requested 2 acts as a minimum. Version 4 is 17
    // + 4 x 4 = 33 modules wide.
    EXPECT_TRUE(std::regex_match(run.err, std::regex("version 4, level L, mask [0-7], 33 x 33 modules\n"))) << run.err;
}

TEST(Command, InfoGoesToStandardOutputWhenTheSymbolGoesToAFile) {
    zel::test::ScratchDirectory scratch;
    const zel::test::RunResult run =
        RunZelqr({"--info", "-l", "q", "-v", "3", "--mask", "6", "-o", scratch.path + "/a.svg", "HELLO WORLD"});
    EXPECT_EQ(run.status, 0);
    // Version 3 is kept although the text is short, which gives 17 + 4 x 3 = 29 modules. The mask
    // was requested too, so the line can be compared exactly.
    EXPECT_EQ(run.out, "version 3, level Q, mask 6, 29 x 29 modules\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(zel::test::ReadFile(scratch.path + "/a.svg").substr(0, 5), "<?xml");
}

TEST(Command, HelpAndVersionExitWithZero) {
    const zel::test::RunResult help = RunZelqr({"--help"});
    EXPECT_EQ(help.status, 0);
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // help begins with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: zelqr [OPTION]... [TEXT]\n", 0), 0u) << help.out;
    for (const char* spelling : {"-V", "--version"}) {
        const zel::test::RunResult version = RunZelqr({spelling});
        EXPECT_EQ(version.status, 0);
        // The macro has to be a string literal, because the compiler joins it with the literals on
        // both sides.
        EXPECT_EQ(version.out, "zelqr " ZELQR_PROJECT_VERSION "\n");
        EXPECT_EQ(version.err, "");
    }
}

// Runs `command` in a shell in `directory` with the built zelqr first on the PATH.
zel::test::RunResult RunShell(const std::string& command, const std::string& directory) {
    // The part before the last slash is the folder put on the PATH, so the commands below can say
    // plain zelqr and still run the built one. The quotes keep a folder name with spaces in one
    // piece, and the status returned is that of the command.
    const std::string tool = zel::test::ZelqrPath();
    return zel::test::RunProgram(
        {"/bin/sh", "-c",
         "cd '" + directory + "' && export PATH='" + tool.substr(0, tool.rfind('/')) + "':$PATH; " + command});
}

// cp refuses to copy a file onto itself; zelqr refuses to write its symbol over its own text,
// whether the output names the file, a link to it, or /dev/stdout that the shell opened on it.
TEST(CommandErrors, AnOutputThatIsTheInputFileExitsWithThree) {
    zel::test::ScratchDirectory scratch;
    // The link is relative and lies beside its target, so both names lead to one file.
    ASSERT_EQ(RunShell("printf 'precious\\n' > notes.txt && ln -s notes.txt link.txt", scratch.path).status, 0);
    // The redirections use >> and not >, because the shell would empty the file with > before
    // zelqr starts, and there would be no text left to protect. The message names the output as
    // given: the link by its own name, and "standard output" where there is no -o.
    const std::pair<std::string, std::string> cases[] = {
        {"zelqr -r notes.txt -o notes.txt", "'notes.txt'"},
        {"zelqr -r link.txt -t ascii -o notes.txt", "'notes.txt'"},
        {"zelqr -r notes.txt -t ascii -o link.txt", "'link.txt'"},
        {"zelqr -t ascii -o notes.txt < notes.txt", "'notes.txt'"},
        {"zelqr -r notes.txt -t ascii -o /dev/stdout >> notes.txt", "'/dev/stdout'"},
        {"zelqr -r notes.txt -t ascii >> notes.txt", "standard output"},
    };
    for (const auto& [command, output] : cases) {
        const zel::test::RunResult run = RunShell(command, scratch.path);
        EXPECT_EQ(run.status, 3) << command;
        EXPECT_EQ(run.err, "zelqr: cannot write " + output + ": it is the file the text is read from\n") << command;
        // The file has to stay as it was after each command, and the later cases read it again.
        EXPECT_EQ(zel::test::ReadFile(scratch.path + "/notes.txt"), "precious\n") << command;
    }
    // The same input with another output succeeds, so it is the shared file that was refused and
    // not the use of -r with -o.
    EXPECT_EQ(RunShell("zelqr -r notes.txt -o other.svg", scratch.path).status, 0);
}

// Every line zelqr prints on standard output is checked: a full disk or a closed standard output
// is an error, not a silent success.
TEST(CommandErrors, StandardOutputThatCannotBeWrittenExitsWithThree) {
    zel::test::ScratchDirectory scratch;
    // These cover the different things printed on standard output: the help, the version, a
    // drawing, the --info line of one symbol and those of a batch.
    const std::string commands[] = {
        "zelqr --help",
        "zelqr --version",
        "zelqr -t ascii hi",
        "zelqr --info -o x.svg hi",
        "printf 'a\\nb\\n' | zelqr --batch - --info -o 'b%d.svg'",
    };
    for (const std::string& command : commands) {
        // On Linux /dev/full takes an open but fails each write as if the disk were full, while
        // >&- starts the command with no standard output at all. Appended to the pipeline, the
        // redirection applies to zelqr, its last command.
        for (const auto& [redirect, reason] :
             {std::pair<std::string, std::string>{" > /dev/full", "No space left on device"},
              {" >&-", "Bad file descriptor"}}) {
            const zel::test::RunResult run = RunShell(command + redirect, scratch.path);
            EXPECT_EQ(run.status, 3) << command << redirect;
            // Searched for and not compared whole, because a batch puts the line number in front
            // and adds lines of its own.
            EXPECT_NE(run.err.find("cannot write to standard output: " + reason + "\n"), std::string::npos)
                << command << redirect << "\n"
                << run.err;
        }
    }
    const zel::test::RunResult batch =
        RunShell("printf 'a\\nb\\n' | zelqr --batch - --info -o 'c%d.svg' > /dev/full", scratch.path);
    EXPECT_EQ(batch.err,
              "zelqr: line 1: cannot write to standard output: No space left on device\n"
              "zelqr: the batch stopped at line 1, whose --info line cannot be written\n"
              "zelqr: 0 of 1 line written up to the stop; 1 failed (line 1)\n");
}

}  // namespace
