/*
 * Works out how many CPUs the process may use on Linux, as the smaller of two limits. The affinity
 * mask is asked of the kernel on each call, while the cgroup files are parsed once and the result
 * kept in a static. A cgroup limit of 0 means none, so it is tested before a minimum is taken.
 */
#include "core/cpu_count.h"

#include <sched.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace halvane {

namespace cpu_count_detail {

int CpusOfCgroupV1Quota(long long quotaUs, long long periodUs) {
  if (quotaUs <= 0 || periodUs <= 0) return 0;
  // Rounds up so that part of a CPU counts as one: 150000 of 100000 gives 249999 / 100000 = 2.
  const long long cpus = (quotaUs + periodUs - 1) / periodUs;
  return static_cast<int>(std::clamp(cpus, 1LL, static_cast<long long>(INT_MAX)));
}

int CpusOfCgroupV2Max(const char* cpuMax) {
  if (!cpuMax) return 0;
  char quota[32] = {};
  long long period = 0;
  if (std::sscanf(cpuMax, "%31s %lld", quota, &period) < 1) return 0;
  if (std::string(quota) == "max") return 0;
  char* end = nullptr;
  const long long q = std::strtoll(quota, &end, 10);
  if (end == quota || *end != '\0') return 0;
  // A line with the quota alone leaves period at 0, and the kernel's default of 100000 us stands
  // in.
  return CpusOfCgroupV1Quota(q, period > 0 ? period : 100000);
}

}  // namespace cpu_count_detail

namespace {

std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The tightest CPU quota of this process's cgroup and its parents (a limit anywhere up the tree
// holds), 0 when none. Read once: a process does not change its cgroup under our feet.
int CgroupCpuLimit() {
  int limit = 0;
  const auto tighten = [&](int cpus) {
    if (cpus > 0) limit = limit > 0 ? std::min(limit, cpus) : cpus;
  };
  std::istringstream lines(ReadSmallFile("/proc/self/cgroup"));
  std::string line;
  while (std::getline(lines, line)) {
    // "hierarchy:controllers:path"; v2 is "0::/path", v1 names its controllers ("cpu,cpuacct").
    const auto a = line.find(':'), b = line.find(':', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    const std::string controllers = line.substr(a + 1, b - a - 1);
    std::string path = line.substr(b + 1);
    if (controllers.empty()) {
      // Climbs to the root: "/a/b" is read, then "/a", then the empty path, which ends the loop
      // after its own read.
      for (;;) {
        const std::string max = ReadSmallFile("/sys/fs/cgroup" + path + "/cpu.max");
        if (!max.empty()) tighten(cpu_count_detail::CpusOfCgroupV2Max(max.c_str()));
        if (path.empty() || path == "/") break;
        path = path.substr(0, path.rfind('/'));
      }
    } else if (("," + controllers + ",").find(",cpu,") != std::string::npos) {
      // The commas added around the names above keep "cpuset" and "cpuacct" from passing as "cpu".
      // The first mount with both files decides.
      for (const char* mount : {"/sys/fs/cgroup/cpu,cpuacct", "/sys/fs/cgroup/cpu"}) {
        const std::string quota = ReadSmallFile(std::string(mount) + path + "/cpu.cfs_quota_us");
        const std::string period = ReadSmallFile(std::string(mount) + path + "/cpu.cfs_period_us");
        if (quota.empty() || period.empty()) continue;
        tighten(cpu_count_detail::CpusOfCgroupV1Quota(std::atoll(quota.c_str()), std::atoll(period.c_str())));
        break;
      }
    }
  }
  return limit;
}

int AffinityCpuCount() {
  // The mask may be wider than cpu_set_t's 1024 CPUs: grow until it fits.
  for (int cpus = CPU_SETSIZE; cpus <= (1 << 16); cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (!set) break;
    const std::size_t size = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(size, set);
    // Fails when the kernel's mask is wider than the one given, so the next round doubles it, up
    // to 65536 CPUs.
    const int got = sched_getaffinity(0, size, set);
    const int count = got == 0 ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    if (got == 0) return count;
  }
  return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace

int UsableCpuCount() {
  static std::once_flag once;
  static int cgroupLimit = 0;
  std::call_once(once, [] { cgroupLimit = CgroupCpuLimit(); });
  // hardware_concurrency may return 0, hence the floor of 1; a cgroup limit in force is at least 1
  // and keeps it.
  int cpus = std::max(1, AffinityCpuCount());
  if (cgroupLimit > 0) cpus = std::min(cpus, cgroupLimit);
  return cpus;
}

}  // namespace halvane
