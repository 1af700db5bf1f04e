// The command line as the parser understands it, before anything is encoded.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "command/option_checks.h"
#include "command/options.h"

namespace {

using zel::cli::Options;
using zel::cli::ParseOptions;
using zel::cli::ParseResult;

// The name of the output type that the options hold, "auto" while none is chosen.
std::string TypeName(const Options& options) { return options.type == nullptr ? "auto" : options.type->name; }

// The arguments are taken by value, so that the program's name can be put in front of them.
// ParseOptions expects it in the first place, as main receives it.
ParseResult Parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "zelqr");
    return ParseOptions(static_cast<int>(arguments.size()), arguments.data());
}

// qrencode's defaults: level L, 3 pixels per module, a margin of 4, 72 dots per inch.
TEST(Options, DefaultsReadStandardInputAtLevelLWithTheSmallestVersionAndAutomaticMask) {
    // No arguments at all, so each value below is a default.
    const ParseResult parsed = Parse({});
    ASSERT_EQ(parsed.error, "");
    const Options& o = parsed.options;
    // Levels are numbered from the lowest: L is 0, M is 1, Q is 2 and H is 3.
    EXPECT_EQ(o.level, 0);
    // Version 0 stands for the smallest that fits, and mask -1 for the automatic choice.
    EXPECT_EQ(o.version, 0);
    EXPECT_EQ(o.mask, -1);
    EXPECT_FALSE(o.strict);
    // With no text on the command line, the text is to come from standard input.
    EXPECT_FALSE(o.textGiven);
    EXPECT_EQ(o.margin, 4);
    EXPECT_EQ(o.size, 3);
    EXPECT_EQ(o.dpi, 72);
    EXPECT_FALSE(o.ignoreCase);
    // The type stays unset after parsing; ResolveType settles it later, when the output's name and
    // the terminal are known.
    EXPECT_EQ(TypeName(o), "auto");
}

TEST(Options, AcceptsEveryWayOfGivingAValue) {
    // The same four settings as separate words, joined to a short option, as long options with a
    // space, and as long options with an equals sign. The last line also has --, which must not
    // become part of the text.
    const std::vector<std::vector<const char*>> spellings = {
        {"-l", "q", "-v", "7", "--mask", "3", "TEXT"},
        {"-lQ", "-v7", "--mask=3", "TEXT"},
        {"--level", "Q", "--symversion", "7", "--mask", "3", "TEXT"},
        {"--level=Q", "--symbol-version=7", "--mask=3", "--", "TEXT"},
    };
    for (const auto& spelling : spellings) {
        const ParseResult parsed = Parse(spelling);
        // The options are only looked at when parsing gave no error, so this check ends the test
        // if it fails.
        ASSERT_EQ(parsed.error, "") << spelling[0];
        EXPECT_EQ(parsed.options.level, 2);
        EXPECT_EQ(parsed.options.version, 7);
        EXPECT_EQ(parsed.options.mask, 3);
        EXPECT_TRUE(parsed.options.textGiven);
        EXPECT_EQ(parsed.options.text, "TEXT");
    }
}

TEST(Options, ReadsFlagsOneByOneOrClustered) {
    // The lines say the same thing with flags apart, clustered, and clustered in the other order.
    // The single - in the last line means standard input, so it does not count as a text.
    for (const auto& spelling : std::vector<std::vector<const char*>>{{"-k", "-i", "--info", "--keep-newline"},
                                                                      {"-ki", "--info", "--keep-newline"},
                                                                      {"--keep-newline", "-ik", "--info", "-"}}) {
        const ParseResult parsed = Parse(spelling);
        ASSERT_EQ(parsed.error, "") << spelling[0];
        EXPECT_TRUE(parsed.options.info && parsed.options.keepNewline && parsed.options.ignoreCase);
        EXPECT_FALSE(parsed.options.invert);
        // -k is another way of saying -e sjis, so it shows up as the encoding and not as a flag of
        // its own.
        EXPECT_EQ(parsed.options.encoding, zel::cli::TextEncoding::Sjis);
        EXPECT_FALSE(parsed.options.textGiven);
    }
}

