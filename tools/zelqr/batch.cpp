#include "batch.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <span>
#include <unordered_map>

#ifdef _WIN32
#include <direct.h>
#define rmdir _rmdir
#else
#include <unistd.h>
#endif

#include "batch_workers.h"
#include "command/diagnostics.h"
#include "encode/encode_text.h"
#include "make_image.h"
#include "output/output_file.h"
#include "output/standard_streams.h"
#include "text/input_file.h"
#include "text/text_input.h"

namespace zel::cli {

namespace {

constexpr int WIDTH_LIMIT = 20;
constexpr std::size_t NAME_LIMIT = 200;
constexpr std::size_t PROGRESS_FROM_LINES = 200;  // smaller batches end before a bar would help
constexpr std::size_t COUNT_EVERY = 100;          // lines between redraws of a count without total
constexpr int BAR_CELLS = 30;
// What ends a folder's name in a pattern: on Windows either slash, elsewhere only '/', where a
// backslash is a letter like any other.
#ifdef _WIN32
constexpr const char* FOLDER_SEPARATORS = "/\\";
#else
constexpr const char* FOLDER_SEPARATORS = "/";
#endif

// "%05d" or "%s" at `at`: the flags and width of one field; the index after it, or npos when it
// is not one.
std::size_t ReadField(const std::string& text, std::size_t at, NamePattern& pattern) {
    std::size_t next = at + 1;
    pattern.byName = next < text.size() && text[next] == 's';
    if (pattern.byName) return next + 1;
    pattern.zeroPad = next < text.size() && text[next] == '0';
    int width = 0;
    while (next < text.size() && text[next] >= '0' && text[next] <= '9' && width <= WIDTH_LIMIT)
        width = width * 10 + (text[next++] - '0');
    if (next >= text.size() || text[next] != 'd' || width > WIDTH_LIMIT) return std::string::npos;
    pattern.width = width;
    return next + 1;
}

// The lines of a regular file, for the bar's total, or 0 when they cannot be counted; the stream
// is left where it was.
std::size_t CountLines(std::FILE* stream) {
    const std::int64_t start = OffsetOf(stream);
    if (start < 0) return 0;
    char buffer[1 << 16];
    std::size_t lines = 0, got;
    char last = '\n';
    while ((got = ReadAvailable(stream, buffer, sizeof buffer)) > 0) {
        lines += static_cast<std::size_t>(std::count(buffer, buffer + got, '\n'));
        last = buffer[got - 1];
    }
    return SeekTo(stream, start) ? lines + (last != '\n' ? 1 : 0) : 0;
}

// A bar on standard error, redrawn in place, or a count of lines when the input is a pipe whose
// total is not known; an error line first clears it, and so does the batch's end, whose count of
// lines written and failed takes its place.
struct Progress {
    bool terminal = false;
    std::size_t total = 0;  // 0: not known
    int drawnCells = -1;

