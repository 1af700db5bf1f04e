// What the command draws or saves is read back by real QR Code readers, byte for byte.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "png_reading.h"
#include "readers/qr_readers.h"
#include "text_drawings.h"
#include "tool_runner.h"

namespace {

using zel::test::GreyImage;

// One symbol to make and read back. The name labels failures and is what some tests compare to
// leave a sample out or change it. The text is a std::string rather than a literal's pointer
// because readers must return exactly its bytes, Shift JIS and control characters included.
struct Sample {
    const char* name;
    std::string text;
    // Put before whatever type or output arguments a test adds, so an entry here must not name an
    // output file itself.
    std::vector<std::string> options;
};

// The order matters: other tests pick samples by index (0, 3 and 8, the last being "version and
// mask"), so a new sample belongs at the end. The names "large", "colours" and "translucent" are
// matched as strings in the tests too.
std::vector<Sample> Samples() {
    return {
        {"greeting", "Hello, world!", {}},
        {"numeric", "01234567", {}},
        {"alphanumeric", "HELLO WORLD 123 $%*+-./:", {"-l", "Q"}},
        {"kanji", "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8e\x9a", {"-l", "H"}},
        {"mixed kanji", "ABC 123 \x93\xfa\x96\x7b 456789012345", {}},
        {"binary", "\x01\x02\x7f\x80\xfe\xff\xe0\x40 bytes", {}},
        {"url", "https://example.com/path?query=1&x=%20", {"-l", "L", "--mask", "5"}},
        {"large", std::string(1200, 'z') + std::string(1200, '9'), {"-l", "L", "-s", "3"}},
        {"version and mask", "fixed version 10", {"-l", "H", "-v", "10", "--mask", "3", "-m", "2", "-s", "3"}},
        {"colours", "colours", {"--foreground", "203040", "--background", "#f0f0e0"}},
        {"translucent", "translucent", {"--foreground", "000000c0", "--background", "ffffff00"}},
    };
}

// Runs the tool with the sample text on standard input, so that every byte arrives as is.
std::string Produce(const Sample& sample, const std::string& path, std::vector<std::string> extra = {}) {
    // The sample's options come first, then the test's own, and the final "-" makes the tool take
    // its text from standard input. Without a -t in `extra`, the extension of `path` picks the
    // format.
    std::vector<std::string> arguments = sample.options;
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.insert(arguments.end(), {"-o", path, "-"});
    const zel::test::RunResult run = zel::test::RunZelqr(arguments, sample.text);
    // EXPECT and not ASSERT, because a function that returns a value cannot use the ASSERT macros.
    // After a failed run the caller still gets whatever the file holds.
    EXPECT_EQ(run.status, 0) << sample.name << ": " << run.err;
    return zel::test::ReadFile(path);
}

// Two independent readers must agree with the text, so a symbol that just one of them tolerates
// still fails. An ASSERT here leaves this function alone: zbar is not tried once zxing finds
// nothing, but the calling test goes on with its next picture.
void ExpectBothReadersRead(const GreyImage& image, const Sample& sample, const char* format) {
    const zel::test::ReadBack zxing = zel::test::ReadWithZxing(image, {.tryHarder = true});
    ASSERT_NE(zxing.symbolCount, 0) << sample.name << " " << format;
    EXPECT_EQ(zxing.content, sample.text) << sample.name << " " << format << " (zxing)";
    const zel::test::ReadBack zbar = zel::test::ReadWithZbar(image);
    ASSERT_NE(zbar.symbolCount, 0) << sample.name << " " << format;
    EXPECT_EQ(zbar.content, sample.text) << sample.name << " " << format << " (zbar)";
}

TEST(Decode, PngOutputReadsBackAsTheText) {
    zel::test::ScratchDirectory scratch;
    for (const Sample& sample : Samples()) {
        GreyImage image;
        // Every sample is written to the same path, so each picture replaces the one before it.
        ASSERT_TRUE(zel::test::DecodePngGrey(Produce(sample, scratch.path + "/symbol.png"), image)) << sample.name;
        ExpectBothReadersRead(image, sample, "png");
    }
}

TEST(Decode, PbmOutputReadsBackAsTheText) {
    zel::test::ScratchDirectory scratch;
    // A copy, since the options of two samples are cleared below. A PBM has one bit per pixel and
    // cannot carry colours, and those two samples have no options but colours.
    for (Sample sample : Samples()) {
        if (sample.name == std::string("colours") || sample.name == std::string("translucent")) sample.options.clear();
        GreyImage image;
        ASSERT_TRUE(zel::test::DecodePbm(Produce(sample, scratch.path + "/symbol.pbm"), image)) << sample.name;
        ExpectBothReadersRead(image, sample, "pbm");
    }
}

TEST(Decode, TextOutputsReadBackAsTheText) {
    for (const Sample& sample : Samples()) {
        if (sample.name == std::string("colours") || sample.name == std::string("translucent") ||
            sample.name == std::string("large"))
            continue;
        std::vector<std::string> options = sample.options;
        // The drawings are parsed cell by cell as modules, so a pixel scale has no place here. The
        // erase takes the flag and its value together: "-l H -v 10 --mask 3 -m 2 -s 3" becomes "-l
        // H -v 10 --mask 3 -m 2". This relies on a value always following -s in the samples.
        const auto scaleAt = std::find(options.begin(), options.end(), "-s");
        if (scaleAt != options.end()) options.erase(scaleAt, scaleAt + 2);
        // Runs the tool with the sample's options, then the given ones, then "-" for standard
        // input, and returns what it prints. No -o is passed, so the drawing comes back on
        // standard output.
        const auto run = [&](std::vector<std::string> extra) {
            extra.insert(extra.begin(), options.begin(), options.end());
            extra.push_back("-");
            const zel::test::RunResult result = zel::test::RunZelqr(extra, sample.text);
            EXPECT_EQ(result.status, 0) << sample.name << ": " << result.err;
            return result.out;
        };
        ExpectBothReadersRead(zel::test::RenderModuleRows(zel::test::ModulesFromAscii(run({"-t", "ascii"})), 4), sample,
                              "ascii");
        // With no -t, and with output that is not a terminal, the tool prints plain half blocks.
        // These light up the light modules, while --invert lights up the dark ones; the flag tells
        // the parser which of the two it is looking at.
        ExpectBothReadersRead(zel::test::RenderModuleRows(zel::test::ModulesFromHalfBlocks(run({}), false), 4), sample,
                              "utf8");
        ExpectBothReadersRead(zel::test::RenderModuleRows(zel::test::ModulesFromHalfBlocks(run({"--invert"}), true), 4),
                              sample, "utf8 inverted");
    }
}

// The path's rectangles, one module high, filled back into a grid of modules.
std::vector<std::string> ModulesFromSvg(const std::string& svg) {
    // Just the width is captured, as the picture is square. The box counts modules with the quiet
    // zone included, so a symbol of 21 modules with a margin of 4 gives 29 rows of 29 light
    // modules to start from. Without a viewBox the result is empty.
    std::smatch box;
    if (!std::regex_search(svg, box, std::regex("viewBox=\"0 0 (\\d+) \\d+\""))) return {};
    const int extent = std::stoi(box[1]);
    std::vector<std::string> rows(static_cast<std::size_t>(extent), std::string(static_cast<std::size_t>(extent), '.'));
    // The back-reference requires the path to return by the width it went out. "M1,3h2v1h-2z"
    // matches and darkens columns 1 and 2 of row 3. A rectangle of another shape is skipped and
    // stays light, which leaves the readers a damaged symbol.
    const std::regex run("M(\\d+),(\\d+)h(\\d+)v1h-\\3z");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), run); it != std::sregex_iterator(); ++it) {
        const int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]), width = std::stoi((*it)[3]);
        // Replaces as many characters as it writes, so the row keeps its length as long as the run
        // ends inside the box.
        rows[static_cast<std::size_t>(y)].replace(static_cast<std::size_t>(x), static_cast<std::size_t>(width),
                                                  static_cast<std::size_t>(width), '#');
    }
    return rows;
}

