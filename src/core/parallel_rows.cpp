#include "core/parallel_rows.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace halvane {

void ParallelRows(int rows, const std::function<void(int, int)>& body, int minRowsPerThread, int maxThreads) {
  if (rows <= 0) return;
  const int hw = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int cap = maxThreads > 0 ? maxThreads : std::min(hw, 8);
  const int threads = std::clamp(rows / std::max(1, minRowsPerThread), 1, cap);
  if (threads == 1) {
    body(0, rows);
    return;
  }
  std::vector<std::jthread> workers;
  workers.reserve(threads - 1);
  const int chunk = (rows + threads - 1) / threads;
  for (int t = 1; t < threads; ++t) {
    const int first = t * chunk, end = std::min(rows, first + chunk);
    if (first < end) workers.emplace_back([&body, first, end] { body(first, end); });
  }
  body(0, std::min(rows, chunk));
}

}  // namespace halvane
