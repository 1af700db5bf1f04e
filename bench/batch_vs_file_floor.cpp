// `zelqr --batch` into PNG files against the floor of creating the same files: in each round, a
// zelqr process writes one symbol per URL into a new folder, then this process makes another new
// folder and creates the same names with the same bytes (those zelqr wrote in the first round),
// each with one open (O_CREAT | O_EXCL), one write and one close. Both on the same file system,
// in the same state (a new folder, no file in it), from the same core where the caller pins this
// program. The batch's time is the whole zelqr process (start, reading the list, encoding, PNG,
// writing) as a user would wait for it; the floor's is only its mkdir and its system calls. As
// root, each round also times the same files made as zelqr makes a new file (without a name,
// then linked), the floor of that way.
//   batch_vs_file_floor ZELQR [--lines N] [--rounds N] [--jobs N] [--folder DIR]
// The folder (default: TMPDIR or /tmp) must be on the file system to measure.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "batch_vs_file_floor: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The file of line `line` in `folder`, as -o 'folder/%05d.png' names it.
std::string FileName(const std::string& folder, int line) {
    char name[32];
    std::snprintf(name, sizeof name, "/%05d.png", line);
    return folder + name;
}

// The same URLs as bench/batch_vs_qrencode.sh.
void WriteUrls(const std::string& path, int lines) {
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) Fail("cannot write " + path);
    for (int i = 1; i <= lines; ++i) std::fprintf(out, "https://example.com/p/%d?ref=label\n", i * 7919);
    if (std::fclose(out) != 0) Fail("cannot write " + path);
}

// One zelqr batch, level M, module size 3 and margin 4 as qrencode's defaults; its wall time.
double RunBatch(const std::string& zelqr, const std::string& urls, const std::string& folder, int jobs) {
    const std::string pattern = folder + "/%05d.png";
    const std::string jobsArgument = std::to_string(jobs);
    const double start = Now();
    const pid_t child = fork();
    if (child < 0) Fail("cannot fork");
    if (child == 0) {
        execl(zelqr.c_str(), zelqr.c_str(), "--batch", urls.c_str(), "-o", pattern.c_str(), "-l", "M", "-s", "3", "-m",
              "4", "-j", jobsArgument.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) Fail("cannot wait for zelqr");
    const double seconds = Now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "batch_vs_file_floor: zelqr failed (status %d)\n", status);
        std::exit(1);
    }
    return seconds;
}

std::string ReadFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("cannot open " + path);
    std::string bytes;
    char buffer[1 << 16];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
    if (got < 0) Fail("cannot read " + path);
    close(fd);
    return bytes;
}

// The floor: the folder made, and every file created with one open, one write and one close.
double CreateFiles(const std::string& folder, const std::vector<std::string>& names,
                   const std::vector<std::string>& contents) {
    const double start = Now();
    if (mkdir(folder.c_str(), 0777) != 0) Fail("cannot make " + folder);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int fd = open(names[i].c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) Fail("cannot create " + names[i]);
        if (write(fd, contents[i].data(), contents[i].size()) != static_cast<ssize_t>(contents[i].size()))
            Fail("cannot write " + names[i]);
        if (close(fd) != 0) Fail("cannot close " + names[i]);
    }
    return Now() - start;
}

// The floor of zelqr's own way to make a new file, which never shows a name before its content
// is whole: the folder opened once, then each file made without a name (O_TMPFILE), written in
// one write and linked under its name. A negative time where the file system has no such files.
double CreateNamelessFiles(const std::string& folder, const std::vector<std::string>& names,
                           const std::vector<std::string>& contents) {
    const double start = Now();
    if (mkdir(folder.c_str(), 0777) != 0) Fail("cannot make " + folder);
    const int directory = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) Fail("cannot open " + folder);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int fd = openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0 && i == 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
            close(directory);
            return -1;
        }
        if (fd < 0) Fail("cannot create a file in " + folder);
        if (write(fd, contents[i].data(), contents[i].size()) != static_cast<ssize_t>(contents[i].size()))
            Fail("cannot write " + names[i]);
        const std::string base = names[i].substr(names[i].rfind('/') + 1);
        if (linkat(fd, "", directory, base.c_str(), AT_EMPTY_PATH) != 0) Fail("cannot link " + names[i]);
        if (close(fd) != 0) Fail("cannot close " + names[i]);
    }
    close(directory);
    return Now() - start;
}