    bool Shown(std::size_t done) const {
        return terminal && (total != 0 ? total >= PROGRESS_FROM_LINES : done >= PROGRESS_FROM_LINES);
    }
    void Draw(std::size_t done) {
        if (!Shown(done)) return;
        if (total == 0) {
            if (done % COUNT_EVERY != 0) return;
            drawnCells = 0;
            std::fprintf(stderr, "\rzelqr: %zu lines", done);
        } else {
            const int cells = static_cast<int>(done * BAR_CELLS / total);
            if (cells == drawnCells && done != total) return;
            drawnCells = cells;
            std::fprintf(stderr, "\rzelqr: [%.*s%*s] %zu/%zu lines", cells, "##############################",
                         BAR_CELLS - cells, "", done, total);
        }
        std::fflush(stderr);
    }
    void Clear() {
        if (drawnCells >= 0) std::fprintf(stderr, "\r%*s\r", BAR_CELLS + 40, "");
        drawnCells = -1;
    }
};

// One batch and where it stands.
struct Batch {
    const Options& options;
    NamePattern pattern;
    OutputRules rules;  // the batch's own file among them, which no output may replace
    Progress progress;
    std::string madeFolder;  // the last folder made, so that each is made once
    // With %s, the first line of each name. Every worker reads every line, its share or not, so
    // each knows which line had a name first, as one process does.
    std::unordered_map<std::string, long> firstLineOfName;
    // The lines done while an earlier line, in another worker, could still stop the batch before
    // them. One process would not have done them where it does: such a line is then no longer
    // counted, and the file made for it under a new name is taken back.
    struct UnsettledLine {
        long line;
        bool failed;
        std::string path;  // the file made under a new name, if one was
        FileIdentity made;
        std::string folder;  // the folder made for it, if one was
    };
    std::string folderMadeNow;  // the folder that the line being written made
    std::deque<UnsettledLine> unsettled;
};

// The folder of `path`, made with its parents when missing; an error message, empty on success.
std::string MakeFolderOf(Batch& batch, const std::string& path) {
    const std::size_t slash = path.find_last_of(FOLDER_SEPARATORS);
    if (slash == std::string::npos || slash == 0) return {};
    const std::string folder = path.substr(0, slash);
    if (folder == batch.madeFolder) return {};
    bool made = false;
    const std::string error = MakeFolders(folder, &made);
    if (made) batch.folderMadeNow = folder;
    if (!error.empty()) return "cannot write '" + path + "': cannot make the folder '" + folder + "': " + error;
    batch.madeFolder = folder;
    return {};
}

// "zelqr: line 12: message" on standard error, below the bar.
void ReportLine(Batch& batch, const std::string& where, const std::string& message) {
    batch.progress.Clear();
    std::fprintf(stderr, "zelqr: %s%s\n", where.c_str(), message.c_str());
}

// The symbol of `text` into `path`, with its --info line; the line's error is reported here.
struct LineResult {
    int status = 0;
    bool stops = false;  // the rest of the batch cannot be written either, for `cause`
    StopCause cause = StopCause::FileNotWritten;
    bool skipped = false;   // not written: the batch stopped at an earlier line, in another worker
    std::string path = {};  // the file made under a new name, if one was
    FileIdentity made = {};
};

// A name that is taken is written over only once every earlier line is done, in every worker, so
// that no file is replaced where one process would have stopped the batch before.
Written WriteLineFile(Batch& batch, const std::string& path, const std::string& image, long number) {
    const Written quick = WriteFileAtomically(path, image, batch.rules);
    if (!quick.nameTaken) return quick;
    WaitForEarlierLines(number);
    if (StoppedBefore(number)) return quick;
    OutputRules rules = batch.rules;
    rules.newNameOnly = false;
    return WriteFileAtomically(path, image, rules);
}

LineResult WriteSymbol(Batch& batch, const std::string& text, const std::string& path, const std::string& where,
                       long number) {
    const MadeImage made = MakeImage(batch.options, text);
    LineResult result{.status = made.status};
    std::string error = made.error;
    if (made.status == 0) {
        // A folder that cannot be made fails every line, and so does a full disk; a name that is
        // too long or taken by a folder fails its own line only.
        batch.folderMadeNow.clear();
        error = MakeFolderOf(batch, path);
        result.stops = !error.empty();
        if (error.empty()) {
            const Written written = WriteLineFile(batch, path, made.image, number);
            if (written.nameTaken) return {.skipped = true};
            if (written.made.known) {
                result.path = path;
                result.made = written.made;
            }
            error = written.error;
            result.stops = written.repeats;
        }
        if (!error.empty()) result.status = EXIT_IO;
    }
    if (!error.empty()) ReportLine(batch, where, error);
    if (result.status != 0) return result;
    if (batch.options.info) {
        const std::string stdoutError = WriteToStdout(where + DescribeSymbol(made.symbol) + "\n");
        if (!stdoutError.empty()) {
            ReportLine(batch, where, stdoutError);
            result.status = EXIT_IO;
            result.stops = true;
            result.cause = StopCause::InfoNotWritten;
        }
    }
    return result;
}

// Adds `line` to `tally` as written or failed, or with `by` -1 takes it back out.
void AddToTally(BatchTally& tally, long line, bool failed, int by) {
    if (by > 0) tally.lastLine = line;
    if (!failed) {
        tally.written += by;
        return;
    }
    tally.failed += by;
    if (by > 0 && tally.named < FAILED_LINES_NAMED) tally.firstFailed[tally.named++] = line;
    long* const named = tally.firstFailed + tally.named;
    if (by < 0 && std::remove(tally.firstFailed, named, line) != named) --tally.named;
}

// Counts a line that was written or failed; one that an earlier line, in another worker, could
// still stop the batch before waits in `unsettled`.
void CountLine(Batch& batch, long line, const LineResult& result) {
    const bool failed = result.status != 0;
    AddToTally(OwnTally(), line, failed, 1);
    if (!EarlierLinesDone(line) || StoppedBefore(line))
        batch.unsettled.push_back({line, failed, result.path, result.made, batch.folderMadeNow});
}

// The lines whose earlier lines are all done are settled: those after the batch's stop are no
// longer counted and their files made under new names go; the others stay as they are.
void SettleLines(Batch& batch) {
    while (!batch.unsettled.empty() && EarlierLinesDone(batch.unsettled.front().line)) {
        const Batch::UnsettledLine& done = batch.unsettled.front();
        if (StoppedBefore(done.line)) {
            AddToTally(OwnTally(), done.line, done.failed, -1);
            if (done.made.known && TakeBackNewFile(done.path, done.made) && !done.folder.empty()) {
                rmdir(done.folder.c_str());  // only where empty, as it was made
                ForgetKeptFolder();          // a folder made again later is another folder
                if (done.folder == batch.madeFolder) batch.madeFolder.clear();
            }
        }
        batch.unsettled.pop_front();
    }
}

// The file that a path names, as the file system tells names apart: on Windows without regard to
// case (ASCII letters) and without the dots and spaces that end a name, which Windows drops.
std::string FileKey(std::string path) {
#ifdef _WIN32
    for (char& c : path)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    while (!path.empty() && (path.back() == '.' || path.back() == ' ')) path.pop_back();
#endif
    return path;
}

// With %s, the first line whose file is that of line `number`, recorded here for every line read;
// else, and for a line without a name, `number`.
long FirstLineNamed(Batch& batch, const std::string& line, bool tooLong, long number) {
    std::string name, text;
    if (!batch.pattern.byName || tooLong || line.find('\0') != std::string::npos ||
        !SplitNamedLine(line, name, text).empty())
        return number;
    return batch.firstLineOfName.emplace(FileKey(NameForLine(batch.pattern, number, name)), number).first->second;
}

LineResult WriteLine(Batch& batch, const std::string& line, bool tooLong, long number) {
    const std::string where = "line " + std::to_string(number) + ": ";
    std::string name, text = line, error;
    if (tooLong)
        error = "the line has more than " + std::to_string(STDIN_LIMIT) + " bytes; no QR Code symbol holds even 8000";
    else if (batch.options.encoding != TextEncoding::Bytes && line.find('\0') != std::string::npos)
        error = "the line has a NUL byte; the text cannot contain NUL bytes (-8 takes the bytes as they are)";
    else if (batch.pattern.byName) error = SplitNamedLine(line, name, text);
    if (!error.empty()) {
        ReportLine(batch, where, error);
        return {.status = EXIT_ENCODE_FAILED};
    }
    const std::string path = NameForLine(batch.pattern, number, name);
    if (const long first = FirstLineNamed(batch, line, tooLong, number); first != number) {
        ReportLine(batch, where,
                   "cannot write '" + path + "': line " + std::to_string(first) +
                       " has that name already; each line needs a name of its own");
        return {.status = EXIT_IO};
    }
    return WriteSymbol(batch, text, path, where, number);
}

// With %s, a first line without a tab: the input is no list of NAME<TAB>TEXT, and the batch
// writes nothing rather than fail each line for the same reason.
std::string NoNamesError(const Batch& batch) {
    const auto escaped = [](const std::string& literal) {
        std::string text;
        for (const char c : literal) text += c == '%' ? std::string("%%") : std::string(1, c);
        return text;
    };
    return "-o '" + batch.options.outputPath +
           "' names each file by the text before a tab, and the first line has no tab: give each line as "
           "NAME<TAB>TEXT, or number the files instead (-o '" +
           escaped(batch.pattern.before) + "%05d" + escaped(batch.pattern.after) + "')";
}

// Lines first + 1, first + 1 + step, ... of `stream` (all of them with step 1), as the batch asks,
// up to where the batch stops; the batch's status, its errors but the stop already reported. A
// stop's status is EXIT_IO; of the other failures EXIT_IO wins, whatever their order, so that the
// status does not depend on which worker wrote which line.
int WriteShareOfLines(Batch& batch, std::FILE* stream, const std::string& source, std::size_t first, std::size_t step) {
    LineReader reader{stream};
    std::string line, error;
    bool tooLong = false;
    int status = 0;
    std::size_t number = 0;
    for (LineRead read; (read = reader.Next(line, tooLong)) != LineRead::End;) {
        ++number;
        if (read == LineRead::Failed) {
            error = "cannot read " + source + ": " + std::strerror(errno);
            status = EXIT_IO;
            break;
        }
        if (line.empty() && !tooLong && reader.AtEnd()) {  // an editor's last line break
            batch.progress.Draw(number);
            break;
        }
        // Names are known from the first line on: where it has none, no line is likely to.
        if (number == 1 && batch.pattern.byName && line.find('\t') == std::string::npos) {
            error = NoNamesError(batch);
            status = EXIT_USAGE;
            break;
        }
        if ((number - 1) % step != first) {
            FirstLineNamed(batch, line, tooLong, static_cast<long>(number));
            continue;
        }
        if (StoppedBefore(static_cast<long>(number))) break;
        StartLine(static_cast<long>(number));
        SettleLines(batch);
        const LineResult result = WriteLine(batch, line, tooLong, static_cast<long>(number));
        if (result.skipped) break;
        CountLine(batch, static_cast<long>(number), result);
        if (result.stops) {
            StopBatchAt(static_cast<long>(number), result.cause);
            break;
        }
        if (result.status != 0 && status != EXIT_IO) status = result.status;
        batch.progress.Draw(number);
    }
    // Once no earlier line can stop the batch before this worker's lines, what became of them is
    // final: those after the stop are taken back.
    StartLine(LONG_MAX);
    WaitUntilSettled(batch.unsettled.empty() ? 0 : batch.unsettled.back().line);
    SettleLines(batch);
    ForgetKeptFolder();
    if (StopOfBatch().line != 0) status = EXIT_IO;
    batch.progress.Clear();
    if (const std::string flushError = FlushWrittenFiles(); !flushError.empty() && error.empty()) {
        error = flushError;
        status = EXIT_IO;
    }
    return error.empty() ? status : ReportError(status, error);
}

// "the batch stopped at line 12, whose file cannot be written" where it stopped, once, after the
// messages of its lines.
int ReportStop(int status) {
    const BatchStop stop = StopOfBatch();
    if (stop.line == 0) return status;
    std::string why = stop.cause == StopCause::FileNotWritten ? "whose file cannot be written"
                      : stop.cause == StopCause::InfoNotWritten
                          ? "whose --info line cannot be written"
                          : "where its worker process was ended by signal " + std::to_string(stop.signal) + " (" +
                                stop.signalName + ")";
    return ReportError(EXIT_IO, "the batch stopped at line " + std::to_string(stop.line) + ", " + why);
}

// A count as people write it: 10,000.
std::string Counted(long count) {
    const std::string digits = std::to_string(count);
    std::string text;
    for (std::size_t at = 0; at < digits.size(); ++at) {
        if (at != 0 && (digits.size() - at) % 3 == 0) text += ',';
        text += digits[at];
    }
    return text;
}

// Every worker's lines added up, the first failed lines of all in line order.
BatchTally TallyOfBatch() {
    BatchTally all;
    long failed[FAILED_LINES_NAMED * 2];
    for (const BatchTally& worker : WorkerTallies()) {
        all.written += worker.written;
        all.failed += worker.failed;
        // The first of the two lists are the first of all.
        const long* end = std::merge(all.firstFailed, all.firstFailed + all.named, worker.firstFailed,
                                     worker.firstFailed + worker.named, failed);
        all.named = static_cast<int>(std::min<long>(end - failed, FAILED_LINES_NAMED));
        std::copy(failed, failed + all.named, all.firstFailed);
    }
    return all;
}

// "9,998 of 10,000 lines written; 2 failed (lines 12 and 40)": the first failed lines named, and
// how many more.
std::string DescribeTally(const BatchTally& tally, bool stopped) {
    const long lines = tally.written + tally.failed;
    std::string text = Counted(tally.written) + " of " + Counted(lines) + (lines == 1 ? " line" : " lines") +
                       " written" + (stopped ? " up to the stop" : "");
    if (tally.failed == 0) return text;
    text += "; " + Counted(tally.failed) + " failed (line" + (tally.failed == 1 ? " " : "s ");
    for (int i = 0; i < tally.named; ++i) {
        const bool last = i + 1 == tally.named && tally.failed == tally.named;
        text += (i == 0 ? "" : last ? " and " : ", ") + std::to_string(tally.firstFailed[i]);
    }
    if (tally.failed > tally.named) text += " and " + Counted(tally.failed - tally.named) + " more";
    return text + ")";
}

// The count of the batch's lines once it has ended: always where a line failed or the batch did
// not end well, since a script must not miss a failure, and on a terminal or with --verbose where
// all went well too. A batch of no line, or one refused before its lines, says nothing more.
int ReportTally(const Options& options, int status) {
    BatchTally tally = TallyOfBatch();
    // A worker ended by a signal did not count the line it was at, unless it had just done it.
    const std::span<const BatchTally> workers = WorkerTallies();
    const BatchStop stop = StopOfBatch();
    if (stop.cause == StopCause::WorkerEnded &&
        std::none_of(workers.begin(), workers.end(), [&](const BatchTally& t) { return t.lastLine == stop.line; }))
        AddToTally(tally, stop.line, true, 1);
    if (tally.written + tally.failed == 0) return status;
    if (tally.failed == 0 && status == 0 && !StderrIsTerminal() && !options.verbose) return status;
    std::fprintf(stderr, "zelqr: %s\n", DescribeTally(tally, stop.line != 0).c_str());
    return status;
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
                       "': the line number is %d, %5d or %05d (up to 20 digits), the line's name is %s, and %% "
                       "is a percent sign";
            if (++fields > 1) return "-o '" + text + "' has more than one field";
            pattern.before = std::move(literal);
            literal.clear();
            at = next;
        }
    }
    if (fields == 0)
        return "--batch needs -o with a line-number field, such as -o 'labels/%05d.png', or a name field (%s), so "
               "that each line gets its own file";
    pattern.after = std::move(literal);
    return {};
}

