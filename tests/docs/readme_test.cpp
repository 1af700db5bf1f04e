// What the README and the pages in docs/ show is what the code does: their zelqr command lines,
// diagnostics and explanation run as written and print what they show, the C program builds
// and runs by the commands beside it, and the option reference is zelqr --help line for line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Readme() { return ReadText(ZELQR_README); }

// One of the pages in docs/, by its file name.
std::string Page(const std::string& name) { return ReadText(std::string(ZELQR_DOCS_DIR) + "/" + name); }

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
zel::test::RunResult RunAsUser(const std::string& line, const std::string& directory) {
    const std::string tools =
        std::string(zel::test::ZelqrPath()).substr(0, std::string(zel::test::ZelqrPath()).rfind('/'));
    return zel::test::RunProgram({"/bin/sh", "-c", "cd '" + directory + "' && " + line}, "",
                                 {{"PATH", tools + ":/usr/bin:/bin"}});
}

// Blocks of zelqr command lines, each line run on its own in a folder that holds the files the
// lines name; each line must succeed and write a symbol, an explanation or a new file.
struct ExampleBlock {
    const char* page;  // "README.md" or a page of docs/
    const char* heading;
    const char* files;  // a shell command that makes the files the lines read
    std::size_t leastLines;
};

constexpr ExampleBlock EXAMPLE_BLOCKS[] = {
    {"README.md", "## The zelqr command", "printf 'https://example.com/%s\\n' a b > urls.txt", 4},
    {"zelqr.md", "## Examples", "true", 5},
};

TEST(Readme, ZelqrExamplesRunAsWritten) {
    for (const ExampleBlock& block : EXAMPLE_BLOCKS) {
        SCOPED_TRACE(std::string(block.page) + " " + block.heading);
        const std::string text = std::string(block.page) == "README.md" ? Readme() : Page(block.page);
        const std::vector<std::string> examples = Lines(BlockAfter(text, block.heading));
        ASSERT_GE(examples.size(), block.leastLines);
        zel::test::ScratchDirectory scratch;
        ASSERT_EQ(RunAsUser(block.files, scratch.path).status, 0);
        for (const std::string& line : examples) {
            const std::vector<std::string> before = scratch.Entries();
            const zel::test::RunResult run = RunAsUser(line, scratch.path);
            EXPECT_EQ(run.status, 0) << line << "\n" << run.err;
            EXPECT_FALSE(run.out.empty() && scratch.Entries() == before) << line << ": no symbol";
        }
    }
}

// The guide's batch commands, run one after the other as a user would type them.
TEST(Readme, BatchExamplesRunAsWritten) {
    const std::vector<std::string> commands = Lines(BlockAfter(Page("zelqr.md"), "## Batches"));
    ASSERT_GE(commands.size(), 4u);
    zel::test::ScratchDirectory scratch;
    for (const std::string& line : commands) {
        const zel::test::RunResult run = RunAsUser(line, scratch.path);
        EXPECT_EQ(run.status, 0) << line << "\n" << run.err;
    }
    EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"labels", "named", "named.txt", "urls.txt"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(scratch.path + "/labels/00003.png"));
    EXPECT_EQ(zel::test::ReadFile(scratch.path + "/named/back.svg").substr(0, 5), "<?xml");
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
    zel::test::ScratchDirectory scratch;
    ASSERT_EQ(RunAsUser("printf 'https://example.com/%s\\n' a b > urls.txt && printf 'one\\tONE\\n' > named.txt",
                        scratch.path)
                  .status,
              0);
    for (std::string& line : commands) {
        for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
        const zel::test::RunResult run = RunAsUser(line, scratch.path);
        EXPECT_EQ(run.status, 0) << line << "\n" << run.err;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(scratch.path + "/labels/00002.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(scratch.path + "/labels/one.svg"));
}

// The guide's synopsis is --help's usage, form for form, and so the manual page's SYNOPSIS, which
// help2man makes of it; the page, where it was made, sets without a warning from groff.
TEST(Readme, ManualPageHasTheGuidesSynopsis) {
    const std::vector<std::string> forms = Lines(BlockAfter(Page("zelqr.md"), "## Synopsis"));
    ASSERT_GE(forms.size(), 4u);
    std::vector<std::string> usage;
    for (const std::string& line : Lines(zel::test::RunZelqr({"--help"}).out))
        for (const std::string prefix : {"Usage: ", "  or:  "})
            if (line.rfind(prefix, 0) == 0) usage.push_back(line.substr(prefix.size()));
    EXPECT_EQ(usage, forms);
    const std::string page = std::string(ZELQR_BUILD_DIR) + "/tools/zelqr.1";
    if (!std::filesystem::exists(page) || !std::filesystem::exists("/usr/bin/groff"))
        GTEST_SKIP() << "no manual page made (help2man missing) or no groff to set it";
    const zel::test::RunResult check = zel::test::RunProgram({"/usr/bin/groff", "-man", "-ww", "-z", page});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.err, "");
    const zel::test::RunResult set =
        zel::test::RunProgram({"/usr/bin/groff", "-man", "-Tascii", "-P-cbou", "-rLL=200n", page});
    const std::vector<std::string> lines = Lines(set.out);
    std::vector<std::string> synopsis;
    for (auto line = std::find(lines.begin(), lines.end(), "SYNOPSIS");
         line != lines.end() && ++line != lines.end() && !line->empty();)
        synopsis.push_back(line->substr(line->find_first_not_of(' ')));
    EXPECT_EQ(synopsis, forms) << set.out.substr(0, 600);
}

