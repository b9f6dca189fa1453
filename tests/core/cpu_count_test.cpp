// The thread count follows the CPUs the process may use, not the machine's.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

#include "core/cpu_count.h"
#include "core/parallel_rows.h"

using namespace halvane;

namespace {

// Restricts the calling thread to the first `n` CPUs it may use now; false when it has fewer.
bool RestrictToFirst(int n) {
  cpu_set_t now, fewer;
  if (sched_getaffinity(0, sizeof now, &now) != 0) return false;
  CPU_ZERO(&fewer);
  int kept = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && kept < n; ++cpu)
    if (CPU_ISSET(cpu, &now)) CPU_SET(cpu, &fewer), ++kept;
  return kept == n && sched_setaffinity(0, sizeof fewer, &fewer) == 0;
}

int TaskCount() {
  int tasks = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) tasks += e->d_name[0] != '.';
    closedir(d);
  }
  return tasks;
}

}  // namespace

TEST(CpuCount, FollowsTheAffinityMask) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  const int all = UsableCpuCount();
  EXPECT_GE(all, 1);
  EXPECT_LE(all, CPU_COUNT(&saved));
  if (RestrictToFirst(2)) {
    EXPECT_EQ(UsableCpuCount(), std::min(2, all));
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  }
  ASSERT_TRUE(RestrictToFirst(1));
  EXPECT_EQ(UsableCpuCount(), 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(UsableCpuCount(), all);
}

// In a child of its own, so the pool is made under the reduced mask: on one CPU no worker starts
// and every chunk runs on the caller; on two, one worker at most.
TEST(CpuCount, ThePoolStartsNoMoreWorkersThanTheMaskAllows) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int cpus : {1, 2}) {
    EXPECT_EXIT(
        {
          if (!RestrictToFirst(cpus)) std::_Exit(0);  // a machine with one CPU: nothing to show
          const int before = TaskCount();
          std::mutex m;
          std::set<std::thread::id> ran;
          ParallelRows(4096, [&](int, int) {
            std::lock_guard lock(m);
            ran.insert(std::this_thread::get_id());
          }, 1);
          const bool ok = static_cast<int>(ran.size()) <= cpus && TaskCount() - before <= cpus - 1;
          std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << cpus << " CPU(s)";
  }
}

TEST(CpuCount, ReadsCgroupQuotas) {
  using namespace cpu_count_detail;
  struct Case {
    const char* cpuMax;
    int cpus;
  };
  for (const Case& c : {Case{"max 100000\n", 0}, Case{"200000 100000\n", 2}, Case{"150000 100000", 2},
                        Case{"50000 100000", 1}, Case{"", 0}, Case{"garbage", 0}, Case{"-1 100000", 0},
                        Case{"400000", 4}}) {
    EXPECT_EQ(CpusOfCgroupV2Max(c.cpuMax), c.cpus) << '"' << c.cpuMax << '"';
  }
  EXPECT_EQ(CpusOfCgroupV1Quota(-1, 100000), 0);
  EXPECT_EQ(CpusOfCgroupV1Quota(300000, 100000), 3);
  EXPECT_EQ(CpusOfCgroupV1Quota(100001, 100000), 2);
  EXPECT_EQ(CpusOfCgroupV1Quota(100000, 0), 0);
}
