#pragma once

#include <functional>

namespace zel::cli {

// -j N: a batch spread over N worker processes, since the library keeps one symbol per process.
// Each worker runs `work(worker, workers)` and exits with its status. Returns EXIT_IO where a
// worker ended so, else the last other failure, else 0. Where processes cannot be forked,
// `work(0, 1)` runs here and does it all.
int RunInWorkers(int workers, const std::function<int(int worker, int workers)>& work);

}  // namespace zel::cli