// Blocks of the guide that show a zelqr session: `$ COMMAND` lines, each followed by what it
// prints, on standard error where it fails and on standard output where it succeeds.
struct Transcript {
    const char* heading;
    bool fails;
};

constexpr Transcript TRANSCRIPTS[] = {
    {"## Diagnostics", true},
    {"## Explain", false},
};

TEST(Readme, TranscriptsAreWhatZelqrPrints) {
    for (const Transcript& transcript : TRANSCRIPTS) {
        SCOPED_TRACE(transcript.heading);
        const std::vector<std::string> lines = Lines(BlockAfter(Page("zelqr.md"), transcript.heading));
        ASSERT_FALSE(lines.empty());
        zel::test::ScratchDirectory scratch;
        for (std::size_t i = 0; i < lines.size();) {
            ASSERT_EQ(lines[i].rfind("$ ", 0), 0u) << lines[i];
            const std::string command = lines[i++].substr(2);
            std::string expected;
            for (; i < lines.size() && lines[i].rfind("$ ", 0) != 0; ++i) expected += lines[i] + "\n";
            const zel::test::RunResult run = RunAsUser(command, scratch.path);
            EXPECT_EQ(run.status != 0, transcript.fails) << command << "\n" << run.err;
            EXPECT_EQ(transcript.fails ? run.err : run.out, expected) << command;
        }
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
    zel::test::ScratchDirectory scratch;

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

    zel::test::RunResult Run(const std::string& commands) const {
        return zel::test::RunProgram({"/bin/sh", "-e", "-c", "cd '" + scratch.path + "'\n" + commands}, "",
                                     {{"PATH", scratch.path + "/bin:/usr/bin:/bin"},
                                      {"HOME", scratch.path},
                                      {"LD_LIBRARY_PATH", ""},
                                      {"PKG_CONFIG_PATH", ""}});
    }
};

// What the C program prints: the symbol that zelqr draws for its text, with the same quiet
// zone, which a reader reads as the text; then its details.
void ExpectTheCProgramsSymbol(const zel::test::RunResult& run) {
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> rows = zel::test::ModulesFromColouredCells(run.out);
    EXPECT_EQ(rows, zel::test::ModulesFromAscii(zel::test::RunZelqr({"-l", "M", "-t", "ascii", "HELLO WORLD"}).out));
    const zel::test::ReadBack read =
        zel::test::ReadWithZxing(zel::test::RenderModuleRows(rows, 4), {.tryHarder = true});
    ASSERT_NE(read.symbolCount, 0);
    EXPECT_EQ(read.content, "HELLO WORLD");
    EXPECT_TRUE(std::regex_search(run.out, std::regex("\\[0m\nversion 1, mask [0-7]\n$"))) << run.out;
}

// The C program of the interface section, built and run by the section's own commands: against
// the build tree, then against an install in a prefix of one's own.
TEST(Readme, CProgramRunsFromTheBuildTree) {
    const std::vector<std::string> blocks = BlocksOfSection(Readme(), "## The C interface");
    ASSERT_GE(blocks.size(), 2u);
    ASSERT_NE(blocks[0].find("int main"), std::string::npos);
    ASSERT_NE(blocks[1].find("build/default/src"), std::string::npos);
    const ReadmeRoot root(blocks[0]);
    ExpectTheCProgramsSymbol(root.Run(blocks[1]));
    // Told nothing, the program does not find the library: what the section explains.
    // The loader is kept from the library that a machine may have installed in /usr or
    // /usr/local: the program is linked with -z nodefaultlib (no default folders) and run by its
    // loader with --inhibit-cache (no ld.so.cache). libc, which it then misses too, comes after
    // the library; a sanitizer runtime, which comes before, is preloaded.
    const zel::test::RunResult bare = root.Run(
        "cc -I include example.c -o bare -L build/default/src -lQrEncoderDll -Wl,-z,nodefaultlib\n"
        "loader=$(readelf -l bare | sed -n 's/.*interpreter: \\(.*\\)]$/\\1/p')\n"
        "\"$loader\" --inhibit-cache --preload '" ZELQR_SANITIZER_PRELOAD "' ./bare");
    EXPECT_NE(bare.status, 0);
    EXPECT_NE(bare.err.find("libQrEncoderDll.so.1: cannot open shared object file"), std::string::npos) << bare.err;
}

// The README's program, built against an install in a prefix of one's own by the commands of
// the hosts page.
TEST(Readme, CProgramRunsFromAnInstallPrefix) {
    if (std::string(ZELQR_INSTALL_LIBDIR) != "lib")
        GTEST_SKIP() << "this build installs its library in " << ZELQR_INSTALL_LIBDIR
                     << ", the page's commands are for the default preset's lib";
    const std::vector<std::string> program = BlocksOfSection(Readme(), "## The C interface");
    const std::vector<std::string> commands = BlocksOfSection(Page("hosts.md"), "## C and C++");
    ASSERT_FALSE(program.empty());
    ASSERT_FALSE(commands.empty());
    ASSERT_NE(commands[0].find("--prefix"), std::string::npos);
    const ReadmeRoot root(program[0]);
    ExpectTheCProgramsSymbol(root.Run(commands[0]));
}

// The guide's option reference is the text of --help, which the option table makes: the one
// description of the options, shown on the page as it is.
TEST(Readme, OptionReferenceIsWhatHelpPrints) {
    const zel::test::RunResult help = zel::test::RunZelqr({"--help"});
    ASSERT_EQ(help.status, 0);
    ASSERT_NE(help.out.find("--level"), std::string::npos);
    EXPECT_EQ(Lines(BlockAfter(Page("zelqr.md"), "## Options")), Lines(help.out))
        << "paste zelqr --help into the Options section of docs/zelqr.md:\n"
        << help.out;
}

// A heading's anchor as the pages' links write it: lower case, spaces as hyphens, other
// punctuation dropped ("## The core at -O2" is #the-core-at--o2).
std::string Anchor(const std::string& heading) {
    std::string anchor;
    for (const char c : heading) {
        if (c == ' ') anchor += '-';
        else if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_')
            anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return anchor;
}

// The text with its fenced blocks left out, where a ( or # is code rather than a link or heading.
std::string Prose(const std::string& text) {
    std::string prose;
    bool fenced = false;
    for (const std::string& line : Lines(text)) {
        if (line.rfind("```", 0) == 0) fenced = !fenced;
        else if (!fenced) prose += line + "\n";
    }
    return prose;
}

std::set<std::string> Anchors(const std::string& text) {
    std::set<std::string> anchors;
    for (const std::string& line : Lines(Prose(text)))
        if (line.rfind('#', 0) == 0) anchors.insert(Anchor(line.substr(line.find(' ') + 1)));
    return anchors;
}

// Every link of the README and the pages to a file of the repository names one that exists,
// and every #anchor a heading of the file it points into.
TEST(Readme, LinksNameFilesAndHeadingsThatExist) {
    std::vector<std::filesystem::path> pages = {ZELQR_README};
    for (const auto& entry : std::filesystem::directory_iterator(ZELQR_DOCS_DIR))
        if (entry.path().extension() == ".md") pages.push_back(entry.path());
    ASSERT_GE(pages.size(), 5u);
    const std::regex link(R"(\]\(([^)#]*)(#[^)]*)?\)|src="([^"]+)\")");
    std::size_t links = 0;
    for (const std::filesystem::path& page : pages) {
        const std::string prose = Prose(ReadText(page));
        for (auto it = std::sregex_iterator(prose.begin(), prose.end(), link); it != std::sregex_iterator(); ++it) {
            const std::string file = (*it)[1].matched ? (*it)[1].str() : (*it)[3].str();
            if (file.rfind("http", 0) == 0) continue;
            ++links;
            const std::filesystem::path target = file.empty() ? page : page.parent_path() / file;
            ASSERT_TRUE(std::filesystem::exists(target)) << page << " links to " << file;
            if (!(*it)[2].matched) continue;
            EXPECT_TRUE(Anchors(ReadText(target)).count((*it)[2].str().substr(1)) != 0)
                << page << " links to " << file << (*it)[2].str() << ", a heading that " << target << " lacks";
        }
    }
    EXPECT_GE(links, 20u);
}

}  // namespace
