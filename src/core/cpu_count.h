#pragma once

namespace halvane {

// The CPUs this process may use: those of the calling thread's affinity mask (taskset, a
// container's cpuset), fewer when a cgroup's CPU quota allows less time than that (a container's
// --cpus), at least 1. Every pool of worker threads is sized by it, never by the machine's cores.
// Asked afresh each call (a system call and, the first time, a few small files read).
int UsableCpuCount();

namespace cpu_count_detail {
// The quota's share in CPUs, rounded up, of `cpuMax` (cgroup v2 cpu.max: "max 100000" or
// "200000 100000"); 0 when it sets no limit or cannot be read.
int CpusOfCgroupV2Max(const char* cpuMax);
// The same for cgroup v1's cpu.cfs_quota_us and cpu.cfs_period_us (-1: no limit).
int CpusOfCgroupV1Quota(long long quotaUs, long long periodUs);
}  // namespace cpu_count_detail

}  // namespace halvane