void RemoveFolder(const std::string& folder, int lines) {
    for (int line = 1; line <= lines; ++line)
        if (unlink(FileName(folder, line).c_str()) != 0) Fail("cannot remove " + FileName(folder, line));
    if (rmdir(folder.c_str()) != 0) Fail("cannot remove " + folder);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: batch_vs_file_floor ZELQR [--lines N] [--rounds N] [--jobs N] [--folder DIR]\n");
        return 2;
    }
    const std::string zelqr = argv[1];
    int lines = 10000, rounds = 5, jobs = 1;
    const char* tmp = std::getenv("TMPDIR");
    std::string parent = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--lines") lines = std::atoi(argv[i + 1]);
        else if (option == "--rounds") rounds = std::atoi(argv[i + 1]);
        else if (option == "--jobs") jobs = std::atoi(argv[i + 1]);
        else if (option == "--folder") parent = argv[i + 1];
        else {
            std::fprintf(stderr, "batch_vs_file_floor: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (lines < 1 || rounds < 1 || jobs < 1) {
        std::fprintf(stderr, "batch_vs_file_floor: --lines, --rounds and --jobs take a positive number\n");
        return 2;
    }
    std::string work = parent + "/batch-floor-XXXXXX";
    if (mkdtemp(work.data()) == nullptr) Fail("cannot make a folder in " + parent);
    const std::string urls = work + "/urls.txt";
    WriteUrls(urls, lines);

    std::vector<std::string> contents, floorNames;
    std::vector<double> batchTimes, floorTimes, ratios, namelessTimes;
    std::size_t bytes = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::string batchFolder = work + "/batch" + std::to_string(round);
        const std::string floorFolder = work + "/floor" + std::to_string(round);
        const double batch = RunBatch(zelqr, urls, batchFolder, jobs);
        if (contents.empty()) {
            for (int line = 1; line <= lines; ++line) {
                contents.push_back(ReadFile(FileName(batchFolder, line)));
                bytes += contents.back().size();
            }
        }
        floorNames.clear();
        for (int line = 1; line <= lines; ++line) floorNames.push_back(FileName(floorFolder, line));
        const double floor = CreateFiles(floorFolder, floorNames, contents);
        RemoveFolder(floorFolder, lines);
        // AT_EMPTY_PATH links a descriptor only for root on older kernels: the others skip it.
        const double nameless = geteuid() == 0 ? CreateNamelessFiles(floorFolder, floorNames, contents) : -1;
        if (nameless >= 0) RemoveFolder(floorFolder, lines);
        else rmdir(floorFolder.c_str());
        RemoveFolder(batchFolder, lines);
        batchTimes.push_back(batch);
        floorTimes.push_back(floor);
        ratios.push_back(batch / floor);
        if (nameless >= 0) namelessTimes.push_back(nameless);
        std::printf("round %d: batch %.3f s, files %.3f s, ratio %.2f", round + 1, batch, floor, batch / floor);
        if (nameless >= 0)
            std::printf("; nameless files linked %.3f s, ratio to files %.2f", nameless, nameless / floor);
        std::printf("\n");
    }
    unlink(urls.c_str());
    rmdir(work.c_str());
    std::printf(
        "%d URLs to PNG (%zu bytes in all, %.0f a file), zelqr --batch -j %d against open, write and "
        "close of the same files; median of %d rounds: batch %.3f s, files %.3f s, ratio %.2f\n",
        lines, bytes, static_cast<double>(bytes) / lines, jobs, rounds, Median(batchTimes), Median(floorTimes),
        Median(ratios));
    if (!namelessTimes.empty())
        std::printf(
            "the same files made without a name and linked, as zelqr makes them: %.3f s, %.2f times open, "
            "write and close\n",
            Median(namelessTimes), Median(namelessTimes) / Median(floorTimes));
    return 0;
}
