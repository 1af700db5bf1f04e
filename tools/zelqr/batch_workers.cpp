/*
 * Shares a batch's lines out among forked processes by stride, so the workers need not talk to
 * each other: each one derives its lines from its own number. A worker runs `finish` after its
 * last line and answers only through its exit status, which the parent folds into one result. On
 * Windows the calling process does every line itself.
 */
#include "batch_workers.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "command/diagnostics.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include <vector>
#endif

namespace zel::cli {

namespace {

// The lines first, first + step, ... up to the first that cannot be written.
int WriteEveryStep(std::size_t first, std::size_t step, std::size_t lines,
                   const std::function<int(std::size_t)>& writeLine) {
    int status = 0;
    // With first 1, step 3 and 8 lines this takes indexes 1, 4 and 7; messages count from 1, hence
    // i + 1.
    for (std::size_t i = first; i < lines; i += step) {
        const int lineStatus = writeLine(i);
        if (lineStatus == EXIT_IO)
            return ReportError(EXIT_IO,
                               "the batch stopped at line " + std::to_string(i + 1) + ", whose file cannot be written");
        // A later success does not clear an earlier failure.
        if (lineStatus != 0) status = lineStatus;
    }
    return status;
}

}  // namespace

int WriteLinesInWorkers(int workers, std::size_t lines, const std::function<int(std::size_t)>& writeLine,
                        const std::function<void()>& finish) {
#ifdef _WIN32
    static_cast<void>(workers);
    const int status = WriteEveryStep(0, 1, lines, writeLine);
    finish();
    return status;
#else
    const std::size_t count = static_cast<std::size_t>(workers);
    std::vector<pid_t> started;
    std::fflush(nullptr);  // nothing buffered is written twice
    // No more workers than lines: 8 workers for 3 lines start 3.
    for (std::size_t worker = 0; worker < count && worker < lines; ++worker) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int status = WriteEveryStep(worker, count, lines, writeLine);
            finish();
            std::fflush(nullptr);
            // _exit runs no exit handlers inherited from the parent and flushes no stdio, hence
            // the fflush before it.
            _exit(status);
        }
        if (pid < 0) {
            ReportError(EXIT_IO, "cannot start a worker process: " + std::string(std::strerror(errno)));
            break;
        }
        started.push_back(pid);
    }
    int status = started.empty() && lines > 0 ? EXIT_IO : 0;
    for (const pid_t pid : started) {
        int ended = 0;
        while (waitpid(pid, &ended, 0) < 0 && errno == EINTR) {
        }
        // A worker killed by a signal has no exit status and counts as EXIT_IO.
        const int workerStatus = WIFEXITED(ended) ? WEXITSTATUS(ended) : EXIT_IO;
        if (workerStatus == EXIT_IO || (workerStatus != 0 && status != EXIT_IO)) status = workerStatus;
    }
    return status;
#endif
}

}  // namespace zel::cli