// The letters and names of qrencode mean what they mean there, and values are taken in any case.
TEST(Options, SpeaksQrencodesOptions) {
    // The last two members have defaults, so most rows need not mention them. The level is the
    // number described above, with H as 3.
    struct Case {
        std::vector<const char*> arguments;
        int margin, size, level;
        std::string type;
        bool invert;
        bool ignoreCase = false;
        int dpi = 72;
    };
    // A trailing i as in UTF8i is split off: the type is utf8 and invert is set. When an option is
    // repeated or undone, the last one counts: -c takes back -i, and --dpi=1200 replaces -d 300.
    // Size 50 with margin 100 would make at least (21 + 200) x 50 = 11050 pixels, but the parser
    // accepts it, since that bound is checked once the symbol is known.
    const Case cases[] = {
        {{"-m", "2", "-s", "5", "-l", "h", "-t", "PNG", "x"}, 2, 5, 3, "png", false},
        {{"--margin=0", "--size=1", "--level=m", "--type=svg", "x"}, 0, 1, 1, "svg", false},
        {{"-t", "UTF8", "x"}, 4, 3, 0, "utf8", false},
        {{"-t", "UTF8i", "x"}, 4, 3, 0, "utf8", true},
        {{"-tASCII", "x"}, 4, 3, 0, "ascii", false},
        {{"--type", "ASCIIi", "x"}, 4, 3, 0, "ascii", true},
        {{"--scale", "8", "-t", "Pbm", "x"}, 4, 8, 0, "pbm", false},
        {{"-t", "ANSIUTF8i", "x"}, 4, 3, 0, "ansiutf8", true},
        {{"-s", "50", "-m", "100", "-t", "PNG32", "x"}, 100, 50, 0, "png32", false},
        {{"-i", "-t", "ANSI256", "x"}, 4, 3, 0, "ansi256", false, true},
        {{"-i", "-c", "--invert", "-t", "utf8", "x"}, 4, 3, 0, "utf8", true, false},
        {{"-d", "300", "--dpi=1200", "x"}, 4, 3, 0, "auto", false, false, 1200},
    };
    for (const Case& c : cases) {
        const ParseResult parsed = Parse(c.arguments);
        ASSERT_EQ(parsed.error, "") << c.arguments[1];
        EXPECT_EQ(parsed.options.margin, c.margin) << c.arguments[1];
        EXPECT_EQ(parsed.options.size, c.size) << c.arguments[1];
        EXPECT_EQ(parsed.options.level, c.level) << c.arguments[1];
        // The type is compared in lower case, however it was typed.
        EXPECT_EQ(TypeName(parsed.options), c.type) << c.arguments[1];
        EXPECT_EQ(parsed.options.invert, c.invert) << c.arguments[1];
        EXPECT_EQ(parsed.options.ignoreCase, c.ignoreCase) << c.arguments[1];
        EXPECT_EQ(parsed.options.dpi, c.dpi) << c.arguments[1];
    }
    // Accepted for qrencode's command lines: --verbose is --info, --inline drops the XML
    // declaration, and zelqr's SVG is already one path of runs.
    const ParseResult svg = Parse({"--verbose", "--inline", "--svg-path", "--rle", "x"});
    ASSERT_EQ(svg.error, "");
    // --verbose switches on info as well as its own flag; the check after this one shows that
    // --info does not switch on verbose.
    EXPECT_TRUE(svg.options.info && svg.options.verbose && svg.options.svgInline);
    EXPECT_FALSE(Parse({"--info", "x"}).options.verbose);
    // -d 0 records no resolution; --strict-version without -v is taken and changes nothing.
    const ParseResult noResolution = Parse({"-d", "0", "--strict-version", "x"});
    ASSERT_EQ(noResolution.error, "");
    // 0 is kept as a value of its own and is not replaced by the default of 72.
    EXPECT_EQ(noResolution.options.dpi, 0);
    EXPECT_TRUE(noResolution.options.strict);
    // --strict-version alone leaves the version at 0, so there is no requested version to hold to.
    EXPECT_EQ(noResolution.options.version, 0);
    // The words AUTO and SJIS are taken in capitals as well, and automatic mask is again -1.
    const ParseResult strict = Parse({"--strict-version", "-v", "3", "--mask", "AUTO", "-e", "SJIS", "x"});
    ASSERT_EQ(strict.error, "");
    EXPECT_TRUE(strict.options.strict);
    EXPECT_EQ(strict.options.mask, -1);
    EXPECT_EQ(strict.options.encoding, zel::cli::TextEncoding::Sjis);
    // The shorter spelling has to set the same flag.
    const ParseResult older = Parse({"--strict", "-v", "3", "x"});
    EXPECT_TRUE(older.options.strict);
}

