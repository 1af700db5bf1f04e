/*
 * Forks the asked number of processes, runs `work` in each with its own index, and reduces their
 * exit statuses to one. What a child changes in memory stays its own, so the status is all that
 * this function learns from it. Children already started are waited for even when a later fork
 * fails.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "batch_workers.h"
#include "command/diagnostics.h"

namespace zel::cli {

int RunInWorkers(int workers, const std::function<int(int, int)>& work) {
    std::vector<pid_t> started;
    std::fflush(nullptr);  // nothing buffered is written twice
    for (int worker = 0; worker < workers; ++worker) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int status = work(worker, workers);
            std::fflush(nullptr);
            // Ends the child here: going on would take it round the parent's loop to fork again.
            _exit(status);
        }
        if (pid < 0) {
            ReportError(EXIT_IO, "cannot start a worker process: " + std::string(std::strerror(errno)));
            break;
        }
        started.push_back(pid);
    }
    // Without every worker some lines would be missing: the batch has failed.
    int status = static_cast<int>(started.size()) < workers ? EXIT_IO : 0;
    for (const pid_t pid : started) {
        int ended = 0;
        while (waitpid(pid, &ended, 0) < 0 && errno == EINTR) {
        }
        const int workerStatus = WIFEXITED(ended) ? WEXITSTATUS(ended) : EXIT_IO;
        // EXIT_IO sticks once seen: statuses 3, 1 give 3, while 1, 0 give 1.
        if (workerStatus == EXIT_IO || (workerStatus != 0 && status != EXIT_IO)) status = workerStatus;
    }
    return status;
}

}  // namespace zel::cli
