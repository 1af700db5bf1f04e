#include "batch_workers.h"

namespace zel::cli {

// Windows forks no processes: one does every line.
int RunInWorkers(int, const std::function<int(int, int)>& work) { return work(0, 1); }

}  // namespace zel::cli