TEST(Decode, SvgPathReadsBackAsTheText) {
    zel::test::ScratchDirectory scratch;
    for (const Sample& sample : Samples()) {
        const std::string svg = Produce(sample, scratch.path + "/symbol.svg");
        EXPECT_EQ(std::regex_search(svg, std::regex("<path ")), true);
        ExpectBothReadersRead(zel::test::RenderModuleRows(ModulesFromSvg(svg), 4), sample, "svg");
    }
}

// An XPM as the tool writes it: the size line, then one quoted row of F and B per pixel row.
bool DecodeXpm(const std::string& xpm, GreyImage& image) {
    // The "2 1" stands for two colours and one character per pixel, the layout that the row
    // pattern below depends on.
    std::smatch header;
    if (!std::regex_search(xpm, header, std::regex("\n\"(\\d+) (\\d+) 2 1\",\n"))) return false;
    image.width = std::stoi(header[1]);
    image.height = std::stoi(header[2]);
    // Only F and B may stand between the quotes, so the size line and the colour lines, such as "F
    // c #102030", are passed over. The match stops at the comma and leaves the newline for the
    // next row, which needs it as its own first character.
    const std::regex row("\n\"([FB]+)\",");
    for (auto it = std::sregex_iterator(xpm.begin(), xpm.end(), row); it != std::sregex_iterator(); ++it)
        for (char pixel : (*it)[1].str()) image.pixels.push_back(pixel == 'F' ? 0 : 255);
    // Catches missing or surplus pixels by their total. The pixels are appended, so the caller has
    // to hand in an empty image.
    return image.pixels.size() == static_cast<std::size_t>(image.width * image.height);
}

