// The command line as the parser understands it, before anything is encoded.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "format_choice.h"
#include "options.h"

namespace {

using zel::cli::Format;
using zel::cli::Options;
using zel::cli::ParseOptions;
using zel::cli::ParseResult;

// Each case hands a list of arguments to ParseOptions through Parse and then checks either the
// error text or the fields of the options that come back. An empty error means that the line was
// accepted, so most cases assert that before they look at any field. Messages are compared whole,
// so rewording one in the parser means changing it here too. The last test goes one step further:
// it passes the parsed options to ResolveFormat, which settles the output format from the type,
// the file name and whether the output is a terminal.
ParseResult Parse(std::vector<const char*> arguments) {
    // The program's name takes the first slot, as in a real argv, so Parse({"-l", "q"}) passes a
    // count of 3. No null pointer follows the last argument, so the parser has to stop at the
    // count.
    arguments.insert(arguments.begin(), "zelqr");
    return ParseOptions(static_cast<int>(arguments.size()), arguments.data());
}

TEST(Options, DefaultsReadStandardInputAtLevelMWithTheSmallestVersionAndAutomaticMask) {
    const ParseResult parsed = Parse({});
    ASSERT_EQ(parsed.error, "");
    const Options& o = parsed.options;
    // Levels are held as numbers: 1 is M here, and Q is 2 in the next test.
    EXPECT_EQ(o.level, 1);
    // 0 leaves the choice to the program, which takes the smallest version that fits; -1 does the
    // same for the mask, since 0 is itself a valid mask.
    EXPECT_EQ(o.version, 0);
    EXPECT_EQ(o.mask, -1);
    EXPECT_FALSE(o.strict);
    EXPECT_FALSE(o.textGiven);
    EXPECT_EQ(o.margin, 4);
    EXPECT_EQ(o.scale, 8);
    EXPECT_EQ(o.format, Format::Auto);
}

TEST(Options, AcceptsEveryWayOfGivingAValue) {
    // The same four values are given apart from short options, joined to them, after long options,
    // and joined with an equals sign. The level's letter counts in either case.
    const std::vector<std::vector<const char*>> spellings = {
        {"-l", "q", "-v", "7", "-m", "3", "TEXT"},
        {"-lQ", "-v7", "-m3", "TEXT"},
        {"--level", "Q", "--symbol-version", "7", "--mask", "3", "TEXT"},
        {"--level=Q", "--symbol-version=7", "--mask=3", "--", "TEXT"},
    };
    for (const auto& spelling : spellings) {
        const ParseResult parsed = Parse(spelling);
        ASSERT_EQ(parsed.error, "") << spelling[0];
        EXPECT_EQ(parsed.options.level, 2);
        EXPECT_EQ(parsed.options.version, 7);
        EXPECT_EQ(parsed.options.mask, 3);
        EXPECT_TRUE(parsed.options.textGiven);
        EXPECT_EQ(parsed.options.text, "TEXT");
    }
}

TEST(Options, ReadsFlagsOneByOneOrClustered) {
    for (const auto& spelling : std::vector<std::vector<const char*>>{{"-V", "-k", "-i"}, {"-Vki"}, {"-kiV", "-"}}) {
        const ParseResult parsed = Parse(spelling);
        ASSERT_EQ(parsed.error, "") << spelling[0];
        EXPECT_TRUE(parsed.options.info && parsed.options.keepNewline && parsed.options.invert);
        // A lone dash, as in the last spelling, does not count as text, which is also why -k is
        // accepted beside it.
        EXPECT_FALSE(parsed.options.textGiven);
    }
}

TEST(Options, TakesTextThatLooksLikeAnOptionAfterTheDoubleDash) {
    // After the double dash the lone dash is literal text, where before it the dash would leave
    // textGiven false.
    const ParseResult dash = Parse({"--", "-"});
    EXPECT_TRUE(dash.options.textGiven);
    EXPECT_EQ(dash.options.text, "-");
    const ParseResult negative = Parse({"--", "-5"});
    EXPECT_EQ(negative.options.text, "-5");
    // Asking for auto by name gives the same -1 as leaving the mask out.
    EXPECT_EQ(Parse({"-m", "auto", "-v", "40", "-l", "h", "x"}).options.mask, -1);
}

TEST(Options, ParsesColoursInLongAndShortHexadecimal) {
    // The leading # is optional and digits may be of either case. The short form doubles each
    // digit, so f0a becomes ff, 00, aa.
    const ParseResult parsed = Parse({"--dark", "#1a2B3c", "--light=f0a", "x"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.dark.red, 0x1a);
    EXPECT_EQ(parsed.options.dark.green, 0x2b);
    EXPECT_EQ(parsed.options.dark.blue, 0x3c);
    EXPECT_EQ(parsed.options.light.red, 0xff);
    EXPECT_EQ(parsed.options.light.green, 0x00);
    EXPECT_EQ(parsed.options.light.blue, 0xaa);
}

TEST(Options, TakesTheTextEncodingAutoUnlessTold) {
    using zel::cli::TextEncoding;
    // The last row gives the option twice, and the later value wins: bytes, then auto, ends as
    // Auto.
    const std::pair<std::vector<const char*>, TextEncoding> cases[] = {
        {{"x"}, TextEncoding::Auto},
        {{"-e", "sjis", "x"}, TextEncoding::Sjis},
        {{"-ebytes", "x"}, TextEncoding::Bytes},
        {{"--encoding=bytes", "--encoding", "auto", "x"}, TextEncoding::Auto},
    };
    for (const auto& [arguments, encoding] : cases) {
        const ParseResult parsed = Parse(arguments);
        ASSERT_EQ(parsed.error, "") << arguments[0];
        EXPECT_EQ(parsed.options.encoding, encoding) << arguments[0];
    }
}

struct BadLine {
    std::vector<const char*> arguments;
    const char* error;
};

TEST(Options, NamesTheMistakeInABadCommandLine) {
    // A message repeats the option as it was typed, short or long, but without an attached value:
    // --colour=red is reported as --colour. An option takes the next argument as its value even
    // when that starts with a dash, so -v -1 is a bad value, not a missing one. An empty value, as
    // in --encoding=, is also bad rather than missing; only an option at the end of the line lacks
    // its value.
    const BadLine cases[] = {
        {{"-l", "X", "t"}, "bad value 'X' for -l: give L, M, Q or H"},
        {{"-l", "LM", "t"}, "bad value 'LM' for -l: give L, M, Q or H"},
        {{"-v", "41", "t"}, "bad value '41' for -v: give 0 (the smallest that fits) or 1 to 40"},
        {{"-v", "-1", "t"}, "bad value '-1' for -v: give 0 (the smallest that fits) or 1 to 40"},
        {{"--symbol-version=7x", "t"},
         "bad value '7x' for --symbol-version: give 0 (the smallest that fits) or 1 to 40"},
        {{"-m", "8", "t"}, "bad value '8' for -m: give auto or 0 to 7"},
        {{"-t", "jpeg", "t"}, "bad value 'jpeg' for -t: give utf8, ascii, png, svg or pbm"},
        {{"-e", "utf8", "t"}, "bad value 'utf8' for -e: give auto, sjis or bytes"},
        {{"--encoding="}, "bad value '' for --encoding: give auto, sjis or bytes"},
        {{"-s", "0", "t"}, "bad value '0' for -s: give pixels per module, 1 to 32"},
        {{"--margin", "33", "t"}, "bad value '33' for --margin: give modules of quiet zone, 0 to 32"},
        {{"--dark", "#12345g", "t"}, "bad value '#12345g' for --dark: give a colour as #RRGGBB or #RGB"},
        {{"--light", "white", "t"}, "bad value 'white' for --light: give a colour as #RRGGBB or #RGB"},
        {{"-o", "", "t"}, "bad value '' for -o: give a file name, or - for standard output"},
        {{"t", "-l"}, "option -l needs a value: L, M, Q or H"},
        {{"--mask"}, "option --mask needs a value: auto or 0 to 7"},
        {{"--strict=yes", "-v", "2", "t"}, "option --strict takes no value"},
        {{"-x", "t"}, "unknown option '-x'"},
        {{"--colour=red", "t"}, "unknown option '--colour'"},
        {{"--version", "3", "t"}, "unknown option '--version' (the symbol version is -v N or --symbol-version N)"},
        {{"one", "two"}, "give the text as one argument (quote it if it has spaces); got 2"},
        {{"--strict", "t"}, "--strict needs a version from 1 to 40 (-v N): without one the smallest version is used"},
        {{"-k", "t"}, "--keep-newline applies only to text read from standard input"},
    };
    for (const BadLine& bad : cases) EXPECT_EQ(Parse(bad.arguments).error, bad.error) << bad.arguments[0];
}

TEST(Options, HelpWinsOverEverythingElse) {
    // Both lines hold mistakes that would otherwise be reported, one before the help option and
    // one after it, so help has to win wherever it stands.
    for (const auto& line :
         std::vector<std::vector<const char*>>{{"--strict", "-h", "a", "b"}, {"-l", "X", "--help"}}) {
        const ParseResult parsed = Parse(line);
        EXPECT_TRUE(parsed.options.help);
        EXPECT_EQ(parsed.error, "");
    }
    const ParseResult text = Parse({"--", "-h"});
    EXPECT_FALSE(text.options.help);
    EXPECT_EQ(text.options.text, "-h");
}

// One command line with the terminal flag given to ResolveFormat. The format is the one expected
// in the options afterwards, and it is checked for refused lines too.
struct FormatCase {
    std::vector<const char*> arguments;
    bool terminal;
    Format format;
    const char* error;
};

TEST(OutputFormat, ComesFromTheTypeTheExtensionOrTheTerminal) {
    // An explicit type beats the file's extension, so -t pbm with b.png gives Pbm. Extensions
    // match in either case and only at the end of the whole name, so dir.png/b has none. When the
    // type cannot be told, the format stays Auto; the other refusals come with the format already
    // settled. PNG and PBM are refused only where they would reach a terminal, while SVG may go
    // there.
    const FormatCase cases[] = {
        {{"x"}, true, Format::Utf8, ""},
        {{"x"}, false, Format::Utf8, ""},
        {{"-o", "-", "x"}, false, Format::Utf8, ""},
        {{"-t", "ascii", "x"}, true, Format::Ascii, ""},
        {{"-o", "a/b.PNG", "x"}, true, Format::Png, ""},
        {{"-o", "b.svg", "x"}, true, Format::Svg, ""},
        {{"-o", "b.pbm", "x"}, true, Format::Pbm, ""},
        {{"-o", "b.txt", "x"}, true, Format::Utf8, ""},
        {{"-t", "pbm", "-o", "b.png", "x"}, true, Format::Pbm, ""},
        {{"-t", "png", "x"}, false, Format::Png, ""},
        {{"-t", "svg", "x"}, true, Format::Svg, ""},
        {{"-o", "b.jpg", "x"},
         true,
         Format::Auto,
         "cannot tell the output type from the name 'b.jpg': give -t utf8|ascii|png|svg|pbm, or a name ending in "
         ".png, .svg, .pbm or .txt"},
        {{"-o", "dir.png/b", "x"},
         true,
         Format::Auto,
         "cannot tell the output type from the name 'dir.png/b': give -t utf8|ascii|png|svg|pbm, or a name ending in "
         ".png, .svg, .pbm or .txt"},
        {{"-t", "png", "x"},
         true,
         Format::Png,
         "will not write png data to a terminal: give -o FILE or redirect standard output"},
        {{"-t", "pbm", "-o", "-", "x"},
         true,
         Format::Pbm,
         "will not write pbm data to a terminal: give -o FILE or redirect standard output"},
        {{"--dark", "#000", "x"},
         true,
         Format::Utf8,
         "--dark and --light apply only to PNG and SVG output, not to utf8"},
        {{"--light", "#fff", "-o", "a.pbm", "x"},
         true,
         Format::Pbm,
         "--dark and --light apply only to PNG and SVG output, not to pbm"},
        {{"-s", "2", "-t", "ascii", "x"},
         true,
         Format::Ascii,
         "-s applies only to PNG, SVG and PBM output, not to ascii (text has one character per module)"},
        {{"-i", "-o", "a.svg", "x"},
         true,
         Format::Svg,
         "-i applies only to text output, not to svg (use --dark and --light for colours)"},
    };
    for (const FormatCase& c : cases) {
        ParseResult parsed = Parse(c.arguments);
        // The line itself must parse, so that any error below comes from ResolveFormat.
        ASSERT_EQ(parsed.error, "");
        // This call also stores the chosen format in the options, so it has to run before the
        // format is checked.
        EXPECT_EQ(zel::cli::ResolveFormat(parsed.options, c.terminal), c.error) << c.arguments[1];
        EXPECT_EQ(parsed.options.format, c.format) << c.arguments[1];
    }
}

}  // namespace