TEST(Options, TakesTheTextFromAFileOrABatchAndAnswersVersion) {
    // --keep-newline is accepted here because the text comes from a file; with a text argument it
    // is an error.
    const ParseResult file = Parse({"-r", "in.txt", "--keep-newline"});
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.options.inputPath, "in.txt");
    EXPECT_FALSE(file.options.textGiven);
    const ParseResult batch = Parse({"--batch", "-", "-o", "out/%03d.svg"});
    ASSERT_EQ(batch.error, "");
    // The - is stored as it was given, and the pattern in the output path is kept with its field
    // unfilled; the parser does not read the list.
    EXPECT_EQ(batch.options.batchPath, "-");
    EXPECT_EQ(batch.options.outputPath, "out/%03d.svg");
    // Both spellings must set the flag without an error, with another option behind them too.
    for (const char* spelling : {"-V", "--version"}) {
        const ParseResult version = Parse({spelling, "--strict"});
        EXPECT_EQ(version.error, "");
        EXPECT_TRUE(version.options.printVersion);
    }
}

TEST(Options, TakesTextThatLooksLikeAnOptionAfterTheDoubleDash) {
    // Before the --, a single - would mean standard input; after it, the same character is the
    // text.
    const ParseResult dash = Parse({"--", "-"});
    EXPECT_TRUE(dash.options.textGiven);
    EXPECT_EQ(dash.options.text, "-");
    // Without the --, this would be refused as the unknown option -5.
    const ParseResult negative = Parse({"--", "-5"});
    EXPECT_EQ(negative.options.text, "-5");
    // The -m here is the margin in qrencode's sense, so this line gives "auto" where a number
    // belongs; the check looks at the mask alone, which stays automatic.
    EXPECT_EQ(Parse({"-m", "auto", "-v", "40", "-l", "h", "x"}).options.mask, -1);
}

TEST(Options, ParsesColoursWithAndWithoutOpacity) {
    struct Case {
        std::vector<const char*> arguments;
        std::uint32_t foreground, background;  // RRGGBBAA
    };
    // Three digits are each doubled, so f0a becomes ff00aa. Six digits are completed with the
    // opacity ff, and eight bring their own, as 80 and 00 do in the second row. The # is optional,
    // and --dark and --light set the same two colours.
    const Case cases[] = {
        {{"--foreground", "1a2B3c", "--background=f0a", "x"}, 0x1a2b3cff, 0xff00aaff},
        {{"--foreground=#00000080", "--background", "#FFFFFF00", "x"}, 0x00000080, 0xffffff00},
        {{"--dark", "#123", "--light", "fedcba", "x"}, 0x112233ff, 0xfedcbaff},
    };
    // Packs the four parts in the order in which the cases are written. Red is widened to an
    // unsigned type before the shift, because a red of 0x80 or more moved up by 24 bits would
    // reach the sign bit of an int.
    const auto pack = [](zel::cli::Colour c) {
        return static_cast<std::uint32_t>(c.red) << 24 | c.green << 16 | c.blue << 8 | c.alpha;
    };
    for (const Case& c : cases) {
        const ParseResult parsed = Parse(c.arguments);
        ASSERT_EQ(parsed.error, "") << c.arguments[1];
        EXPECT_EQ(pack(parsed.options.foreground), c.foreground) << c.arguments[1];
        EXPECT_EQ(pack(parsed.options.background), c.background) << c.arguments[1];
    }
}