// Ghostscript draws the EPS at one pixel per point, cropped to its bounding box.
bool DecodeEps(const std::string& epsPath, const std::string& pngPath, GreyImage& image) {
    // A PostScript point is 1/72 inch, hence -r72 for one pixel per point. -dBATCH and -dNOPAUSE
    // make Ghostscript finish by itself instead of waiting at a prompt or between pages.
    const zel::test::RunResult gs =
        zel::test::RunProgram({ZELQR_GHOSTSCRIPT, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                               "-sDEVICE=pnggray", "-r72", "-sOutputFile=" + pngPath, epsPath});
    EXPECT_EQ(gs.status, 0) << gs.err;
    return zel::test::DecodePngGrey(zel::test::ReadFile(pngPath), image);
}

// The qrencode types that zelqr took on, each read back as a reader or a terminal shows it.
TEST(Decode, QrencodesOtherTypesReadBackAsTheText) {
    zel::test::ScratchDirectory scratch;
    const std::vector<Sample> samples = Samples();
    // The greeting, the Kanji text, and the sample with a fixed version, mask, margin and scale.
    for (const std::size_t pick : {0, 3, 8}) {
        const Sample& sample = samples[pick];
        // Declared inside the loop so that each sample starts with empty images, which DecodeXpm
        // needs.
        GreyImage png32, eps, xpm;
        // The path still ends in .png; it is the added -t that asks for png32.
        ASSERT_TRUE(zel::test::DecodePngGrey(Produce(sample, scratch.path + "/symbol.png", {"-t", "png32"}), png32));
        ExpectBothReadersRead(png32, sample, "png32");
        // The returned bytes are not needed, as Ghostscript opens the file by its path.
        Produce(sample, scratch.path + "/symbol.eps");
        ASSERT_TRUE(DecodeEps(scratch.path + "/symbol.eps", scratch.path + "/eps.png", eps)) << sample.name;
        ExpectBothReadersRead(eps, sample, "eps");
        ASSERT_TRUE(DecodeXpm(Produce(sample, scratch.path + "/symbol.xpm"), xpm)) << sample.name;
        ExpectBothReadersRead(xpm, sample, "xpm");

        std::vector<std::string> options = sample.options;
        const auto scaleAt = std::find(options.begin(), options.end(), "-s");
        if (scaleAt != options.end()) options.erase(scaleAt, scaleAt + 2);
        // How to parse one terminal type: the ansi types draw a module as two spaces on a coloured
        // background, whereas a half block is one module wide and two high.
        struct Terminal {
            const char* type;
            int charactersPerModule;
            bool negative;  // ANSIUTF8i draws the dark modules white on black, as qrencode's does
        };
        for (const Terminal terminal :
             {Terminal{"ansi", 2, false}, Terminal{"ansi256", 2, false}, Terminal{"ansiutf8", 1, false},
              Terminal{"ANSIUTF8i", 1, true}, Terminal{"ansi256utf8", 1, false}}) {
            std::vector<std::string> arguments = options;
            arguments.insert(arguments.end(), {"-t", terminal.type, "-"});
            const zel::test::RunResult run = zel::test::RunZelqr(arguments, sample.text);
            ASSERT_EQ(run.status, 0) << sample.name << " " << terminal.type << ": " << run.err;
            std::vector<std::string> rows = zel::test::ModulesFromTerminal(run.out, terminal.charactersPerModule);
            for (std::string& row : rows) {
                // Every cell has its colour set, so that the terminal's own colours show nowhere.
                ASSERT_EQ(row.find('?'), std::string::npos) << terminal.type;
                // Swaps dark and light so that the rows look like those of the other types. It has
                // to come after the search for '?', because the swap would turn a '?' into '#' and
                // hide the uncoloured cell.
                if (terminal.negative)
                    for (char& module : row) module = module == '#' ? '.' : '#';
            }
            ExpectBothReadersRead(zel::test::RenderModuleRows(rows, 4), sample, terminal.type);
        }
    }
}

