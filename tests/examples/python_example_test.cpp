// The ctypes example draws the symbol that the command draws for the same text, in a form that
// reads on any terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "readers/qr_readers.h"
#include "text_drawings.h"
#include "tool_runner.h"

namespace {

// A library built with AddressSanitizer needs its runtime loaded first, also inside Python.
std::vector<std::pair<std::string, std::string>> SanitizerEnvironment() {
    const std::string preload = ZELQR_SANITIZER_PRELOAD;
    if (preload.empty()) return {};
    return {{"LD_PRELOAD", preload}, {"ASAN_OPTIONS", "detect_leaks=0"}};
}

zel::test::RunResult RunExample(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{ZELQR_PYTHON, ZELQR_EXAMPLE_SCRIPT};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return zel::test::RunProgram(argv, "", SanitizerEnvironment());
}

// Its drawing holds the modules of zelqr's, quiet zone included, and reads back as the text.
TEST(PythonExample, DrawsTheSymbolOfTheCommandThatAReaderReads) {
    for (const std::string text : {"Hello from Python", "0123456789", "\x93\xfa\x96\x7b"}) {
        const zel::test::RunResult example = RunExample({QRENCODERDLL_PATH, text});
        // The example asks for level M, zelqr's default is qrencode's L.
        const zel::test::RunResult command = zel::test::RunZelqr({"-l", "M", "-t", "ascii", "--info", text});
        ASSERT_EQ(example.status, 0) << example.err;
        ASSERT_EQ(command.status, 0) << command.err;
        const std::vector<std::string> rows = zel::test::ModulesFromColouredCells(example.out);
        EXPECT_EQ(rows, zel::test::ModulesFromAscii(command.out)) << text;
        EXPECT_EQ(example.out.substr(example.out.rfind("\x1b[0m\n") + 5), command.err) << text;
        const zel::test::ReadBack read =
            zel::test::ReadWithZxing(zel::test::RenderModuleRows(rows, 4), {.tryHarder = true});
        ASSERT_NE(read.symbolCount, 0) << text;
        EXPECT_EQ(read.content, text);
    }
}

TEST(PythonExample, ExplainsItsArgumentsAndReportsAFailedEncode) {
    const zel::test::RunResult usage = RunExample({});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("Usage: encode_with_ctypes.py LIBRARY TEXT"), std::string::npos);
    const zel::test::RunResult empty = RunExample({QRENCODERDLL_PATH, ""});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "the library could not encode the text\n");
}

// The hosts page's Python lines that convert a text to code page 932 before the call, run in a
// folder laid out as the repository's root, give the symbol that zelqr makes of the same typed text.
TEST(PythonExample, HostsPagesCodePageExampleGivesZelqrsSymbol) {
    std::ifstream file(ZELQR_DOCS_DIR "/hosts.md");
    std::stringstream readme;
    readme << file.rdbuf();
    const std::string text = readme.str();
    const std::size_t section = text.find("\n## What a call does\n");
    const std::size_t open = text.find("\n```python\n", section);
    ASSERT_LT(open, text.find("\n## ", section + 1));
    const std::size_t start = open + 11;
    std::string script = text.substr(start, text.find("\n```", start) + 1 - start);
    ASSERT_NE(script.find(".encode(\"cp932\")"), std::string::npos) << script;
    script +=
        "size = library.zelQrEncoder_SymbolSize()\n"
        "for y in range(-4, size + 4):\n"
        "    print(''.join('##' if library.zelQrEncoder_Pixel(x, y) else '  ' for x in range(-4, size + 4)))\n";
    zel::test::ScratchDirectory scratch;
    std::filesystem::create_directories(scratch.path + "/build/default/src");
    std::filesystem::create_symlink(QRENCODERDLL_PATH, scratch.path + "/build/default/src/libQrEncoderDll.so");
    std::vector<std::pair<std::string, std::string>> environment = SanitizerEnvironment();
    const zel::test::RunResult run = zel::test::RunProgram(
        {"/bin/sh", "-c", "cd '" + scratch.path + "' && exec " ZELQR_PYTHON " -c \"$0\"", script}, "", environment);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> rows = zel::test::ModulesFromAscii(run.out);
    EXPECT_EQ(rows, zel::test::ModulesFromAscii(
                        zel::test::RunZelqr({"-t", "ascii", "-l", "M", "-m", "4", "こんにちは"}).out));
    const zel::test::ReadBack read =
        zel::test::ReadWithZxing(zel::test::RenderModuleRows(rows, 4), {.tryHarder = true});
    ASSERT_NE(read.symbolCount, 0);
    EXPECT_EQ(read.content, "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd");
}

}  // namespace