TEST(Options, TakesTheTextEncodingAutoUnlessTold) {
    using zel::cli::TextEncoding;
    // The value may be joined to -e. Where the encoding is given twice, the later one counts, so
    // "auto" undoes "bytes".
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

// The form is given only after =, so a word after --explain is the text.
TEST(Options, TakesTheExplanationFormOnlyAfterTheEqualsSign) {
    using zel::cli::ExplainForm;
    // The text is part of each case because a word wrongly taken as the form would be missing from
    // it.
    struct ExplainCase {
        std::vector<const char*> arguments;
        ExplainForm form;
        std::string text;
    };
    // A bare --explain means the text form. In the last case "json" is therefore the text to
    // encode and the form stays Text. Repeated options again let the last one count, and JSON in
    // capitals is accepted.
    const ExplainCase cases[] = {
        {{"x"}, ExplainForm::None, "x"},
        {{"--explain", "x"}, ExplainForm::Text, "x"},
        {{"--explain=json", "x"}, ExplainForm::Json, "x"},
        {{"--explain=JSON", "--explain=text", "x"}, ExplainForm::Text, "x"},
        {{"--explain", "json"}, ExplainForm::Text, "json"},
    };
    for (const ExplainCase& c : cases) {
        const ParseResult parsed = Parse(c.arguments);
        ASSERT_EQ(parsed.error, "") << c.arguments[0];
        EXPECT_EQ(parsed.options.explain, c.form) << c.arguments[0];
        EXPECT_EQ(parsed.options.text, c.text) << c.arguments[0];
    }
}

// A command line that must be refused and the exact message for it, without the "zelqr: " that the
// tool prints in front.
struct BadLine {
    std::vector<const char*> arguments;
    std::string error;
};

TEST(Options, NamesTheMistakeInABadCommandLine) {
    // The hints are held once here, so the cases for one option differ only in the value and the
    // spelling they quote.
    const std::string colourHint = "give a colour as RRGGBB, RRGGBBAA or RGB, with or without #";
    // -s and -m name their limits, those of the largest picture and drawing.
    const std::string sizeHint = "pixels per module, 1 to 10000 (a picture is at most 10000 pixels across)";
    const std::string marginHint = "modules of quiet zone, 0 to 1000 (a drawing is at most 1000 modules across)";
    // The message repeats the option as typed, so -v and --symbol-version get separate cases. A
    // value may begin with a minus sign: -v -1 is a bad value and not an unknown option.
    // 9999999999 does not fit a 32-bit int and must be refused like 10001. In -hello the e takes
    // the rest, "llo", as its value, hence a message about -e. After -- even --explain is a text,
    // so that case counts three texts and gives no advice about the equals sign.
    const BadLine cases[] = {
        {{"-l", "X", "t"}, "bad value 'X' for -l: give L, M, Q or H"},
        {{"-l", "LM", "t"}, "bad value 'LM' for -l: give L, M, Q or H"},
        {{"-v", "41", "t"}, "bad value '41' for -v: give 0 (the smallest that fits) or 1 to 40"},
        {{"-v", "-1", "t"}, "bad value '-1' for -v: give 0 (the smallest that fits) or 1 to 40"},
        {{"--symbol-version=7x", "t"},
         "bad value '7x' for --symbol-version: give 0 (the smallest that fits) or 1 to 40"},
        {{"--mask", "8", "t"}, "bad value '8' for --mask: give auto or 0 to 7"},
        {{"-t", "jpeg", "t"},
         "bad value 'jpeg' for -t: give utf8, UTF8i, ascii, ASCIIi, png, svg, pbm, png32, eps, xpm, ansi, ansi256, "
         "ansiutf8, ANSIUTF8i or ansi256utf8"},
        {{"-t", "ANSIi", "t"},
         "bad value 'ANSIi' for -t: give utf8, UTF8i, ascii, ASCIIi, png, svg, pbm, png32, eps, xpm, ansi, ansi256, "
         "ansiutf8, ANSIUTF8i or ansi256utf8"},
        {{"-e", "utf8", "t"}, "bad value 'utf8' for -e: give auto, sjis or bytes"},
        {{"--encoding="}, "bad value '' for --encoding: give auto, sjis or bytes"},
        {{"-s", "0", "t"}, "bad value '0' for -s: give " + sizeHint},
        {{"-s", "10001", "t"}, "bad value '10001' for -s: give " + sizeHint},
        {{"-s", "1000000000", "t"}, "bad value '1000000000' for -s: give " + sizeHint},
        {{"-s", "9999999999", "t"}, "bad value '9999999999' for -s: give " + sizeHint},
        {{"--margin", "-1", "t"}, "bad value '-1' for --margin: give " + marginHint},
        {{"-m", "1001", "t"}, "bad value '1001' for -m: give " + marginHint},
        {{"-m", "1000000000", "t"}, "bad value '1000000000' for -m: give " + marginHint},
        {{"-d", "100000", "t"}, "bad value '100000' for -d: give dots per inch, 0 to 99999"},
        {{"-d", "-1", "t"}, "bad value '-1' for -d: give dots per inch, 0 to 99999"},
        {{"--foreground", "#12345g", "t"}, "bad value '#12345g' for --foreground: " + colourHint},
        {{"--background", "white", "t"}, "bad value 'white' for --background: " + colourHint},
        {{"--dark", "1234567", "t"}, "bad value '1234567' for --dark: " + colourHint},
        {{"-o", "", "t"}, "bad value '' for -o: give a file name, or - for standard output"},
        {{"-r", ""}, "bad value '' for -r: give a file name"},
        {{"t", "-l"}, "option -l needs a value: L, M, Q or H"},
        {{"--mask"}, "option --mask needs a value: auto or 0 to 7"},
        {{"--strict-version=yes", "-v", "2", "t"}, "option --strict-version takes no value"},
        {{"-x", "t"}, "unknown option '-x' (a text that starts with - goes after --: zelqr -- '-x')"},
        {{"--colour=red", "t"},
         "unknown option '--colour' (a text that starts with - goes after --: zelqr -- '--colour=red')"},
        {{"-hello"},
         "bad value 'llo' for -e: give auto, sjis or bytes (a text that starts with - goes after --: zelqr -- "
         "'-hello')"},
        {{"-5", "t"}, "unknown option '-5' (a text that starts with - goes after --: zelqr -- '-5')"},
        {{"--eci", "-k", "t"},
         "--eci marks the text as UTF-8, and -e sjis or -k says it is Shift JIS: give one of them"},
        {{"-e", "sjis", "--eci", "t"},
         "--eci marks the text as UTF-8, and -e sjis or -k says it is Shift JIS: give one of them"},
        {{"--micro", "t"}, "unknown option '--micro': zelqr makes QR Code symbols, not Micro QR"},
        {{"one", "two"}, "give the text as one argument (quote it if it has spaces); got 2"},
        {{"--explain", "json", "t"},
         "give the text as one argument (quote it if it has spaces); got 2 (the value of --explain goes after =: "
         "--explain=json)"},
        {{"--explain=text", "--", "--explain", "json", "t"},
         "give the text as one argument (quote it if it has spaces); got 3"},
        {{"--keep-newline", "t"}, "--keep-newline applies only to text read from standard input or with -r"},
        {{"--keep-newline", "--batch", "f", "-o", "%d.png"},
         "--keep-newline applies only to text read from standard input or with -r"},
        {{"-r", "in.txt", "t"}, "give the text as an argument or with -r FILE, not both"},
        {{"--batch", "f", "t"}, "--batch takes its texts from its file, one per line: give no TEXT and no -r"},
        {{"--batch", "f", "-r", "g"}, "--batch takes its texts from its file, one per line: give no TEXT and no -r"},
    };
    // Only the message is compared; what the options hold after an error is left open.
    for (const BadLine& bad : cases) EXPECT_EQ(Parse(bad.arguments).error, bad.error) << bad.arguments[0];
}

TEST(Options, HelpWinsOverEverythingElse) {
    // Each line has a mistake that would be refused without the help option: two texts in the
    // first, a bad level in the second. Help counts whether it comes before or after the mistake.
    for (const auto& line :
         std::vector<std::vector<const char*>>{{"--strict", "-h", "a", "b"}, {"-l", "X", "--help"}}) {
        const ParseResult parsed = Parse(line);
        EXPECT_TRUE(parsed.options.help);
        EXPECT_EQ(parsed.error, "");
    }
    // After the double dash -h is an ordinary text, so it must not ask for help.
    const ParseResult text = Parse({"--", "-h"});
    EXPECT_FALSE(text.options.help);
    EXPECT_EQ(text.options.text, "-h");
}

// One command line and the surroundings it runs in, with the type that must come out and the
// refusal, which is empty when there is none.
struct TypeCase {
    std::vector<const char*> arguments;
    // Whether standard output is a terminal. It is passed to ResolveType, so the cases need no
    // real terminal.
    bool terminal;
    std::string type;
    const char* error;
    bool colour = false;  // the terminal takes colour
};

TEST(OutputType, ComesFromTheTypeTheExtensionOrTheTerminal) {
    // A type given with -t wins over the file's extension. With -o and no extension that names a
    // type, the result is png; with neither -t nor -o it is utf8, or ansiutf8 when a terminal
    // takes colour. The dot in dir.png/b belongs to the folder, so that name has no extension.
    // Only png and pbm data is kept off a terminal here; SVG is text and may go there.
    const TypeCase cases[] = {
        {{"x"}, true, "utf8", ""},
        {{"x"}, true, "ansiutf8", "", true},
        {{"x"}, false, "utf8", "", true},
        {{"x"}, false, "utf8", ""},
        {{"-o", "-", "x"}, false, "png", ""},
        {{"-o", "-", "x"},
         true,
         "png",
         "will not write png data to a terminal: give -o FILE or redirect standard output",
         true},
        {{"-o", "out", "x"}, true, "png", ""},
        {{"-o", "dir.png/b", "x"}, true, "png", ""},
        {{"-t", "ascii", "x"}, true, "ascii", ""},
        {{"-o", "a/b.PNG", "x"}, true, "png", ""},
        {{"-o", "b.svg", "x"}, true, "svg", ""},
        {{"-o", "b.pbm", "x"}, true, "pbm", ""},
        {{"-o", "b.txt", "x"}, true, "utf8", ""},
        {{"-t", "pbm", "-o", "b.png", "x"}, true, "pbm", ""},
        {{"-t", "png", "x"}, false, "png", ""},
        {{"-t", "svg", "x"}, true, "svg", ""},
        // qrencode writes PNG whatever the name; DescribeFileType warns of it.
        {{"-o", "b.jpg", "x"}, true, "png", ""},
        {{"-o", "b.", "x"}, true, "png", ""},
        {{"-t", "svg", "-o", "b.jpg", "x"}, true, "svg", ""},
        {{"-t", "png", "x"},
         true,
         "png",
         "will not write png data to a terminal: give -o FILE or redirect standard output"},
        {{"-t", "pbm", "-o", "-", "x"},
         true,
         "pbm",
         "will not write pbm data to a terminal: give -o FILE or redirect standard output"},
        // Options that change nothing in the type are taken, as qrencode takes them.
        {{"--foreground", "#000", "x"}, true, "utf8", ""},
        {{"-t", "ANSIUTF8", "--foreground", "ff0000", "x"}, true, "ansiutf8", ""},
        {{"--background", "#fff", "-o", "a.pbm", "x"}, true, "pbm", ""},
        {{"-s", "2", "-t", "ascii", "x"}, true, "ascii", ""},
        {{"-s", "1", "-t", "UTF8", "x"}, true, "utf8", ""},
        {{"-d", "300", "-o", "a.svg", "x"}, true, "svg", ""},
        {{"-d", "300", "-t", "ascii", "x"}, true, "ascii", ""},
        {{"-d", "300", "-t", "EPS", "x"}, true, "eps", ""},
        // --invert is zelqr's own, and its refusal names what does work for the type.
        {{"--invert", "-o", "a.svg", "x"},
         true,
         "svg",
         "--invert applies only to UTF8, ASCII and ANSIUTF8 output, not to svg (use --foreground and --background "
         "for colours)"},
        {{"--invert", "-t", "ansi", "x"},
         true,
         "ansi",
         "--invert applies only to UTF8, ASCII and ANSIUTF8 output, not to ansi (ansi draws both kinds of module in "
         "its own black and white, which reads on any terminal; -t UTF8i, ASCIIi or ANSIUTF8i draw the dark "
         "modules)"},
        {{"--invert", "-t", "pbm", "-o", "a.pbm", "x"},
         true,
         "pbm",
         "--invert applies only to UTF8, ASCII and ANSIUTF8 output, not to pbm (pbm is black on white; png, svg, "
         "png32, eps and xpm take --foreground and --background)"},
    };
    for (const TypeCase& c : cases) {
        // Not const, because ResolveType writes the type it settles on into the options.
        ParseResult parsed = Parse(c.arguments);
        // The refusals in these cases belong to ResolveType, so the parser must have accepted each
        // line.
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(zel::cli::ResolveType(parsed.options, c.terminal, c.colour), c.error) << c.arguments[1];
        // The type is checked for refused lines too: it is already settled when the refusal is
        // given, as the message names it.
        EXPECT_EQ(TypeName(parsed.options), c.type) << c.arguments[1];
    }
}

// The options resolved as zelqr resolves them on a terminal that takes no colour.
Options Resolved(std::vector<const char*> arguments) {
    // Not const, since ResolveType fills in the type before the options are handed back.
    ParseResult parsed = Parse(std::move(arguments));
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value and so compiles only
    // in functions that return void.
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(zel::cli::ResolveType(parsed.options, true), "");
    return parsed.options;
}

// What --verbose notes: each option given that the type takes and ignores, as qrencode does.
TEST(OptionNotes, NameEachOptionThatChangesNothingInTheType) {
    struct Case {
        std::vector<const char*> arguments;
        std::vector<std::string> notes;
    };
    // The % marks where the type's name goes; the lambda below fills it in.
    const std::string colours =
        "--foreground and --background change nothing in %: only PNG, SVG, PNG32, EPS and XPM have colours to choose";
    // Works on its own copy of the note, so the pattern can be used again. The note has to contain
    // a %, or replace would throw for a position past the end.
    const auto in = [](std::string note, const char* type) { return note.replace(note.find('%'), 1, type); };
    // The notes come in a fixed order, whatever the order of the options: the last case gives -d,
    // -s, --dark and --strict, and is answered with colours, -s, -d and --strict-version. An
    // option counts as given even when its value is 0 or the default would do. The notes use one
    // name for each option, also where an alias was typed.
    const Case cases[] = {
        {{"x"}, {}},
        {{"-s", "1", "-t", "UTF8", "x"},
         {"-s changes nothing in utf8: only PNG, SVG, PBM, PNG32, EPS and XPM are drawn in pixels"}},
        {{"-t", "ANSIUTF8", "--foreground", "ff0000", "x"}, {in(colours, "ansiutf8")}},
        {{"--background", "eee", "-o", "a.pbm", "x"}, {in(colours, "pbm")}},
        {{"-d", "300", "-t", "EPS", "x"}, {"-d changes nothing in eps: only PNG, SVG and PNG32 record a resolution"}},
        {{"--strict-version", "-t", "ascii", "x"},
         {"--strict-version changes nothing without -v N: the smallest version that holds the text is taken"}},
        {{"--strict-version", "-v", "3", "-d", "300", "-s", "9", "--foreground", "123", "-o", "a.png", "x"}, {}},
        {{"-d", "0", "-s", "2", "-t", "ascii", "--dark", "000", "--strict", "x"},
         {in(colours, "ascii"),
          "-s changes nothing in ascii: only PNG, SVG, PBM, PNG32, EPS and XPM are drawn in pixels",
          "-d changes nothing in ascii: only PNG, SVG and PNG32 record a resolution",
          "--strict-version changes nothing without -v N: the smallest version that holds the text is taken"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zel::cli::DescribeIgnoredOptions(Resolved(c.arguments)), c.notes) << c.arguments[1];
}

// qrencode writes PNG whatever the file's name, and so does zelqr for an extension of no type,
// saying so; a name that agrees with its type, or a type given with -t, gets no warning.
TEST(OptionNotes, WarnWhenTheFileIsNotTheTypeItsNameSays) {
    // The extension is quoted as typed, .JPEG in capitals, but it is matched in any case, so x.SVG
    // gets no warning. The name a.b/x has its dot in the folder and therefore no extension to
    // disagree with. A batch is told of its files in the plural, with the pattern in place of a
    // name.
    const std::pair<std::vector<const char*>, std::string> cases[] = {
        {{"-o", "x.jpg", "x"},
         "warning: 'x.jpg' is written as a PNG file, as qrencode writes it: the extension .jpg names no type that "
         "zelqr writes (give the file a name ending in .png, .svg, .pbm, .eps, .xpm or .txt, or choose the type with "
         "-t)"},
        {{"-o", "a.b/Photo.JPEG", "x"},
         "warning: 'a.b/Photo.JPEG' is written as a PNG file, as qrencode writes it: the extension .JPEG names no "
         "type that zelqr writes (give the file a name ending in .png, .svg, .pbm, .eps, .xpm or .txt, or choose the "
         "type with -t)"},
        {{"--batch", "urls.txt", "-o", "labels/%05d.jpg"},
         "warning: the files of 'labels/%05d.jpg' are written as PNG files, as qrencode writes them: the extension "
         ".jpg names no type that zelqr writes (give the file a name ending in .png, .svg, .pbm, .eps, .xpm or .txt, "
         "or choose the type with -t)"},
        {{"-o", "x.png", "x"}, ""},
        {{"-o", "x.SVG", "x"}, ""},
        {{"-o", "a.b/x", "x"}, ""},
        {{"-t", "png", "-o", "x.jpg", "x"}, ""},
        {{"-o", "-", "x"}, ""},
        {{"x"}, ""},
    };
    for (const auto& [arguments, warning] : cases) {
        ParseResult parsed = Parse(arguments);
        // The type has to be settled before the warning is asked for. The false says that there is
        // no terminal, since -o - would otherwise be refused for its png data.
        ASSERT_EQ(zel::cli::ResolveType(parsed.options, false), "");
        EXPECT_EQ(zel::cli::DescribeFileType(parsed.options), warning) << arguments[1];
    }
}

// A text drawing wider than the terminal wraps and does not read: the warning names the columns
// it needs and the columns it has, and a narrower type only where that type fits.
TEST(OptionNotes, WarnOfADrawingWiderThanTheTerminal) {
    // The symbol's width in modules without its margin, and the columns that the terminal has.
    struct Case {
        std::vector<const char*> arguments;
        int symbolSize, columns;
        std::string warning;
    };
    // The message is put together from parts, because the advice that fits only some cases stands
    // between this opening and the common ending.
    const std::string wraps = ", so its lines wrap and it will not read: make the text shorter";
    const std::string rest =
        ", widen the terminal or make its font smaller, or write a file with -o FILE (such as -o symbol.png)";
    // utf8 and ansiutf8 take one column for each module, so 117 + 2 x 4 = 125 fits a terminal of
    // 125 but not of 120. ascii and ansi take two: (41 + 8) x 2 = 98, which a narrower type draws
    // in 49. For 101 modules even the narrower drawing needs 109 of the 80 columns, so it is not
    // suggested. A lower level is offered only where one was raised with -l. With 0 columns there
    // is no width to compare with, and svg is no text drawing, so neither warns.
    const Case cases[] = {
        // Version 25 is 117 modules, 125 columns with the margin of 4.
        {{"x"}, 117, 120, "warning: the drawing is 125 columns wide and the terminal 120" + wraps + rest},
        {{"x"}, 117, 125, ""},
        {{"-m", "1", "x"}, 117, 120, ""},
        {{"-l", "H", "-t", "ansiutf8", "x"},
         117,
         80,
         "warning: the drawing is 125 columns wide and the terminal 80" + wraps + " or its level lower (-l L)" + rest},
        {{"-t", "ascii", "x"},
         41,
         80,
         "warning: the drawing is 98 columns wide and the terminal 80" + wraps +
             ", draw it in 49 columns with -t utf8, ansiutf8 or ansi256utf8" + rest},
        {{"-t", "ANSI", "x"}, 101, 80, "warning: the drawing is 218 columns wide and the terminal 80" + wraps + rest},
        {{"-t", "ascii", "x"}, 21, 58, ""},
        {{"-t", "ascii", "x"}, 21, 0, ""},
        {{"-t", "svg", "x"}, 177, 80, ""},
    };
    // The function is given the symbol's size and the columns directly, so no symbol is encoded
    // and no terminal is needed.
    for (const Case& c : cases)
        EXPECT_EQ(zel::cli::DescribeTerminalWidth(Resolved(c.arguments), c.symbolSize, c.columns), c.warning)
            << c.arguments[0] << " " << c.columns;
}

// Light on dark is worth a warning only in a type that draws the colours asked for.
TEST(OptionNotes, WarnOfLightOnDarkOnlyWhereTheColoursAreDrawn) {
    // White on black in SVG, where the colours are really drawn. The check asks only that there is
    // a warning, not how it is worded.
    EXPECT_NE(
        zel::cli::DescribeColourProblem(Resolved({"--foreground", "fff", "--background", "000", "-o", "a.svg", "x"})),
        "");
    // utf8 does not use the colour options, so the same pair cannot make its drawing light on dark
    // and gives no warning.
    EXPECT_EQ(
        zel::cli::DescribeColourProblem(Resolved({"--foreground", "fff", "--background", "000", "-t", "utf8", "x"})),
        "");
    // pbm is black on white whatever colours are given. The type comes from the file's extension
    // here, so the warning has to follow the settled type and not only -t.
    EXPECT_EQ(
        zel::cli::DescribeColourProblem(Resolved({"--foreground", "fff", "--background", "000", "-o", "a.pbm", "x"})),
        "");
}

}  // namespace
