#include <fcntl.h>
#include <linux/futex.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "batch_workers.h"
#include "command/diagnostics.h"
#include "output/ending_signals.h"

namespace zel::cli {

namespace {

constexpr int WORKER_LIMIT = 1024;  // -j's own limit
constexpr int SHOW_EVERY_MS = 100;  // between calls of RunInWorkers' `show`

// What the workers share, in memory mapped into all of them, zero at the start. The one process
// of a batch without workers has its own.
struct SharedState {
    std::atomic<long> stop;                // 0, or the line the batch stopped at * 4 + its StopCause
    std::atomic<int> signal;               // the ending signal of a worker, for StopCause::WorkerEnded
    std::atomic<int> progress;             // changed, with a wake-up, whenever a worker moves on (a futex)
    std::atomic<int> waiting;              // workers waiting for the others to move on
    std::atomic<long> line[WORKER_LIMIT];  // each worker's line, LONG_MAX once it has ended
    BatchTally tally[WORKER_LIMIT];        // each worker's own, read once the workers have ended
};
static_assert(std::atomic<long>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "shared between processes, the atomics must not be locks of one process");

SharedState ownState;
SharedState* state = &ownState;
int self = 0;     // this worker
int workers = 1;  // of this many

long StopLine() {
    const long stop = state->stop.load();
    return stop == 0 ? LONG_MAX : stop / 4;
}

void Futex(std::atomic<int>& word, int operation, int value) {
    syscall(SYS_futex, reinterpret_cast<int*>(&word), operation, value, nullptr, nullptr, 0);
}

void Moved() {
    if (state->waiting.load() == 0) return;
    state->progress.fetch_add(1);
    Futex(state->progress, FUTEX_WAKE, INT_MAX);
}

// The parent's workers, for the ending signals that it passes on to them before it ends itself.
pid_t started[WORKER_LIMIT];
std::atomic<int> startedCount{0};

void PassOnAndEnd(int signal) {
    const int count = startedCount.load();
    for (int i = 0; i < count; ++i) kill(started[i], signal);
    struct sigaction ending {};
    ending.sa_handler = SIG_DFL;
    sigaction(signal, &ending, nullptr);
    raise(signal);
}

// In the parent, the ending signals that would end it go to the workers too; a worker gets the
// defaults back. `handler` is PassOnAndEnd or SIG_DFL.
void HandleEndingSignals(void (*handler)(int), struct sigaction* before) {
    for (std::size_t i = 0; i < std::size(ENDING_SIGNALS); ++i) {
        struct sigaction action {};
        action.sa_handler = handler;
        if (handler == SIG_DFL) sigaction(ENDING_SIGNALS[i], &before[i], nullptr);
        else if (sigaction(ENDING_SIGNALS[i], nullptr, &before[i]) == 0 && before[i].sa_handler == SIG_DFL)
            sigaction(ENDING_SIGNALS[i], &action, nullptr);
    }
}

// What the workers printed on one stream, a line to a message: "zelqr: line 12: ..." and
// "line 12: ..." (--info) belong to their line, the rest to none. Printed in line order, without
// the lines after a stop, and a message of no line once, after the others, as one process
// prints them.
struct Message {
    long line;
    std::string text;
};

long LineOf(const std::string& text) {
    std::size_t at = text.rfind("zelqr: ", 0) == 0 ? 7 : 0;
    if (text.compare(at, 5, "line ") != 0) return LONG_MAX;
    at += 5;
    long line = 0;
    const std::size_t digits = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && line < LONG_MAX / 10)
        line = line * 10 + (text[at++] - '0');
    return at > digits && at < text.size() && text[at] == ':' ? line : LONG_MAX;
}

void PrintInLineOrder(int collected, int to) {
    std::string all;
    char buffer[1 << 16];
    ssize_t got;
    while ((got = pread(collected, buffer, sizeof buffer, static_cast<off_t>(all.size()))) > 0)
        all.append(buffer, static_cast<std::size_t>(got));
    std::vector<Message> messages;
    for (std::size_t start = 0; start < all.size();) {
        const std::size_t end = std::min(all.find('\n', start), all.size() - 1) + 1;
        std::string text = all.substr(start, end - start);
        start = end;
        const long line = LineOf(text);
        const bool repeated = line == LONG_MAX && std::any_of(messages.begin(), messages.end(), [&](const Message& m) {
                                  return m.line == LONG_MAX && m.text == text;
                              });
        if ((line == LONG_MAX || line <= StopLine()) && !repeated) messages.push_back({line, std::move(text)});
    }
    std::stable_sort(messages.begin(), messages.end(),
                     [](const Message& a, const Message& b) { return a.line < b.line; });
    for (const Message& message : messages)
        for (std::size_t done = 0; done < message.text.size();) {
            const ssize_t wrote = write(to, message.text.data() + done, message.text.size() - done);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) break;
            done += static_cast<std::size_t>(wrote);
        }
}