std::string NameForLine(const NamePattern& pattern, long line, const std::string& name) {
    if (pattern.byName) return pattern.before + name + pattern.after;
    char digits[32];
    std::snprintf(digits, sizeof digits, pattern.zeroPad ? "%0*ld" : "%*ld", pattern.width, line);
    return pattern.before + digits + pattern.after;
}

std::string SplitNamedLine(const std::string& line, std::string& name, std::string& text) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) return "the line has no tab: with %s in -o, each line is NAME, a tab, and the text";
    name = line.substr(0, tab);
    text = line.substr(tab + 1);
    if (name.empty()) return "the name before the tab is empty";
    if (name.size() > NAME_LIMIT)
        return "the name has " + std::to_string(name.size()) + " bytes; a name has at most " +
               std::to_string(NAME_LIMIT);
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "the name has a control character";
    if (name.find_first_of("/\\") != std::string::npos)
        return "the name '" + name + "' has a '/' or '\\': a name is one file name, in the pattern's folder";
    if (name.front() == '.') return "the name '" + name + "' starts with '.'";
#ifdef _WIN32
    // Windows takes these names, with any extension, for its devices: the file would be none.
    std::string device = name.substr(0, name.find('.'));
    while (!device.empty() && device.back() == ' ') device.pop_back();
    for (char& c : device)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const bool numbered = device.size() == 4 && (device.rfind("COM", 0) == 0 || device.rfind("LPT", 0) == 0) &&
                          device[3] >= '1' && device[3] <= '9';
    if (numbered || device == "CON" || device == "PRN" || device == "AUX" || device == "NUL")
        return "the name '" + name + "' is a device's on Windows (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9)";
