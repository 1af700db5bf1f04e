// The README's zelqr examples, its diagnostics and its C program and the commands that build it
// run as written, and its option table names the options that --help names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "readers/qr_readers.h"
#include "text_drawings.h"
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

// The README's batch commands, run one after the other as a user would type them.
TEST(Readme, BatchExamplesRunAsWritten) {
    const std::vector<std::string> commands = Lines(BlockAfter(Readme(), "**BATCHES**"));
    ASSERT_GE(commands.size(), 4u);
    zeltest::ScratchDirectory scratch;
    for (const std::string& line : commands) {
        const zeltest::RunResult run = RunAsUser(line, scratch.path);
        EXPECT_EQ(run.status, 0) << line << "\n" << run.err;
    }
    EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"labels", "named", "named.txt", "urls.txt"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(scratch.path + "/labels/00003.png"));
    EXPECT_EQ(zeltest::ReadFile(scratch.path + "/named/back.svg").substr(0, 5), "<?xml");
}

// The manual page's examples, given the files they name: they are written into zelqr.h2m in
// the page's own markup, where \- is a minus sign.
TEST(Readme, ManualPageExamplesRunAsWritten) {
    std::ifstream file(ZELQR_MANUAL_SOURCE);
    std::stringstream page;
    page << file.rdbuf();
    const std::string text = page.str();
    const std::size_t start = text.find("\n.nf\n", text.find("[examples]"));
    ASSERT_NE(start, std::string::npos);
    std::vector<std::string> commands = Lines(text.substr(start + 5, text.find("\n.fi\n", start) - start - 4));
    ASSERT_GE(commands.size(), 5u);
    zeltest::ScratchDirectory scratch;
    ASSERT_EQ(RunAsUser("printf 'https://example.com/%s\\n' a b > urls.txt && printf 'one\\tONE\\n' > named.txt",
                        scratch.path)
                  .status,
              0);
    for (std::string& line : commands) {
        for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
        const zeltest::RunResult run = RunAsUser(line, scratch.path);
        EXPECT_EQ(run.status, 0) << line << "\n" << run.err;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(scratch.path + "/labels/00002.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(scratch.path + "/labels/one.svg"));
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

// The fenced blocks of the section under `heading`, up to the next section.
std::vector<std::string> BlocksOfSection(const std::string& readme, const std::string& heading) {
    std::vector<std::string> blocks;
    const std::size_t at = readme.find("\n" + heading + "\n");
    const std::size_t end = at == std::string::npos ? at : readme.find("\n## ", at + 1);
    for (std::size_t open = readme.find("\n```", at); at != std::string::npos && open < end;) {
        const std::size_t start = readme.find('\n', open + 1) + 1;
        const std::size_t close = readme.find("\n```", start);
        blocks.push_back(readme.substr(start, close + 1 - start));
        open = readme.find("\n```", close + 4);
    }
    return blocks;
}

// A folder laid out as the README's commands expect the repository's root: the program as
// example.c, the include folder and the build under test as build/default, with `cc` (this
// build's compiler and flags) and `cmake` first on the PATH and the folder as HOME.
struct ReadmeRoot {
    zeltest::ScratchDirectory scratch;

    explicit ReadmeRoot(const std::string& program) {
        std::ofstream(scratch.path + "/example.c") << program;
        std::filesystem::create_directories(scratch.path + "/build");
        std::filesystem::create_directories(scratch.path + "/bin");
        std::filesystem::create_directory_symlink(ZELQR_INCLUDE_DIR, scratch.path + "/include");
        std::filesystem::create_directory_symlink(ZELQR_BUILD_DIR, scratch.path + "/build/default");
        std::filesystem::create_symlink(ZELQR_CMAKE, scratch.path + "/bin/cmake");
        std::ofstream(scratch.path + "/bin/cc") << "#!/bin/sh\nexec " << ZELQR_C_COMPILE << " \"$@\"\n";
        std::filesystem::permissions(scratch.path + "/bin/cc", std::filesystem::perms::owner_all);
    }

    zeltest::RunResult Run(const std::string& commands) const {
        return zeltest::RunProgram({"/bin/sh", "-e", "-c", "cd '" + scratch.path + "'\n" + commands}, "",
                                   {{"PATH", scratch.path + "/bin:/usr/bin:/bin"},
                                    {"HOME", scratch.path},
                                    {"LD_LIBRARY_PATH", ""},
                                    {"PKG_CONFIG_PATH", ""}});
    }
};

// What the C program prints: the symbol that zelqr draws for its text, with the same quiet
// zone, which a reader reads as the text; then its details.
void ExpectTheCProgramsSymbol(const zeltest::RunResult& run) {
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> rows = zeltest::ModulesFromColouredCells(run.out);
    EXPECT_EQ(rows, zeltest::ModulesFromAscii(zeltest::RunZelqr({"-l", "M", "-t", "ascii", "HELLO WORLD"}).out));
    const zeltest::ReadBack read = zeltest::ReadWithZxing(zeltest::RenderModuleRows(rows, 4), {.tryHarder = true});
    ASSERT_NE(read.symbolCount, 0);
    EXPECT_EQ(read.content, "HELLO WORLD");
    EXPECT_TRUE(std::regex_search(run.out, std::regex("\\[0m\nversion 1, mask [0-7]\n$"))) << run.out;
}

// The C program of the interface section, built and run by the section's own commands: against
// the build tree, then against an install in a prefix of one's own.
TEST(Readme, CProgramRunsFromTheBuildTree) {
    const std::vector<std::string> blocks = BlocksOfSection(Readme(), "## The C interface");
    ASSERT_GE(blocks.size(), 3u);
    ASSERT_NE(blocks[0].find("int main"), std::string::npos);
    ASSERT_NE(blocks[1].find("build/default/src"), std::string::npos);
    const ReadmeRoot root(blocks[0]);
    ExpectTheCProgramsSymbol(root.Run(blocks[1]));
    // Told nothing, the program does not find the library: what the section explains. The loader
    // is kept from the library that a machine may have installed in /usr or /usr/local: the
    // program is linked with -z nodefaultlib (no default folders) and run by its loader with
    // --inhibit-cache (no ld.so.cache). libc, which it then misses too, comes after the library;
    // a sanitizer runtime, which comes before, is preloaded.
    const zeltest::RunResult bare = root.Run(
        "cc -I include example.c -o bare -L build/default/src -lQrEncoderDll -Wl,-z,nodefaultlib\n"
        "loader=$(readelf -l bare | sed -n 's/.*interpreter: \\(.*\\)]$/\\1/p')\n"
        "\"$loader\" --inhibit-cache --preload '" ZELQR_SANITIZER_PRELOAD "' ./bare");
    EXPECT_NE(bare.status, 0);
    EXPECT_NE(bare.err.find("libQrEncoderDll.so.1: cannot open shared object file"), std::string::npos) << bare.err;
}

TEST(Readme, CProgramRunsFromAnInstallPrefix) {
    if (std::string(ZELQR_INSTALL_LIBDIR) != "lib")
        GTEST_SKIP() << "this build installs its library in " << ZELQR_INSTALL_LIBDIR
                     << ", the README's commands are for the default preset's lib";
    const std::vector<std::string> blocks = BlocksOfSection(Readme(), "## The C interface");
    ASSERT_GE(blocks.size(), 3u);
    ASSERT_NE(blocks[2].find("--prefix"), std::string::npos);
    const ReadmeRoot root(blocks[0]);
    ExpectTheCProgramsSymbol(root.Run(blocks[2]));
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