// A file in memory that every worker appends its lines to, one write each.
int CollectingFile(const char* name) {
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd >= 0 && fcntl(fd, F_SETFL, O_APPEND) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int WorkerIndex(pid_t pid) {
    for (int i = 0; i < startedCount.load(); ++i)
        if (started[i] == pid) return i;
    return -1;
}

}  // namespace

void StopBatchAt(long line, StopCause cause) {
    const long wanted = line * 4 + static_cast<long>(cause);
    long now = state->stop.load();
    while ((now == 0 || wanted < now) && !state->stop.compare_exchange_weak(now, wanted)) {
    }
    Moved();
}

bool StoppedBefore(long line) { return StopLine() < line; }

BatchStop StopOfBatch() {
    const long stop = state->stop.load();
    if (stop == 0) return {};
    const int signal = state->signal.load();
    return {stop / 4, static_cast<StopCause>(stop % 4), signal, signal != 0 ? strsignal(signal) : ""};
}

bool EarlierLinesDone(long line) {
    for (int worker = 0; worker < workers; ++worker)
        if (worker != self && state->line[worker].load() < line) return false;
    return true;
}

void StartLine(long line) {
    state->line[self].store(line);
    Moved();
}

namespace {

// Waits until every line before `line` is done, in every worker, or with `orStopped` until the
// batch stopped before it.
void WaitForOthers(long line, bool orStopped) {
    const auto waited = [&] { return EarlierLinesDone(line) || (orStopped && StoppedBefore(line)); };
    while (!waited()) {
        state->waiting.fetch_add(1);
        const int seen = state->progress.load();
        if (!waited()) Futex(state->progress, FUTEX_WAIT, seen);
        state->waiting.fetch_sub(1);
    }
}

// The lines of worker `worker`'s share among the first `lines`.
long ShareOf(int worker, long lines) { return lines > worker ? (lines - worker - 1) / workers + 1 : 0; }

}  // namespace

void WaitForEarlierLines(long line) { WaitForOthers(line, true); }

void WaitUntilSettled(long line) { WaitForOthers(line, false); }

long LinesDone(long lines) {
    long done = 0;
    for (int worker = 0; worker < workers; ++worker) {
        const long at = state->line[worker].load();  // its lines before `at` are done
        done += ShareOf(worker, at == LONG_MAX ? lines : std::min(at - 1, lines));
    }
    return done;
}

BatchTally& OwnTally() { return state->tally[self]; }

std::span<const BatchTally> WorkerTallies() { return {state->tally, static_cast<std::size_t>(workers)}; }

