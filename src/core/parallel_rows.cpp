#include "core/parallel_rows.h"

#include "core/cpu_count.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace halvane {

namespace {

// One call's rows, cut into `count` chunks that any thread may take. It lives on the caller's
// stack; every field is read and written under the pool's mutex, and the caller returns only once
// `done` reaches `count`, after the last thread to touch it has let the mutex go.
struct Job {
  const std::function<void(int, int)>* body;
  int rows, chunk, count;
  int next = 0;  // the next chunk to take
  int done = 0;
  std::condition_variable finished;
  std::exception_ptr error;  // the first a chunk threw, thrown again to the caller
};

// Threads started once and kept, so a pass pays no thread start-up. The caller of a job takes
// chunks of it too and never waits for a chunk nobody runs: a body may call ParallelRows again, and
// several threads may call it at once, without a deadlock.
class Pool {
 public:
  explicit Pool(int workers) {
    threads_.reserve(static_cast<std::size_t>(workers));
    // A thread that cannot start (no memory left for its stack) leaves a smaller pool: the caller
    // runs whatever chunks no thread takes.
    try {
      for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
    }
  }
  ~Pool() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  void Run(Job& job) {
    std::unique_lock lock(m_);
    queue_.push_back(&job);
    // The caller takes a chunk itself, so count - 1 others are enough.
    const int helpers = std::min(job.count - 1, static_cast<int>(threads_.size()));
    lock.unlock();
    if (helpers >= static_cast<int>(threads_.size())) wake_.notify_all();
    else
      for (int i = 0; i < helpers; ++i) wake_.notify_one();
    lock.lock();
    while (job.next < job.count) RunChunk(job, lock);
    job.finished.wait(lock, [&] { return job.done == job.count; });
    if (job.error) std::rethrow_exception(job.error);
  }

 private:
  // Takes the job's next chunk and runs it without the lock; called and returns with it held.
  void RunChunk(Job& job, std::unique_lock<std::mutex>& lock) {
    const int i = job.next++;
    if (job.next == job.count) queue_.erase(std::find(queue_.begin(), queue_.end(), &job));
    lock.unlock();
    const int first = i * job.chunk, end = std::min(job.rows, first + job.chunk);
    std::exception_ptr error;
    try {
      (*job.body)(first, end);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    if (error && !job.error) job.error = error;
    if (++job.done == job.count) job.finished.notify_one();
  }

  void Work() {
    std::unique_lock lock(m_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;
      RunChunk(*queue_.front(), lock);
    }
  }

  std::mutex m_;
  std::condition_variable wake_;
  std::deque<Job*> queue_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

// Set once the pool is gone at exit: a late call then runs its chunks on the calling thread.
std::atomic<bool> gPoolGone{false};

struct PoolHolder {
  // One a usable CPU, the caller being one of them: none at all on one CPU.
  Pool pool{UsableCpuCount() - 1};
  // A forked child has none of the pool's threads, and its lock and wake-up may be caught
  // mid-use: the child runs its chunks on its own thread.
  pid_t owner = ::getpid();
  ~PoolHolder() { gPoolGone.store(true); }
};

}  // namespace

void ParallelRows(int rows, const std::function<void(int, int)>& body, int minRowsPerThread, int maxThreads) {
  if (rows <= 0) return;
  const int cap = maxThreads > 0 ? maxThreads : UsableCpuCount();
  const int threads = std::clamp(rows / std::max(1, minRowsPerThread), 1, cap);
  if (threads == 1) {
    body(0, rows);
    return;
  }
  const int chunk = (rows + threads - 1) / threads;
  const int count = (rows + chunk - 1) / chunk;
  if (count == 1 || gPoolGone.load()) {
    for (int first = 0; first < rows; first += chunk) body(first, std::min(rows, first + chunk));
    return;
  }
  static PoolHolder holder;
  if (holder.owner != ::getpid()) {
    for (int first = 0; first < rows; first += chunk) body(first, std::min(rows, first + chunk));
    return;
  }
  Job job{&body, rows, chunk, count, 0, 0, {}, {}};
  holder.pool.Run(job);
}

}  // namespace halvane
