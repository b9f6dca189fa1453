#pragma once

#include <functional>

namespace halvane {

// Runs body(firstRow, endRow) over [0, rows) split across a few threads, and returns when all
// are done, so a heavy CPU pass stays a plain synchronous call for its caller.
// Small jobs (fewer than minRowsPerThread rows a thread) run on the calling thread.
// maxThreads 0 means one a core (at most 8).
void ParallelRows(int rows, const std::function<void(int firstRow, int endRow)>& body, int minRowsPerThread = 64,
                  int maxThreads = 0);

}  // namespace halvane
