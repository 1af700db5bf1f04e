#pragma once

#include <functional>
#include <span>

namespace zel::cli {

// -j N: a batch spread over N worker processes, since the library keeps one symbol per process.
// Each worker runs `work(worker, workers)` and exits with its status; lines worker + 1,
// worker + 1 + N, ... are its share. A batch ends as one process would end it, whatever N: what
// the workers print is printed once they end, in line order, and where the batch stopped at a
// line, nothing of the lines after it is left, neither their messages nor the files made for
// them. Returns EXIT_IO where the batch stopped or a worker ended so, else the worst other
// failure, else 0. Where processes cannot be forked, `work(0, 1)` runs here and does it all.
// With `show`, the parent calls show(true) about ten times a second while the workers run, and
// show(false) once they have all ended, before what they printed is printed.
int RunInWorkers(int workers, const std::function<int(int worker, int workers)>& work,
                 const std::function<void(bool running)>& show = {});

// How many of the batch's `lines` lines the workers have done so far, as their lines tell.
long LinesDone(long lines);

// Why a batch stopped at a line: what would fail every later line too.
enum class StopCause { FileNotWritten, InfoNotWritten, WorkerEnded };

// The batch stops at `line`, or at an earlier line where another worker stopped it.
void StopBatchAt(long line, StopCause cause);
// Whether the batch stopped at a line before `line`, which then is not to be written.
bool StoppedBefore(long line);
// Where and why the batch stopped: line 0 where it did not.
struct BatchStop {
    long line = 0;
    StopCause cause = StopCause::FileNotWritten;
    int signal = 0;               // with StopCause::WorkerEnded
    const char* signalName = "";  // as strsignal names it
};
BatchStop StopOfBatch();

// This worker is at `line`: every earlier line of its share is done; LONG_MAX once it has done
// all it will do.
void StartLine(long line);
// Whether every line before `line` is done, in every worker.
bool EarlierLinesDone(long line);
// Waits until every line before `line` is done, in every worker, or the batch stopped before it:
// a line that writes over an existing file waits, so that it is never written where one
// process would have stopped first.
void WaitForEarlierLines(long line);
// Waits until every line before `line` is done, in every worker, stopped or not: then no worker
// can still stop the batch before `line`, and what became of the lines up to it is final.
void WaitUntilSettled(long line);

// Lines of a batch counted as written or failed, with the first few that failed.
constexpr int FAILED_LINES_NAMED = 5;
struct BatchTally {
    long written = 0;
    long failed = 0;
    int named = 0;                              // failed lines in firstFailed, in line order
    long firstFailed[FAILED_LINES_NAMED] = {};  // the first failed lines
    long lastLine = 0;                          // the last line counted
};
// Each worker's count of its own lines, where the parent sees it too: this worker's, and all of
// them, which the parent adds up once the workers have ended.
BatchTally& OwnTally();
std::span<const BatchTally> WorkerTallies();

}  // namespace zel::cli