int RunInWorkers(int count, const std::function<int(int, int)>& work, const std::function<void(bool)>& show) {
    count = std::min(count, WORKER_LIMIT);
    void* shared = mmap(nullptr, sizeof(SharedState), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    const int out = CollectingFile("zelqr-stdout");
    const int err = CollectingFile("zelqr-stderr");
    if (shared == MAP_FAILED || out < 0 || err < 0) {
        if (out >= 0) close(out);
        if (err >= 0) close(err);
        return work(0, 1);  // without a way to share, one process does it all
    }
    state = static_cast<SharedState*>(shared);
    workers = count;
    // A pipe that only the workers hold open, so that its end tells the parent, between two
    // calls of `show`, that they have all ended.
    int ends[2] = {-1, -1};
    if (show && pipe2(ends, O_CLOEXEC) != 0) ends[0] = ends[1] = -1;
    struct sigaction before[std::size(ENDING_SIGNALS)];
    HandleEndingSignals(PassOnAndEnd, before);
    std::fflush(nullptr);  // nothing buffered is written twice
    int status = 0;
    // The ending signals wait while a worker is started and recorded, so that none is missed.
    sigset_t ending, unblocked;
    sigemptyset(&ending);
    for (const int signal : ENDING_SIGNALS) sigaddset(&ending, signal);
    for (int worker = 0; worker < count; ++worker) {
        sigprocmask(SIG_BLOCK, &ending, &unblocked);
        const pid_t pid = fork();
        if (pid == 0) {
            HandleEndingSignals(SIG_DFL, before);
            sigprocmask(SIG_SETMASK, &unblocked, nullptr);
            self = worker;
            if (ends[0] >= 0) close(ends[0]);
            dup2(out, STDOUT_FILENO);
            dup2(err, STDERR_FILENO);
            std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line one append, whole
            const int ended = work(worker, count);
            std::fflush(nullptr);
            _exit(ended);
        }
        if (pid > 0) {
            started[startedCount.load()] = pid;
            startedCount.fetch_add(1);
        }
        sigprocmask(SIG_SETMASK, &unblocked, nullptr);
        if (pid < 0) {
            // Without every worker some lines would be missing: the batch stops where they begin.
            const int error = errno;
            StopBatchAt(worker + 1, StopCause::FileNotWritten);
            for (int rest = worker; rest < count; ++rest) state->line[rest].store(LONG_MAX);
            Moved();
            ReportError(EXIT_IO, "cannot start a worker process: " + std::string(std::strerror(error)));
            status = EXIT_IO;
            break;
        }
    }
    if (ends[1] >= 0) close(ends[1]);
    for (int left = startedCount.load(); left > 0;) {
        int ended = 0;
        const pid_t pid = waitpid(-1, &ended, ends[0] >= 0 ? WNOHANG : 0);
        if (pid == 0) {
            pollfd end{ends[0], POLLIN, 0};
            const int ready = poll(&end, 1, SHOW_EVERY_MS);
            if (ready == 0) show(true);
            if (ready > 0) {  // every worker is ending: wait for them as they go
                close(ends[0]);
                ends[0] = -1;
            }
            continue;
        }
        if (pid < 0 && errno == EINTR) continue;
        if (pid < 0) break;
        const int worker = WorkerIndex(pid);
        if (worker < 0) continue;
        --left;
        const int workerStatus = WIFEXITED(ended) ? WEXITSTATUS(ended) : EXIT_IO;
        // A worker ended by a signal stops the batch at its line, as it would stop one process.
        if (WIFSIGNALED(ended) && state->line[worker].load() != LONG_MAX) {
            state->signal.store(WTERMSIG(ended));
            const long line = state->line[worker].load();
            StopBatchAt(line == 0 ? worker + 1 : line, StopCause::WorkerEnded);  // 0: before its first
        } else if (WIFSIGNALED(ended)) {
            ReportError(EXIT_IO, "a worker process was ended by signal " + std::to_string(WTERMSIG(ended)) + " (" +
                                     strsignal(WTERMSIG(ended)) + ") after its last line");
        }
        state->line[worker].store(LONG_MAX);
        Moved();
        if (workerStatus == EXIT_IO || (workerStatus != 0 && status != EXIT_IO)) status = workerStatus;
    }
    if (ends[0] >= 0) close(ends[0]);
    HandleEndingSignals(SIG_DFL, before);
    if (show) show(false);
    PrintInLineOrder(out, STDOUT_FILENO);
    PrintInLineOrder(err, STDERR_FILENO);
    close(out);
    close(err);
    return StopLine() != LONG_MAX ? EXIT_IO : status;
}

}  // namespace zel::cli