TEST(Decode, InfoDescribesTheSymbolThatWasMade) {
    zel::test::ScratchDirectory scratch;
    // The sample's -m 2 and -s 3 are not passed on here, so the width checked below rests on the
    // default margin and scale.
    const Sample fixed = Samples()[8];
    const zel::test::RunResult run = zel::test::RunZelqr(
        {"--info", "-l", "H", "-v", "10", "--mask", "3", "-o", scratch.path + "/s.png", fixed.text});
    // Version 10 has 17 + 4 * 10 = 57 modules a side. The line goes to standard output while the
    // symbol is still saved to the file.
    EXPECT_EQ(run.out, "version 10, level H, mask 3, 57 x 57 modules\n");
    GreyImage image;
    ASSERT_TRUE(zel::test::DecodePngGrey(zel::test::ReadFile(scratch.path + "/s.png"), image));
    // 57 modules and 4 light ones on either side, at 3 pixels each: 195.
    EXPECT_EQ(image.width, (57 + 8) * 3);
}

}  // namespace

namespace {

// qrencode's own command lines, with its defaults: the same picture sizes, and symbols that read.
TEST(Decode, QrencodesCommandLinesMakeItsPictures) {
    zel::test::ScratchDirectory scratch;
    const std::string out = scratch.path + "/output";  // no extension: PNG, as qrencode writes
    // One command line, the text a reader should get, which -i can make different from the text
    // given, and the picture's width in pixels with its margins.
    struct Line {
        std::vector<std::string> arguments;
        std::string reads;
        int width;
    };
    // A version 1 symbol has 21 modules, so the defaults give (21 + 8) * 3 = 87 pixels. -i turns
    // letters into capitals unless -c is given too. The Kanji strings are split after \x88 because
    // a hex escape takes in every hex digit that follows, and a, c and d are such digits.
    const Line lines[] = {
        {{"-o", out, "Hello"}, "Hello", (21 + 8) * 3},
        {{"-l", "L", "-v", "1", "-o", out, "Hello, world!"}, "Hello, world!", (21 + 8) * 3},
        {{"-s", "50", "-m", "10", "-o", out, "big"}, "big", (21 + 20) * 50},
        {{"-v", "1", "--strict-version", "-o", out, "https://ab.co/xyz"}, "https://ab.co/xyz", 87},
        {{"-i", "-o", out, "hello, world"}, "HELLO, WORLD", (21 + 8) * 3},
        {{"-i", "-c", "-t", "PNG", "-o", out, "hello"}, "hello", 87},
        // 88 61 is a Kanji whose second byte is the letter a: -i leaves it whole.
        {{"-i", "-k", "-o", out,
          "ab\x88"
          "acd"},
         "AB\x88"
         "aCD",
         87},
        {{"-d", "300", "-o", out, "printed"}, "printed", 87},
    };
    for (const Line& line : lines) {
        // The text is an argument here and not standard input, as on a command line that a user
        // types.
        const zel::test::RunResult run = zel::test::RunZelqr(line.arguments);
        ASSERT_EQ(run.status, 0) << line.reads << ": " << run.err;
        const std::string png = zel::test::ReadFile(out);
        GreyImage image;
        ASSERT_TRUE(zel::test::DecodePngGrey(png, image)) << line.reads;
        EXPECT_EQ(image.width, line.width) << line.reads;
        ExpectBothReadersRead(image, Sample{"qrencode", line.reads, {}}, line.reads.c_str());
        // Looks at the first argument alone, so a line that sets -d must begin with it.
        const bool dpi300 = line.arguments[0] == "-d";
        // pHYs holds dots per metre, high byte first: 300 / 0.0254 is 11811, or 0x2e23, and the
        // default of 72 dots per inch gives 2834, or 0x0b12. The explicit length of 8 keeps the
        // zero bytes, at which a plain literal would end.
        EXPECT_NE(png.find(dpi300 ? std::string("pHYs\0\0\x2e\x23", 8) : std::string("pHYs\0\0\x0b\x12", 8)),
                  std::string::npos)
            << line.reads;
    }
    // "-o -" writes the PNG to standard output, which here is a file.
    const zel::test::RunResult piped = zel::test::RunZelqr({"-o", "-", "Hello"});
    ASSERT_EQ(piped.status, 0) << piped.err;
    GreyImage image;
    ASSERT_TRUE(zel::test::DecodePngGrey(piped.out, image));
    EXPECT_EQ(image.width, 87);
    // An inline SVG leaves out the XML declaration, so it starts with the element itself. The
    // other two options only have to be accepted.
    const zel::test::RunResult inlined = zel::test::RunZelqr({"--inline", "--svg-path", "--rle", "-t", "svg", "Hello"});
    EXPECT_EQ(inlined.out.substr(0, 5), "<svg ");
}

// The default drawing on a terminal that takes colour reads on any background: white on
// black that it sets itself. NO_COLOR and a dumb terminal get the plain half blocks.
TEST(Decode, TheDefaultDrawingOnAColourTerminalSetsItsColours) {
    // This is a line for the shell that script starts, hence the quotes around the text.
    const std::string command = std::string(zel::test::ZelqrPath()) + " 'Hello, world!'";
    // script runs the command on a pseudo-terminal, without which the tool would see no terminal
    // and draw plain blocks. -e passes on the command's exit status, which the check below needs,
    // and the transcript goes to /dev/null. An empty NO_COLOR counts as not set.
    const auto onTerminal = [&](const std::string& term, const std::string& noColour) {
        return zel::test::RunProgram({"/usr/bin/script", "-qec", command, "/dev/null"}, "",
                                     {{"TERM", term}, {"NO_COLOR", noColour}});
    };
    const zel::test::RunResult colour = onTerminal("xterm-256color", "");
    ASSERT_EQ(colour.status, 0) << colour.out;
    std::string drawing = colour.out;
    // The pseudo-terminal turns each newline into a carriage return and a newline; the parser is
    // given the drawing as the tool wrote it.
    for (std::size_t at; (at = drawing.find('\r')) != std::string::npos;) drawing.erase(at, 1);
    EXPECT_EQ(drawing.rfind("\x1b[40;37;1m", 0), 0u) << drawing;
    ExpectBothReadersRead(zel::test::RenderModuleRows(zel::test::ModulesFromTerminal(drawing, 1), 4),
                          Sample{"terminal", "Hello, world!", {}}, "ansiutf8 on a terminal");
    // Each pair has one reason to stay plain: NO_COLOR on a terminal that does take colour, or a
    // dumb terminal without NO_COLOR.
    for (const auto& [term, noColour] : {std::pair{"xterm", "1"}, std::pair{"dumb", ""}}) {
        const zel::test::RunResult plain = onTerminal(term, noColour);
        EXPECT_EQ(plain.out.find("\x1b["), std::string::npos) << term << " " << noColour;
        EXPECT_NE(plain.out.find("\u2588"), std::string::npos) << term << " " << noColour;
    }
}

}  // namespace

