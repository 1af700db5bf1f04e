// The parts of --batch that need no files: the name pattern and the names taken from lines.
#include "batch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zel::cli::NamePattern;

TEST(BatchNames, FillTheLineNumberIntoThePattern) {
    struct Case {
        const char* pattern;
        long line;
        const char* name;
    };
    const Case cases[] = {
        {"labels/%05d.png", 7, "labels/00007.png"},
        {"labels/%05d.png", 123456, "labels/123456.png"},
        {"%d.svg", 42, "42.svg"},
        {"a%3db.txt", 5, "a  5b.txt"},
        {"100%%-%02d.pbm", 3, "100%-03.pbm"},
        {"%0d%%", 9, "9%"},
    };
    for (const Case& c : cases) {
        NamePattern pattern;
        // An empty string means the pattern was accepted. ASSERT ends the whole test at the first
        // refusal, since a name built from a refused pattern would say nothing.
        ASSERT_EQ(zel::cli::ParseNamePattern(c.pattern, pattern), "") << c.pattern;
        EXPECT_EQ(zel::cli::NameForLine(pattern, c.line), c.name) << c.pattern;
    }
}

TEST(BatchNames, RefuseAPatternWithoutExactlyOneNumberField) {
    // Starts with the quote that closes the pattern, because each case below puts its own pattern
    // in front. Messages are compared whole, so a change of wording in the parser has to be made
    // here too.
    const std::string badField =
        "': the line number is %d, %5d or %05d (up to 20 digits), the line's name is %s, and %% is a percent sign";
    const std::string noField =
        "--batch needs -o with a line-number field, such as -o 'labels/%05d.png', or a name field (%s), so that each "
        "line gets its own file";
    // %% does not count as a field, and a width goes with d alone, so %5s is refused. The width 21
    // is one past the limit, and the row of nines does not fit a signed 64-bit integer, so the
    // limit has to hold without the width overflowing.
    const std::pair<const char*, std::string> cases[] = {
        {"out.png", noField},
        {"100%%.png", noField},
        {"%d-%d.png", "-o '%d-%d.png' has more than one field"},
        {"%s-%d.png", "-o '%s-%d.png' has more than one field"},
        {"%5s.png", "bad field in -o '%5s.png" + badField},
        {"%x.png", "bad field in -o '%x.png" + badField},
        {"%-5d.png", "bad field in -o '%-5d.png" + badField},
        {"%021d.png", "bad field in -o '%021d.png" + badField},
        {"%99999999999999999999d.png", "bad field in -o '%99999999999999999999d.png" + badField},
        {"end%", "bad field in -o 'end%" + badField},
    };
    for (const auto& [text, error] : cases) {
        NamePattern pattern;
        EXPECT_EQ(zel::cli::ParseNamePattern(text, pattern), error) << text;
    }
}

TEST(BatchNames, TakeANameFromTheLineForAPercentS) {
    NamePattern pattern;
    ASSERT_EQ(zel::cli::ParseNamePattern("labels/%s.png", pattern), "");
    EXPECT_EQ(zel::cli::NameForLine(pattern, 3, "front"), "labels/front.png");
    struct Case {
        std::string line;
        std::string error;  // empty: the line splits into `name` and `text`
        std::string name;
        std::string text;
    };
    // The first tab splits the line, so later tabs stay in the text, which may be empty though the
    // name may not. Dots are refused only at the start. Length counts bytes: 200 pass, 201 do not.
    // The Japanese name has bytes above 0x7f, which must not be taken for control characters, even
    // where char is signed.
    const Case cases[] = {
        {"front\thttps://example.com/", "", "front", "https://example.com/"},
        {"a b\tx\ty", "", "a b", "x\ty"},
        {"日本\t語", "", "日本", "語"},
        {"a..b\t", "", "a..b", ""},
        {std::string(200, 'n') + "\tT", "", std::string(200, 'n'), "T"},
        {"no tab here", "the line has no tab: with %s in -o, each line is NAME, a tab, and the text", "", ""},
        {"\tT", "the name before the tab is empty", "", ""},
        {"a/b\tT", "the name 'a/b' has a '/' or '\\': a name is one file name, in the pattern's folder", "", ""},
        {"..\tT", "the name '..' starts with '.'", "", ""},
        {".hidden\tT", "the name '.hidden' starts with '.'", "", ""},
        {"a\\b\tT", "the name 'a\\b' has a '/' or '\\': a name is one file name, in the pattern's folder", "", ""},
        {"bell\a\tT", "the name has a control character", "", ""},
        {"cr\r\tT", "the name has a control character", "", ""},
        {"del\x7f\tT", "the name has a control character", "", ""},
        {std::string(201, 'n') + "\tT", "the name has 201 bytes; a name has at most 200", "", ""},
    };
    for (const Case& c : cases) {
        std::string name, text;
        EXPECT_EQ(zel::cli::SplitNamedLine(c.line, name, text), c.error) << c.line;
        // After a refusal only the message is checked; what name and text then hold is left open.
        if (!c.error.empty()) continue;
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(text, c.text);
    }
}

}  // namespace
