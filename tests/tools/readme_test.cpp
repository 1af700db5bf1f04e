// The README's zelqr examples, its diagnostics and its C program run as written, and its option
// table names the options that --help names.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "readers/qr_readers.h"
#include "tool_runner.h"

namespace {

std::string Readme() {
    std::ifstream file(ZELQR_README);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The body of the first fenced block after the line `heading` ("" for none).
std::string BlockAfter(const std::string& readme, const std::string& heading) {
    const std::size_t at = readme.find("\n" + heading + "\n");
    if (at == std::string::npos) return "";
    const std::size_t open = readme.find("\n```", at + 1);
    const std::size_t start = readme.find('\n', open + 1) + 1;
    return readme.substr(start, readme.find("\n```", start) + 1 - start);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Runs a shell command line in `directory` with the built zelqr first on the PATH.
zeltest::RunResult RunAsUser(const std::string& line, const std::string& directory) {
    const std::string tools = std::string(zeltest::ZelqrPath()).substr(0, std::string(zeltest::ZelqrPath()).rfind('/'));
    return zeltest::RunProgram({"/bin/sh", "-c", "cd '" + directory + "' && " + line}, "",
                               {{"PATH", tools + ":/usr/bin:/bin"}});
}

TEST(Readme, ZelqrExamplesRunAsWritten) {
    const std::vector<std::string> examples = Lines(BlockAfter(Readme(), "**EXAMPLES**"));
    ASSERT_GE(examples.size(), 5u);
    zeltest::ScratchDirectory scratch;
    for (const std::string& line : examples) {
        const zeltest::RunResult run = RunAsUser(line, scratch.path);
        EXPECT_EQ(run.status, 0) << line << "\n" << run.err;
        EXPECT_FALSE(run.out.empty() && scratch.Entries().empty()) << line << ": no symbol";
    }
}

TEST(Readme, DiagnosticsAreWhatZelqrSays) {
    const std::vector<std::string> lines = Lines(BlockAfter(Readme(), "**DIAGNOSTICS**"));
    ASSERT_FALSE(lines.empty());
    zeltest::ScratchDirectory scratch;
    for (std::size_t i = 0; i < lines.size();) {
        ASSERT_EQ(lines[i].rfind("$ ", 0), 0u) << lines[i];
        const std::string command = lines[i++].substr(2);
        std::string expected;
        for (; i < lines.size() && lines[i].rfind("$ ", 0) != 0; ++i) expected += lines[i] + "\n";
        const zeltest::RunResult run = RunAsUser(command, scratch.path);
        EXPECT_NE(run.status, 0) << command;
        EXPECT_EQ(run.err, expected) << command;
    }
}

// The C program of the interface section, compiled against the built library, draws a symbol
// that a reader reads as its text.
TEST(Readme, CProgramPrintsASymbol) {
    const std::string program = BlockAfter(Readme(), "## The C interface");
    ASSERT_NE(program.find("int main"), std::string::npos);
    zeltest::ScratchDirectory scratch;
    std::ofstream(scratch.path + "/example.c") << program;
    const std::string library = QRENCODERDLL_PATH;
    const std::string folder = library.substr(0, library.rfind('/'));
    const zeltest::RunResult build =
        RunAsUser(std::string(ZELQR_C_COMPILE) + " -I'" + ZELQR_INCLUDE_DIR + "' example.c -o example '" + library +
                      "' -Wl,-rpath,'" + folder + "'",
                  scratch.path);
    ASSERT_EQ(build.status, 0) << build.err;
    const zeltest::RunResult run = RunAsUser("./example", scratch.path);
    ASSERT_EQ(run.status, 0);
    std::vector<std::string> rows;
    for (const std::string& line : Lines(run.out)) {
        if (line.rfind("version ", 0) == 0) continue;
        std::string row;
        for (std::size_t x = 0; x + 1 < line.size(); x += 2) row += line[x] == '#' ? '#' : '.';
        rows.push_back(row);
    }
    const zeltest::ReadBack read = zeltest::ReadWithZxing(zeltest::RenderModuleRows(rows, 4), {.tryHarder = true});
    ASSERT_NE(read.symbolCount, 0);
    EXPECT_EQ(read.content, "HELLO WORLD");
    EXPECT_TRUE(std::regex_search(run.out, std::regex("\nversion 1, mask [0-7]\n$")));
}

std::set<std::string> OptionNames(const std::string& text) {
    std::set<std::string> names;
    const std::regex option("(^|[^a-z-])(--[a-z0-9-]+|-[a-zA-Z])\\b");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        names.insert((*it)[2]);
    return names;
}

TEST(Readme, OptionTableNamesWhatHelpNames) {
    std::string table, help;
    const std::string readme = Readme();
    const std::size_t start = readme.find("**OPTIONS**");
    for (const std::string& line :
         Lines(readme.substr(start, readme.find("\n\n", readme.find("| Option", start)) - start)))
        if (line.rfind("| `-", 0) == 0) table += line.substr(0, line.find(" | ")) + "\n";
    for (const std::string& line : Lines(zeltest::RunZelqr({"--help"}).out))
        if (line.rfind("  -", 0) == 0 || line.rfind("      --", 0) == 0) help += line.substr(0, 28) + "\n";
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(OptionNames(table), OptionNames(help)) << table << "\n---\n" << help;
}

}  // namespace
