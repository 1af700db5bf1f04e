// qrencode's command lines run with zelqr as they are: the same kind of file, read back as the
// text, exit status 0, and beside qrencode itself where it is installed.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "png_reading.h"
#include "readers/qr_readers.h"
#include "text_drawings.h"
#include "tool_runner.h"

namespace {

constexpr const char* TEXT = "hello";

enum class Kind { Png, Utf8, AnsiUtf8, Eps, Other };

const char* KindName(Kind kind) {
    constexpr const char* NAMES[] = {"PNG", "UTF8", "ANSIUTF8", "EPS", "something else"};
    return NAMES[static_cast<int>(kind)];
}

// What a file is by its first bytes, as file(1) tells them apart.
Kind KindOf(const std::string& bytes) {
    if (bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0) return Kind::Png;
    if (bytes.rfind("%!PS-Adobe-", 0) == 0) return Kind::Eps;
    if (bytes.rfind("\x1b[40;37;1m", 0) == 0) return Kind::AnsiUtf8;
    if (bytes.find("\u2588") != std::string::npos) return Kind::Utf8;
    return Kind::Other;
}

// Ghostscript draws the EPS at one pixel per point, cropped to its bounding box.
bool RasteriseEps(const std::string& eps, const std::string& folder, zel::test::GreyImage& image) {
    const std::string epsPath = folder + "/read.eps", pngPath = folder + "/read.png";
    if (zel::test::RunProgram({"/bin/sh", "-c", "cat > '" + epsPath + "'"}, eps).status != 0) return false;
    const zel::test::RunResult gs =
        zel::test::RunProgram({ZELQR_GHOSTSCRIPT, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                               "-sDEVICE=pnggray", "-r72", "-sOutputFile=" + pngPath, epsPath});
    return gs.status == 0 && zel::test::DecodePngGrey(zel::test::ReadFile(pngPath), image);
}

// What zxing-cpp reads from the file or drawing, "" when it finds no symbol.
std::string ReadBack(const std::string& bytes, Kind kind, const std::string& folder) {
    zel::test::GreyImage image;
    bool drawn = false;
    if (kind == Kind::Png) drawn = zel::test::DecodePngGrey(bytes, image);
    if (kind == Kind::Eps) drawn = RasteriseEps(bytes, folder, image);
    if (kind == Kind::Utf8 || kind == Kind::AnsiUtf8) {
        const std::vector<std::string> rows = kind == Kind::Utf8 ? zel::test::ModulesFromHalfBlocks(bytes, false)
                                                                 : zel::test::ModulesFromTerminal(bytes, 1);
        image = zel::test::RenderModuleRows(rows, 4);
        drawn = !rows.empty();
    }
    if (!drawn) return "";
    const zel::test::ReadBack read = zel::test::ReadWithZxing(image, {.tryHarder = true});
    return read.symbolCount == 0 ? "" : read.content;
}

struct CommandLine {
    std::vector<std::string> arguments;  // before the text; "FILE" is the output file
    std::string file;                    // its name in the scratch folder, empty for standard output
    Kind kind;
    std::string zelqrSays;  // zelqr's standard error, FILE its path
};

std::vector<CommandLine> CommandLines() {
    return {
        {{"-o", "FILE"},
         "x.jpg",
         Kind::Png,
         "zelqr: warning: 'FILE' is written as a PNG file, as qrencode writes it: the extension .jpg names no type "
         "that zelqr writes (give the file a name ending in .png, .svg, .pbm, .eps, .xpm or .txt, or choose the type "
         "with -t)\n"},
        {{"-s", "1", "-t", "UTF8"}, "", Kind::Utf8, ""},
        {{"-t", "ANSIUTF8", "--foreground", "ff0000"}, "", Kind::AnsiUtf8, ""},
        {{"-d", "300", "-t", "EPS"}, "", Kind::Eps, ""},
        {{"-d", "0", "-o", "FILE"}, "x.png", Kind::Png, ""},
        {{"--strict-version", "-t", "UTF8"}, "", Kind::Utf8, ""},
        {{"--strict-version", "-o", "FILE"}, "x.png", Kind::Png, ""},
        {{"-8", "-o", "FILE"}, "x.png", Kind::Png, ""},
        {{"--8bit", "-t", "UTF8"}, "", Kind::Utf8, ""},
    };
}

std::string Substitute(std::string text, const std::string& path) {
    for (std::size_t at; (at = text.find("FILE")) != std::string::npos;) text.replace(at, 4, path);
    return text;
}

// The program's output for one command line: the file, or else standard output.
std::string Output(const std::string& program, const CommandLine& line, const std::string& path,
                   zel::test::RunResult& run) {
    std::vector<std::string> argv{program};
    for (const std::string& argument : line.arguments) argv.push_back(Substitute(argument, path));
    argv.push_back(TEXT);
    run = zel::test::RunProgram(argv);
    return line.file.empty() ? run.out : zel::test::ReadFile(path);
}

TEST(QrencodeLines, RunWithZelqrAndReadBack) {
    zel::test::ScratchDirectory scratch;
    for (const CommandLine& line : CommandLines()) {
        const std::string path = scratch.path + "/" + (line.file.empty() ? "unused" : line.file);
        SCOPED_TRACE(Substitute(line.arguments[0] + " " + line.arguments[1], line.file));
        zel::test::RunResult run;
        const std::string output = Output(zel::test::ZelqrPath(), line, path, run);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, Substitute(line.zelqrSays, path));
        EXPECT_EQ(KindOf(output), line.kind) << KindName(KindOf(output));
        EXPECT_EQ(ReadBack(output, line.kind, scratch.path), TEXT);
    }
}

