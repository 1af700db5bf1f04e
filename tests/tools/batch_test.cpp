// The parts of --batch that need no files: the name pattern and the split into lines.
#include "batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zel::cli::NamePattern;

TEST(BatchNames, FillTheLineNumberIntoThePattern) {
    struct Case {
        const char* pattern;
        long line;
        const char* name;
    };
    // The width is a minimum: 7 becomes 00007, but 123456 keeps all six digits. Without the 0 the
    // padding is spaces, and %% gives one percent sign.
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
        // An empty string from ParseNamePattern means that the pattern was taken.
        ASSERT_EQ(zel::cli::ParseNamePattern(c.pattern, pattern), "") << c.pattern;
        EXPECT_EQ(zel::cli::NameForLine(pattern, c.line), c.name) << c.pattern;
    }
}

TEST(BatchNames, RefuseAPatternWithoutExactlyOneNumberField) {
    // The shared end of the message starts with the quote that closes the pattern, so each case
    // puts its own pattern before it.
    const std::string badField = "': the line number is %d, %5d or %05d (up to 20 digits), and %% is a percent sign";
    // In 100%%.png the percent sign is literal, so that pattern counts as having no field. A width
    // of 21 is just past the limit, and the row of nines, too large for a 64-bit integer, must get
    // the same answer and not wrap round to a width that passes.
    const std::pair<const char*, std::string> cases[] = {
        {"out.png",
         "--batch needs -o with a line-number field, such as -o 'labels/%05d.png', so that each line gets its own "
         "file"},
        {"100%%.png",
         "--batch needs -o with a line-number field, such as -o 'labels/%05d.png', so that each line gets its own "
         "file"},
        {"%d-%d.png", "-o '%d-%d.png' has more than one line-number field"},
        {"%s.png", "bad field in -o '%s.png" + badField},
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

TEST(BatchLines, SplitAtLineBreaksWithoutAnEmptyLastLine) {
    using Lines = std::vector<std::string>;
    // A line break ends a line and does not start another: "a\n" is one line and "\n" is one empty
    // line, while no bytes give no lines. A CR is dropped only right before a line feed; elsewhere
    // it stays in the text.
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"a\rb\n", {"a\rb"}},
        {"tail\r", {"tail\r"}},
    };
    for (const auto& [bytes, lines] : cases) EXPECT_EQ(zel::cli::SplitLines(bytes), lines) << bytes;
}

}  // namespace
