// zelqr --explain as a user runs it: where the explanation goes, what it says of a symbol that
// is made and of one that is not, and JSON that a script reads.
#include <gtest/gtest.h>

#include <string>

#include "png_reading.h"
#include "readers/qr_readers.h"
#include "tool_runner.h"

namespace {

// The JSON read by Python's parser: "version mask total-of-the-chosen-mask segment-modes".
std::string ReadJson(const std::string& json) {
    const zel::test::RunResult run =
        zel::test::RunProgram({ZELQR_PYTHON, "-c",
                               "import json, sys\n"
                               "d = json.load(sys.stdin)\n"
                               "m = d['masks'][d['mask']]\n"
                               "assert m['total'] == m['runs'] + m['blocks'] + m['finders'] + m['balance']\n"
                               "assert m['total'] == min(x['total'] for x in d['masks'])\n"
                               "print(d['version'], d['mask'], ' '.join(s['mode'] for s in d['segments']))\n"},
                              json);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

TEST(ExplainCommand, JsonDescribesTheSymbolWritten) {
    zel::test::ScratchDirectory scratch;
    const std::string path = scratch.path + "/s.png";
    const std::string text = "HELLO WORLD 1234567890 mixed";
    const zel::test::RunResult run = zel::test::RunZelqr({"--explain=json", "--info", "-o", path, text});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::size_t lineEnd = run.out.find('\n');
    ASSERT_NE(lineEnd, std::string::npos);
    // --info's line: "version V, level L, mask M, ..."
    const std::string info = run.out.substr(lineEnd + 1);
    const std::string read = ReadJson(run.out.substr(0, lineEnd + 1));
    const std::string version = read.substr(0, read.find(' '));
    const std::string mask = read.substr(version.size() + 1, 1);
    EXPECT_EQ(info.rfind("version " + version + ", level L, mask " + mask + ",", 0), 0u) << info << read;
    EXPECT_EQ(read.substr(version.size() + 3), "alphanumeric numeric byte\n");
    zel::test::GreyImage image;
    ASSERT_TRUE(zel::test::DecodePngGrey(zel::test::ReadFile(path), image));
    EXPECT_EQ(zel::test::ReadWithZxing(image, {.text = true, .tryHarder = true}).content, text);
}

// Without -o the explanation is all there is; with -o - it gives standard output to the symbol.
TEST(ExplainCommand, GoesWhereTheSymbolDoesNot) {
    const zel::test::RunResult alone = zel::test::RunZelqr({"--explain", "Hello"});
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(alone.err, "");
    EXPECT_EQ(alone.out.rfind("segments for versions 1 to 9:\n  byte          bytes 0 to 4 (5): 52 bits\n", 0), 0u)
        << alone.out;
    EXPECT_NE(alone.out.find("<- chosen: the first lowest total"), std::string::npos);
    const zel::test::RunResult drawn = zel::test::RunZelqr({"--explain", "-t", "ascii", "-o", "-", "Hello"});
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(drawn.err, alone.out);
    EXPECT_NE(drawn.out.find("##"), std::string::npos);
}

TEST(ExplainCommand, ExplainsATextThatMakesNoSymbol) {
    struct Failing {
        std::vector<std::string> arguments;
        std::string explained;  // in the explanation on standard output
        std::string error;      // the start of the message on standard error
    };
    const Failing cases[] = {
        {{"--explain", "今日はいい天気ですね😀"}, "\n  kanji ", "zelqr: no symbol made: '😀'"},
        {{"--explain", "-v", "1", "--strict-version", "https://example.com/a/long/path"},
         "version 1 is too small and may not grow",
         "zelqr: "},
    };
    for (const Failing& c : cases) {
        const zel::test::RunResult run = zel::test::RunZelqr(c.arguments);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.out.find(c.explained), std::string::npos) << run.out;
        EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << run.err;
    }
}

TEST(ExplainCommand, RefusesWhatItCannotExplain) {
    const zel::test::RunResult form = zel::test::RunZelqr({"--explain=xml", "Hello"});
    EXPECT_EQ(form.status, 2);
    EXPECT_EQ(form.err.rfind("zelqr: bad value 'xml' for --explain: give text or json\n", 0), 0u) << form.err;
    const zel::test::RunResult batch = zel::test::RunZelqr({"--explain", "--batch", "-", "-o", "%d.png"}, "a\n");
    EXPECT_EQ(batch.status, 2);
    EXPECT_EQ(batch.err.rfind("zelqr: --explain explains one text: give it without --batch\n", 0), 0u) << batch.err;
}

}  // namespace