// The same lines with qrencode make the same kind of file, which reads back as well.
TEST(QrencodeLines, MakeTheKindOfFileThatQrencodeMakes) {
    const std::string qrencode = ZELQR_QRENCODE;
    if (qrencode.empty() || qrencode.find("NOTFOUND") != std::string::npos)
        GTEST_SKIP() << "qrencode is not installed (apt-get install qrencode)";
    zel::test::ScratchDirectory scratch;
    for (const CommandLine& line : CommandLines()) {
        const std::string path = scratch.path + "/" + (line.file.empty() ? "unused" : line.file);
        SCOPED_TRACE(line.arguments[0] + " " + line.arguments[1]);
        zel::test::RunResult theirs, ours;
        const std::string theirOutput = Output(qrencode, line, path, theirs);
        const std::string ourOutput = Output(zel::test::ZelqrPath(), line, path, ours);
        EXPECT_EQ(theirs.status, 0) << theirs.err;
        EXPECT_EQ(ours.status, 0) << ours.err;
        EXPECT_EQ(KindName(KindOf(ourOutput)), KindName(KindOf(theirOutput)));
        EXPECT_EQ(ReadBack(theirOutput, KindOf(theirOutput), scratch.path), TEXT);
    }
}

// qrencode -8 -r FILE takes binary data, NUL bytes and its last line break included; zelqr's
// symbol of the same line holds the same bytes, which both readers return.
TEST(QrencodeLines, EightBitFilesReadBackAsQrencodesDo) {
    const std::string qrencode = ZELQR_QRENCODE;
    if (qrencode.empty() || qrencode.find("NOTFOUND") != std::string::npos)
        GTEST_SKIP() << "qrencode is not installed (apt-get install qrencode)";
    zel::test::ScratchDirectory scratch;
    const std::string data = scratch.path + "/data.bin";
    const std::string blob("\x88\x9f\0BINARY\0\x82\xa0 data\n", 18);
    ASSERT_EQ(zel::test::RunProgram({"/bin/sh", "-c", "cat > '" + data + "'"}, blob).status, 0);
    for (const std::string& program : {qrencode, std::string(zel::test::ZelqrPath())}) {
        const std::string path = scratch.path + "/symbol.png";
        const zel::test::RunResult run = zel::test::RunProgram({program, "-8", "-r", data, "-o", path});
        ASSERT_EQ(run.status, 0) << program << ": " << run.err;
        zel::test::GreyImage image;
        ASSERT_TRUE(zel::test::DecodePngGrey(zel::test::ReadFile(path), image)) << program;
        EXPECT_EQ(zel::test::ReadWithZxing(image, {.tryHarder = true}).content, blob) << program;
        EXPECT_EQ(zel::test::ReadWithZbar(image).content, blob) << program;
    }
}

// -d 0 leaves the resolution out: no pHYs chunk at all.
TEST(QrencodeLines, NoResolutionWritesNoPhysChunk) {
    zel::test::ScratchDirectory scratch;
    const std::string path = scratch.path + "/a.png";
    ASSERT_EQ(zel::test::RunZelqr({"-d", "0", "-o", path, TEXT}).status, 0);
    EXPECT_EQ(zel::test::ReadFile(path).find("pHYs"), std::string::npos);
    ASSERT_EQ(zel::test::RunZelqr({"-d", "72", "-o", path, TEXT}).status, 0);
    EXPECT_NE(zel::test::ReadFile(path).find("pHYs"), std::string::npos);
}

// qrencode's --verbose prints on standard error, so that `2>>log` keeps it; zelqr's does too,
// with a note for each option that changes nothing in the type, and leaves standard output to
// the symbol alone.
TEST(Verbose, PrintsOnStandardErrorOnly) {
    zel::test::ScratchDirectory scratch;
    const std::regex details("version 1, level L, mask [0-7], 21 x 21 modules\n");
    const zel::test::RunResult toFile = zel::test::RunZelqr({"--verbose", "-o", scratch.path + "/a.png", TEXT});
    EXPECT_EQ(toFile.status, 0);
    EXPECT_EQ(toFile.out, "");
    EXPECT_TRUE(std::regex_match(toFile.err, details)) << toFile.err;

    const zel::test::RunResult drawn = zel::test::RunZelqr({"--verbose", "-s", "1", "-d", "300", "-t", "UTF8", TEXT});
    EXPECT_EQ(drawn.status, 0);
    EXPECT_EQ(drawn.out, zel::test::RunZelqr({"-t", "UTF8", TEXT}).out);
    const std::string notes =
        "zelqr: note: -s changes nothing in utf8: only PNG, SVG, PBM, PNG32, EPS and XPM are drawn in pixels\n"
        "zelqr: note: -d changes nothing in utf8: only PNG, SVG and PNG32 record a resolution\n";
    ASSERT_EQ(drawn.err.substr(0, notes.size()), notes);
    EXPECT_TRUE(std::regex_match(drawn.err.substr(notes.size()), details)) << drawn.err;

    // Without --verbose the same line says nothing.
    const zel::test::RunResult quiet = zel::test::RunZelqr({"-s", "1", "-d", "300", "-t", "UTF8", TEXT});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
}

}  // namespace
