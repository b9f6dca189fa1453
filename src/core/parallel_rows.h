#pragma once

#include <functional>

namespace halvane {

// Runs body(firstRow, endRow) over [0, rows) split into chunks of equal rows, at most maxThreads of
// them, and returns when all are done, so a heavy CPU pass stays a plain synchronous call for its
// caller. The chunks run on threads started once and kept (one a usable CPU, UsableCpuCount, the
// caller being one of them), so a pass pays no thread start-up. A body may call ParallelRows again,
// and several threads may call it at once; a body's exception reaches the caller once every chunk
// is done.
// Small jobs (fewer than minRowsPerThread rows a thread) run on the calling thread.
// maxThreads 0 means one a usable CPU.
void ParallelRows(int rows, const std::function<void(int firstRow, int endRow)>& body, int minRowsPerThread = 64,
                  int maxThreads = 0);

}  // namespace halvane
