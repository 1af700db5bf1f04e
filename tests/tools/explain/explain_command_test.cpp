// zelqr --explain as a user runs it: where the explanation goes, what it says of a symbol that
// is made and of one that is not, and JSON that a script reads.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdio>
#include <sstream>
#include <string>

#include "png_reading.h"
#include "readers/qr_readers.h"
#include "symbol_modules.h"
#include "tool_runner.h"

namespace {

// The JSON read by Python's parser: "version mask total-of-the-chosen-mask segment-modes".
std::string ReadJson(const std::string& json) {
    // The script gets the JSON on standard input, and a failed assert ends Python with a non-zero
    // status, which the check after the run turns into a test failure. The list of masks is
    // indexed by mask number, so its order matters. The second assert holds only where the tool
    // chose the mask: with one asked for by -m, the total need not be the lowest.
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

// The explanation and --info's line share standard output while the symbol goes to a file, so one
// run gives three accounts of the same symbol to compare: the JSON, the line and the picture.
TEST(ExplainCommand, JsonDescribesTheSymbolWritten) {
    zel::test::ScratchDirectory scratch;
    const std::string path = scratch.path + "/s.png";
    const std::string text = "HELLO WORLD 1234567890 mixed";
    const zel::test::RunResult run = zel::test::RunZelqr({"--explain=json", "--info", "-o", path, text});
    ASSERT_EQ(run.status, 0) << run.err;
    // The JSON must come first and be one line, since the first newline is taken as its end. JSON
    // spread over several lines would be cut short and fail to parse.
    const std::size_t lineEnd = run.out.find('\n');
    ASSERT_NE(lineEnd, std::string::npos);
    // --info's line: "version V, level L, mask M, ..."
    const std::string info = run.out.substr(lineEnd + 1);
    const std::string read = ReadJson(run.out.substr(0, lineEnd + 1));
    // For "2 3 alphanumeric numeric byte" the version is the part before the first space, the mask
    // the one digit at index 2, and the modes start at index 4. One character is enough for the
    // mask because masks run from 0 to 7; the version may have two digits, so the offsets are
    // counted from its length.
    const std::string version = read.substr(0, read.find(' '));
    const std::string mask = read.substr(version.size() + 1, 1);
    EXPECT_EQ(info.rfind("version " + version + ", level L, mask " + mask + ",", 0), 0u) << info << read;
    EXPECT_EQ(read.substr(version.size() + 3), "alphanumeric numeric byte\n");
    zel::test::GreyImage image;
    ASSERT_TRUE(zel::test::DecodePngGrey(zel::test::ReadFile(path), image));
    EXPECT_EQ(zel::test::ReadWithZxing(image, {.text = true, .tryHarder = true}).content, text);
}

// The JSON's codewords are those of the symbol written: the interleaved sequence that its blocks
// make, dealt out again in Python, read from the modules of the PBM file along the placement walk,
// and the format and version words read from their cells.
TEST(ExplainCommand, JsonCarriesTheCodewordsOfTheSymbolWritten) {
    // Each row ends with the text, which the failure messages take from back(). The third asks for
    // version 8, so that there is a version word to compare, while the first stays below version 7
    // and has none. The last puts a designator before the data.
    const std::vector<std::vector<std::string>> cases = {
        {"HELLO WORLD 0123456789"},
        {"-l", "Q", std::string(300, 'z') + " 0123456789"},
        {"-l", "H", "-v", "8", "日本語のテキスト 12345"},
        {"--eci", "-l", "M", "Grüße aus Köln, " + std::string(200, '7')},
    };
    zel::test::ScratchDirectory scratch;
    const std::string path = scratch.path + "/s.pbm";
    for (const std::vector<std::string>& arguments : cases) {
        // -s 1 draws a module as one pixel, so that pixel coordinates are module coordinates, and
        // -m 0 fixes the mask. The path is the same for each case, so the file has to be read
        // before the next run overwrites it.
        std::vector<std::string> line = {"--explain=json", "-s", "1", "-m", "0", "-o", path};
        line.insert(line.end(), arguments.begin(), arguments.end());
        const zel::test::RunResult run = zel::test::RunZelqr(line);
        ASSERT_EQ(run.status, 0) << run.err;
        // "version mask codewords sequence format-bits version-bits"; the sequence checked to be
        // the blocks' codewords dealt round, data first, the longer blocks' last data after.
        const zel::test::RunResult read = zel::test::RunProgram(
            {ZELQR_PYTHON, "-c",
             "import json, sys\n"
             "d = json.load(sys.stdin)\n"
             "assert d['made'] is True\n"
             "blocks = [(bytes.fromhex(b['data']), bytes.fromhex(b['ecc'])) for b in d['blockCodewords']]\n"
             "assert len(blocks) == sum(r['count'] for r in d['blocks'])\n"
             "dealt = bytearray()\n"
             "for i in range(max(len(b[0]) for b in blocks)):\n"
             "    dealt += bytes(b[0][i] for b in blocks if i < len(b[0]))\n"
             "for j in range(len(blocks[0][1])):\n"
             "    dealt += bytes(b[1][j] for b in blocks)\n"
             "assert dealt.hex().upper() == d['interleaved'], 'the blocks dealt round'\n"
             "assert len(dealt) == d['codewords']\n"
             "print(d['version'], d['mask'], d['codewords'], d['interleaved'], d['formatWord']['bits'],"
             " d['versionWord'])\n"},
            run.out);
        ASSERT_EQ(read.status, 0) << read.err << run.out;
        std::istringstream fields(read.out);
        // The order of extraction must be that of the script's print. The hex and the bits have no
        // spaces in them, so >> takes each whole, and a null version word arrives as Python's
        // None.
        int version = 0, mask = 0, codewords = 0;
        std::string sequence, format, versionBits;
        fields >> version >> mask >> codewords >> sequence >> format >> versionBits;
        zel::test::GreyImage image;
        ASSERT_TRUE(zel::test::DecodePbm(zel::test::ReadFile(path), image));
        // A symbol of version 8 is 17 + 32 = 49 modules wide. Equality shows that the picture has
        // no margin, and a failure is fatal because the lambda below turns x and y into an index
        // with this width.
        ASSERT_EQ(image.width, 17 + 4 * version) << arguments.back();
        const zel::test::SymbolModules modules = zel::test::ReadSymbolModules(
            version, mask, codewords, [&](int x, int y) { return image.pixels[y * image.width + x] == 0; });
        std::string hex;
        for (std::uint8_t codeword : modules.codewords) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02X", codeword);
            hex += digits;
        }
        EXPECT_EQ(sequence, hex) << arguments.back();
        // bitset writes the highest bit first and keeps leading zeros, so the JSON must give all
        // 15 digits in that order; a binary number without its zeros would differ.
        EXPECT_EQ(format, std::bitset<15>(static_cast<unsigned>(modules.formatWord)).to_string()) << arguments.back();
        EXPECT_EQ(versionBits,
                  version >= 7 ? std::bitset<18>(static_cast<unsigned>(modules.versionWord)).to_string() : "None")
            << arguments.back();
    }
}

// Without -o the explanation is all there is; with -o - it gives standard output to the symbol.
TEST(ExplainCommand, GoesWhereTheSymbolDoesNot) {
    const zel::test::RunResult alone = zel::test::RunZelqr({"--explain", "Hello"});
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(alone.err, "");
    const std::string opening = "made: version 1, level L, mask ";
    ASSERT_EQ(alone.out.rfind(opening, 0), 0u) << alone.out;
    // The first line is skipped because its mask isn't fixed here. The 52 bits are 4 for the mode,
    // 8 for the count in versions 1 to 9 and 5 x 8 for the characters of Hello.
    EXPECT_EQ(
        alone.out.substr(alone.out.find('\n') + 1)
            .rfind("text: ASCII as it is\nsegments for versions 1 to 9:\n  byte          bytes 0 to 4 (5): 52 bits\n",
                   0),
        0u)
        << alone.out;
    EXPECT_NE(alone.out.find("<- chosen: the first lowest total"), std::string::npos);
    const zel::test::RunResult drawn = zel::test::RunZelqr({"--explain", "-t", "ascii", "-o", "-", "Hello"});
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    // Equality with the first run shows two things at once: the explanation moves to standard
    // error unchanged, and nothing else is written there.
    EXPECT_EQ(drawn.err, alone.out);
    EXPECT_NE(drawn.out.find("##"), std::string::npos);
}

TEST(ExplainCommand, ExplainsATextThatMakesNoSymbol) {
    struct Failing {
        std::vector<std::string> arguments;
        std::string explained;  // in the explanation on standard output
        std::string error;      // the start of the message on standard error
        std::string input = {};
    };
    // The first text is 3000 letters and one emoji of four bytes, hence 3001 characters and 3004
    // bytes. The last goes in on standard input, and its first byte, 82, has the form of a UTF-8
    // continuation byte (10 as its top bits), so no character can start with it.
    const Failing cases[] = {
        {{"--explain", "-l", "H", std::string(3000, 'x') + "😀"},
         "no version holds the text at this level",
         "zelqr: the text (3001 characters, 3004 bytes of UTF-8) is too long for level H"},
        {{"--explain", "-v", "1", "--strict-version", "https://example.com/a/long/path"},
         "version 1 is too small and may not grow",
         "zelqr: version 1 is too small for this text at level L"},
        {{"--explain", "--eci"}, "text: the bytes as they are", "zelqr: the text is not UTF-8", "\x82\xb1"},
    };
    for (const Failing& c : cases) {
        const zel::test::RunResult run = zel::test::RunZelqr(c.arguments, c.input);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.out.find(c.explained), std::string::npos) << run.out;
        EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << run.err;
        // The explanation opens with the message's reason; the JSON has it beside "made": false.
        const std::string reason = run.err.substr(std::string("zelqr: ").size());
        // The reason keeps the message's final newline, so this also checks that the explanation's
        // first line ends there. In the JSON the refusal must be without it, since Python's print
        // adds one.
        EXPECT_EQ(run.out.rfind("no symbol: " + reason, 0), 0u) << run.out;
        std::vector<std::string> json = c.arguments;
        json[0] = "--explain=json";
        const zel::test::RunResult read = zel::test::RunProgram(
            {ZELQR_PYTHON, "-c",
             "import json, sys\nd = json.load(sys.stdin)\nprint(d['made'], d.get('version', 0), 'masks' in d)\n"
             "print(d['refusal'])\n"},
            zel::test::RunZelqr(json, c.input).out);
        EXPECT_EQ(read.status, 0) << read.err;
        EXPECT_EQ(read.out, "False 0 False\n" + reason) << read.out;
    }
}