namespace {

// Where zelqr and qrencode choose the same symbol, their text drawings and EPS are the same
// bytes, margins and colours included (qrencode draws an odd margin of the half-block types
// one row short, which zelqr does not follow).
TEST(Decode, DrawingsAreQrencodesBytesForTheSameSymbol) {
    // CMake's find_program leaves a value ending in NOTFOUND when it finds nothing. The test is
    // then skipped, not failed.
    const std::string qrencode = ZELQR_QRENCODE;
    if (qrencode.empty() || qrencode.find("NOTFOUND") != std::string::npos)
        GTEST_SKIP() << "qrencode is not installed (apt-get install qrencode)";
    for (const std::string text : {"Hello", "HELLO WORLD"}) {
        // qrencode is told to write to standard output with "-o -", which zelqr does for these
        // types without being asked.
        const auto theirs = [&](std::vector<std::string> arguments) {
            arguments.insert(arguments.begin(), qrencode);
            arguments.insert(arguments.end(), {"-o", "-", text});
            return zel::test::RunProgram(arguments).out;
        };
        const auto ours = [&](std::vector<std::string> arguments) {
            arguments.push_back(text);
            return zel::test::RunZelqr(arguments).out;
        };
        // An ASSERT, since the comparisons below mean nothing once the two programs have chosen
        // different symbols.
        ASSERT_EQ(ours({"-t", "ASCII"}), theirs({"-t", "ASCII"})) << text << ": not the same symbol";
        // Nine types with three margins each. The margins are all even, which keeps clear of the
        // odd-margin difference described above.
        for (const char* type :
             {"ANSI", "ANSI256", "ASCIIi", "UTF8", "UTF8i", "ANSIUTF8", "ANSIUTF8i", "ANSI256UTF8", "EPS"})
            for (const char* margin : {"4", "2", "0"}) {
                const std::vector<std::string> arguments = {"-t", type, "-m", margin};
                EXPECT_EQ(ours(arguments), theirs(arguments)) << text << " -t " << type << " -m " << margin;
            }
        EXPECT_EQ(ours({"-t", "EPS", "-s", "5", "--foreground", "1a237e", "--background", "fff8e1"}),
                  theirs({"-t", "EPS", "-s", "5", "--foreground", "1a237e", "--background", "fff8e1"}))
            << text;
    }
}

}  // namespace