#endif
    return {};
}

int RunBatch(const Options& options) {
    NamePattern pattern;
    const std::string error = ParseNamePattern(WritesToStdout(options) ? "" : options.outputPath, pattern);
    if (!error.empty()) return ReportError(EXIT_USAGE, error);
    Batch batch{options, std::move(pattern), {}, {}, {}, {}, {}, {}};
    batch.rules.durability = Durability::AtTheEnd;
    // One open of the output folder for the batch rather than one for each file, as the folder
    // is made once: measured, 5 % less time for a batch of 10,000 new files
    // (bench/batch_vs_file_floor.cpp).
    batch.rules.keepFolder = true;
    batch.rules.inputName = "the batch's own input file";
    batch.rules.binaryType = options.type->binary ? options.type->name : nullptr;
    const bool fromStdin = options.batchPath == "-";
    const std::string source = fromStdin ? "standard input" : "'" + options.batchPath + "'";
    std::FILE* stream = fromStdin ? stdin : OpenForReading(options.batchPath);
    if (stream == nullptr) return ReportError(EXIT_IO, "cannot open " + source + ": " + std::strerror(errno));
    batch.rules.input = IdentityOfStream(stream);
    // Each worker reads the input on its own, which only a regular file allows: a pipe or a FIFO
    // under any name would give each line to one worker, and that worker alone.
    if (options.jobs > 1 && !batch.rules.input.known) {
        if (!fromStdin) std::fclose(stream);
        return ReportError(EXIT_USAGE, "-j needs --batch FILE, which each worker reads on its own: " + source +
                                           " is not a regular file; save it to a file first");
    }
    batch.progress.terminal = StderrIsTerminal();
    if (batch.progress.terminal && batch.rules.input.known) batch.progress.total = CountLines(stream);

    int status = 0;
    if (options.jobs <= 1) {
        status = WriteShareOfLines(batch, stream, source, 0, 1);
        if (!fromStdin) std::fclose(stream);
        return ReportTally(options, ReportStop(status));
    }
    std::fclose(stream);             // each worker reads the file on its own
    batch.rules.newNameOnly = true;  // a taken name waits for the earlier lines
    const auto work = [&](int worker, int workers) {
        if (workers > 1) batch.progress.terminal = false;  // a worker sees only its share: the parent draws
        std::FILE* own = OpenForReading(options.batchPath);
        if (own == nullptr) return ReportError(EXIT_IO, "cannot open " + source + ": " + std::strerror(errno));
        const int share =
            WriteShareOfLines(batch, own, source, static_cast<std::size_t>(worker), static_cast<std::size_t>(workers));
        std::fclose(own);
        return share;
    };
    // The parent draws the bar of all the workers' lines, as their lines tell, and clears it
    // before their messages come.
    const auto show = [&](bool running) {
        if (!running) batch.progress.Clear();
        else batch.progress.Draw(static_cast<std::size_t>(LinesDone(static_cast<long>(batch.progress.total))));
    };
    status = RunInWorkers(options.jobs, work,
                          batch.progress.Shown(batch.progress.total) ? std::function<void(bool)>(show) : nullptr);
    return ReportTally(options, ReportStop(status));
}

}  // namespace zel::cli
