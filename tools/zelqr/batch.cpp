#include "batch.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "batch_workers.h"
#include "command/diagnostics.h"
#include "encode/encode_text.h"
#include "make_image.h"
#include "output/output_file.h"
#include "output/standard_streams.h"
#include "text/text_input.h"

namespace zel::cli {

namespace {

constexpr int WIDTH_LIMIT = 20;
constexpr std::size_t PROGRESS_FROM_LINES = 200;  // smaller batches end before a bar would help
constexpr int BAR_CELLS = 30;

// "%05d" at `at`: the flags and width of one field; the index after it, or npos when it is not one.
std::size_t ReadField(const std::string& text, std::size_t at, NamePattern& pattern) {
    std::size_t next = at + 1;
    pattern.zeroPad = next < text.size() && text[next] == '0';
    int width = 0;
    while (next < text.size() && text[next] >= '0' && text[next] <= '9' && width <= WIDTH_LIMIT)
        width = width * 10 + (text[next++] - '0');
    if (next >= text.size() || text[next] != 'd' || width > WIDTH_LIMIT) return std::string::npos;
    pattern.width = width;
    return next + 1;
}

// A batch has no size limit: its lines are encoded one at a time.
std::string ReadBatchInput(const std::string& path, std::string& bytes) {
    if (path == "-") return ReadStream(stdin, "standard input", SIZE_MAX, bytes);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return "cannot open '" + path + "': " + std::strerror(errno);
    const std::string error = ReadStream(file, "'" + path + "'", SIZE_MAX, bytes);
    std::fclose(file);
    return error;
}

// A bar on standard error, redrawn in place; an error line first clears it.
struct Progress {
    bool shown = false;
    std::size_t total = 0;
    int drawnCells = -1;

    void Draw(std::size_t done) {
        if (!shown) return;
        const int cells = static_cast<int>(done * BAR_CELLS / total);
        if (cells == drawnCells && done != total) return;
        drawnCells = cells;
        std::fprintf(stderr, "\rzelqr: [%.*s%*s] %zu/%zu lines", cells, "##############################",
                     BAR_CELLS - cells, "", done, total);
        std::fflush(stderr);
    }
    void Clear() {
        if (shown && drawnCells >= 0) std::fprintf(stderr, "\r%*s\r", BAR_CELLS + 40, "");
        drawnCells = -1;
    }
    void Finish() {
        if (shown) std::fputc('\n', stderr);
    }
};

// One line's symbol: 0 when written, else the exit status. Messages go to standard error after
// the bar is cleared.
int WriteLine(const Options& options, const NamePattern& pattern, const std::string& line, long number,
              Progress& progress) {
    const std::string where = "line " + std::to_string(number) + ": ";
    MadeImage made;
    if (line.find('\0') != std::string::npos) {
        made.status = EXIT_ENCODE_FAILED;
        made.error = "the line has a NUL byte; the text cannot contain NUL bytes";
    } else {
        made = MakeImage(options, line);
    }
    const std::string error = made.status != 0
                                  ? made.error
                                  : WriteFileAtomically(NameForLine(pattern, number), made.image, Durability::AtTheEnd);
    for (const std::string& message : {made.warning, error}) {
        if (message.empty()) continue;
        progress.Clear();
        std::fprintf(stderr, "zelqr: %s%s\n", where.c_str(), message.c_str());
    }
    if (error.empty() && options.info) std::printf("%s%s\n", where.c_str(), DescribeSymbol(made.symbol).c_str());
    return error.empty() ? 0 : made.status != 0 ? made.status : EXIT_IO;
}

}  // namespace

std::string ParseNamePattern(const std::string& text, NamePattern& pattern) {
    std::string literal;
    int fields = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] != '%') {
            literal += text[at++];
        } else if (at + 1 < text.size() && text[at + 1] == '%') {
            literal += '%';
            at += 2;
        } else {
            const std::size_t next = ReadField(text, at, pattern);
            if (next == std::string::npos)
                return "bad field in -o '" + text +
                       "': the line number is %d, %5d or %05d (up to 20 digits), and %% "
                       "is a percent sign";
            if (++fields > 1) return "-o '" + text + "' has more than one line-number field";
            pattern.before = std::move(literal);
            literal.clear();
            at = next;
        }
    }
    if (fields == 0)
        return "--batch needs -o with a line-number field, such as -o 'labels/%05d.png', so that each line gets its "
               "own file";
    pattern.after = std::move(literal);
    return {};
}

std::string NameForLine(const NamePattern& pattern, long line) {
    char digits[32];
    std::snprintf(digits, sizeof digits, pattern.zeroPad ? "%0*ld" : "%*ld", pattern.width, line);
    return pattern.before + digits + pattern.after;
}

std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::size_t length = end - start;
        if (length > 0 && bytes[end - 1] == '\r' && end < bytes.size()) --length;
        lines.emplace_back(bytes, start, length);
        start = end + 1;
    }
    return lines;
}

int RunBatch(const Options& options) {
    NamePattern pattern;
    std::string error =
        WritesToStdout(options) ? ParseNamePattern("", pattern) : ParseNamePattern(options.outputPath, pattern);
    if (!error.empty()) return ReportError(EXIT_USAGE, error);
    std::string bytes;
    error = ReadBatchInput(options.batchPath, bytes);
    if (!error.empty()) return ReportError(EXIT_IO, error);

    const std::vector<std::string> lines = SplitLines(bytes);
    if (options.jobs > 1) {
        Progress none;  // workers draw no bar: each sees only its share
        return WriteLinesInWorkers(
            options.jobs, lines.size(),
            [&](std::size_t i) { return WriteLine(options, pattern, lines[i], static_cast<long>(i + 1), none); },
            [&] { FlushWrittenFiles(NameForLine(pattern, 1)); });
    }
    Progress progress{StderrIsTerminal() && lines.size() >= PROGRESS_FROM_LINES, lines.size()};
    int status = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int lineStatus = WriteLine(options, pattern, lines[i], static_cast<long>(i + 1), progress);
        if (lineStatus == EXIT_IO) {
            progress.Finish();
            return ReportError(EXIT_IO,
                               "the batch stopped at line " + std::to_string(i + 1) + ", whose file cannot be written");
        }
        if (lineStatus != 0) status = lineStatus;
        progress.Draw(i + 1);
    }
    progress.Finish();
    if (!lines.empty()) FlushWrittenFiles(NameForLine(pattern, 1));
    return status;
}

}  // namespace zel::cli
