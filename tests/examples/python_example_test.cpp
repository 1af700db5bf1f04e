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

// Its drawing holds the modules of zelqr's for the same bytes kept out of Kanji (-8), quiet zone
// included, and reads back as the text typed: Japanese, Chinese and emoji too, whose UTF-8 bytes
// hold pairs that the six functions would take as Kanji.
TEST(PythonExample, DrawsTheSymbolOfTheCommandThatAReaderReads) {
    struct ExampleText {
        std::string text;
        bool utf8;  // a reader shows it as typed; the others are bytes it returns as they are
    };
    const ExampleText texts[] = {
        {"Hello from Python", true}, {"0123456789", true},
        {"こんにちは、世界", true},  {"这是我的电话号码：13800138000", true},
        {"😀🎉👍 ✓✔✗", true},           {"\x93\xfa\x96\x7b", false},
    };
    for (const ExampleText& c : texts) {
        const zel::test::RunResult example = RunExample({QRENCODERDLL_PATH, c.text});
        // The example asks for level M, zelqr's default is qrencode's L.
        const zel::test::RunResult command = zel::test::RunZelqr({"-8", "-l", "M", "-t", "ascii", "--info", c.text});
        ASSERT_EQ(example.status, 0) << example.err;
        ASSERT_EQ(command.status, 0) << command.err;
        const std::vector<std::string> rows = zel::test::ModulesFromColouredCells(example.out);
        EXPECT_EQ(rows, zel::test::ModulesFromAscii(command.out)) << c.text;
        EXPECT_EQ(example.out.substr(example.out.rfind("\x1b[0m\n") + 5), command.err) << c.text;
        const zel::test::GreyImage image = zel::test::RenderModuleRows(rows, 4);
        const zel::test::ReadBack bytes = zel::test::ReadWithZxing(image, {.tryHarder = true});
        ASSERT_NE(bytes.symbolCount, 0) << c.text;
        EXPECT_EQ(bytes.content, c.text);
        if (c.utf8) {
            EXPECT_EQ(zel::test::ReadWithZxing(image, {.text = true, .tryHarder = true}).content, c.text);
        }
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

// The hosts page's Python lines, run in a folder laid out as the repository's root: code page
// 932 text through the six functions gives the symbol that zelqr makes of the same typed text, in
// Kanji segments; UTF-8 text through the extension reads back as typed.
TEST(PythonExample, HostsPagesExamplesReadBack) {
    std::ifstream file(ZELQR_DOCS_DIR "/hosts.md");
    std::stringstream page;
    page << file.rdbuf();
    const std::string text = page.str();
    const std::size_t section = text.find("\n## What a call does\n");
    const std::size_t sectionEnd = text.find("\n## ", section + 1);
    struct PageExample {
        std::string marker;     // what the block must hold
        std::string zelqrText;  // zelqr makes the same symbol of this typed text, or "" for none
        std::string read;       // what zxing-cpp shows
    };
    const PageExample examples[] = {
        {".encode(\"cp932\")", "こんにちは", "こんにちは"},
        {".encode(\"utf-8\")", "", "这是我的电话号码：13800138000 😀"},
    };
    std::size_t open = section;
    for (const PageExample& example : examples) {
        open = text.find("\n```python\n", open + 1);
        ASSERT_LT(open, sectionEnd) << example.marker;
        const std::size_t start = open + 11;
        std::string script = text.substr(start, text.find("\n```", start) + 1 - start);
        ASSERT_NE(script.find(example.marker), std::string::npos) << script;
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
        if (!example.zelqrText.empty()) {
            EXPECT_EQ(rows, zel::test::ModulesFromAscii(
                                zel::test::RunZelqr({"-t", "ascii", "-l", "M", "-m", "4", example.zelqrText}).out));
        }
        const zel::test::ReadBack read =
            zel::test::ReadWithZxing(zel::test::RenderModuleRows(rows, 4), {.text = true, .tryHarder = true});
        ASSERT_NE(read.symbolCount, 0);
        EXPECT_EQ(read.content, example.read);
    }
}

}  // namespace