// The explanation opens with the way the text went to the library, so that its segments can be
// told from what was typed.
TEST(ExplainCommand, SaysWhichWayTheTextWent) {
    struct WayCase {
        std::vector<std::string> arguments;
        std::string opening;  // the explanation's first lines
        std::string json;     // the JSON's "text" object: reading, converted, characters
    };
    // In versions 1 to 9 a byte segment costs 4 + 8 bits and 8 for each byte: 36 for three bytes,
    // 92 for ten, 28 for two. A Kanji segment costs 4 + 8 and 13 for each character, hence 25. So
    // aあ is shorter as one byte segment than split in two, which takes 20 + 25 = 45. The last two
    // rows give the same two bytes, and only the reading makes them 28 bits or 25.
    const WayCase cases[] = {
        {{"aあ"},
         "text: UTF-8 converted to Shift JIS, each typed character to the bytes that readers show as it:\n"
         "  character 0 'a' U+0061: byte 0, 61\n  character 1 'あ' U+3042: bytes 1 to 2, 82 A0\n"
         "segments for versions 1 to 9:\n  byte          bytes 0 to 2 (3), characters 0 to 1 (2): 36 bits\n",
         "shift jis True U+0061:61 U+3042:82A0\n"},
        {{"日本😀"},
         "text: UTF-8 as it is, without Kanji segments: '😀' U+1F600 has no Shift JIS form that readers show as "
         "typed\nsegments for versions 1 to 9:\n  byte          bytes 0 to 9 (10), characters 0 to 2 (3): 92 bits\n",
         "no kanji False\n"},
        {{"--eci", "é"},
         "text: UTF-8 as it is, without Kanji segments, after the ECI designator of UTF-8 (assignment 26)\n"
         "segments for versions 1 to 9:\n  designator    ECI 26 (UTF-8): 12 bits\n"
         "  byte          bytes 0 to 1 (2), character 0 (1): 28 bits\n  stream: 40 bits, 5 codewords\n",
         "utf-8 designator False\n"},
        {{"-8", "\x88\x9f"},
         "text: the bytes as they are, without Kanji segments\nsegments for versions 1 to 9:\n"
         "  byte          bytes 0 to 1 (2): 28 bits\n",
         "no kanji False\n"},
        {{"-k", "\x88\x9f"},
         "text: the bytes as they are, read as Shift JIS: byte pairs in the Kanji ranges are Kanji characters\n"
         "segments for versions 1 to 9:\n  kanji         bytes 0 to 1 (2): 25 bits\n",
         "shift jis False\n"},
    };
    for (const WayCase& c : cases) {
        std::vector<std::string> arguments = {"--explain"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const zel::test::RunResult run = zel::test::RunZelqr(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        // After the verdict's line.
        ASSERT_EQ(run.out.rfind("made: version 1, level L, mask ", 0), 0u) << run.out;
        EXPECT_EQ(run.out.substr(run.out.find('\n') + 1, c.opening.size()), c.opening);
        arguments[0] = "--explain=json";
        const zel::test::RunResult json = zel::test::RunZelqr(arguments);
        // The star spreads the list of characters into separate fields. Where the text wasn't
        // converted the list has to be empty, and the line then ends right after False.
        const zel::test::RunResult read = zel::test::RunProgram(
            {ZELQR_PYTHON, "-c",
             "import json, sys\n"
             "t = json.load(sys.stdin)['text']\n"
             "print(t['reading'], t['converted'], *(c['character'] + ':' + c['bytes'] for c in t['characters']))\n"},
            json.out);
        EXPECT_EQ(read.status, 0) << read.err;
        EXPECT_EQ(read.out, c.json) << json.out;
    }
}

TEST(ExplainCommand, RefusesWhatItCannotExplain) {
    const zel::test::RunResult form = zel::test::RunZelqr({"--explain=xml", "Hello"});
    EXPECT_EQ(form.status, 2);
    EXPECT_EQ(form.err.rfind("zelqr: bad value 'xml' for --explain: give text or json\n", 0), 0u) << form.err;
    const zel::test::RunResult batch = zel::test::RunZelqr({"--explain", "--batch", "-", "-o", "%d.png"}, "a\n");
    EXPECT_EQ(batch.status, 2);
    EXPECT_EQ(batch.err.rfind("zelqr: --explain explains one text: give it without --batch\n", 0), 0u) << batch.err;
    // The form given after a space is taken for a second text.
    for (const std::string form : {"json", "text", "JSON"}) {
        // The hint about = comes when the first of the two texts is the name of a form, also in
        // capitals, and it repeats the word as typed.
        const zel::test::RunResult spaced = zel::test::RunZelqr({"--explain", form, "Hello"});
        EXPECT_EQ(spaced.status, 2);
        EXPECT_EQ(spaced.err.rfind("zelqr: give the text as one argument (quote it if it has spaces); got 2 (the value "
                                   "of --explain goes after =: --explain=" +
                                       form + ")\n",
                                   0),
                  0u)
            << spaced.err;
    }
    // Two ordinary words get the same message without the hint: the newline straight after the
    // count rules it out.
    const zel::test::RunResult words = zel::test::RunZelqr({"--explain", "Hello", "world"});
    EXPECT_EQ(words.err.rfind("zelqr: give the text as one argument (quote it if it has spaces); got 2\n", 0), 0u)
        << words.err;
}

}  // namespace
