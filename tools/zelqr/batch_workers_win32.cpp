#include "batch_workers.h"

namespace zel::cli {

namespace {

BatchStop stop;
BatchTally tally;

}  // namespace

// Windows forks no processes: one does every line, and waits for no other.
int RunInWorkers(int, const std::function<int(int, int)>& work, const std::function<void(bool)>&) { return work(0, 1); }

long LinesDone(long) { return 0; }  // never asked: no worker runs beside this process

void StopBatchAt(long line, StopCause cause) {
    if (stop.line == 0 || line < stop.line) stop = {line, cause, 0, ""};
}

bool StoppedBefore(long line) { return stop.line != 0 && stop.line < line; }

BatchStop StopOfBatch() { return stop; }

void StartLine(long) {}

bool EarlierLinesDone(long) { return true; }

void WaitForEarlierLines(long) {}

void WaitUntilSettled(long) {}

BatchTally& OwnTally() { return tally; }

std::span<const BatchTally> WorkerTallies() { return {&tally, 1}; }

}  // namespace zel::cli
