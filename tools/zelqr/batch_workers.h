#pragma once

#include <cstddef>
#include <functional>

namespace zel::cli {

// -j N: a batch's lines spread over N worker processes, since the library keeps one symbol per
// process. Line i goes to worker i % N, which calls `writeLine(i)` (0, or the line's exit status)
// and stops at a line whose file cannot be written, then calls `finish()` (each worker flushes
// what it wrote). Returns the batch's status: EXIT_IO where a worker stopped so, else the last
// other failure, else 0. Where processes cannot be forked, the lines are written here, one after
// another.
int WriteLinesInWorkers(int workers, std::size_t lines, const std::function<int(std::size_t)>& writeLine,
                        const std::function<void()>& finish);

}  // namespace zel::cli
