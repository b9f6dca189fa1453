/*
 * Builds temporary file names that carry the process id, and removes files whose process has
 * ended. Both builders put the id and a hyphen right after the prefix, where RemoveDeadTemporaries
 * reads them back, so the three must change together.
 */
#include "platform/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace halvane {

namespace {

// Applies only to names without a process id, where age is the one sign left.
constexpr std::time_t kOldFormAge = 60 * 60;

bool EndsWith(const char* name, std::size_t length, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  return length >= n && std::memcmp(name + length - n, suffix, n) == 0;
}

// Signal 0 only tests for the process. Other errors, such as EPERM for another user's process,
// mean it exists, so only ESRCH counts.
bool ProcessIsGone(long pid) { return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

QByteArray TemporaryName(const QByteArray& folder, const char* prefix, quint64 random, const char* suffix) {
  // The random part is padded to 16 hex digits: 255 becomes 00000000000000ff.
  return folder + '/' + prefix + QByteArray::number(qint64(::getpid())) + '-' +
         QByteArray::number(random, 16).rightJustified(16, '0') + suffix;
}

QByteArray TemporaryPattern(const QByteArray& folder, const char* prefix) {
  return folder + '/' + prefix + QByteArray::number(qint64(::getpid())) + "-XXXXXX";
}

int RemoveDeadTemporaries(const QByteArray& folder, const char* prefix, const char* suffix) {
  DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
  if (!dir) return 0;
  const int dirFd = ::dirfd(dir);
  const std::size_t prefixLength = std::strlen(prefix);
  const std::time_t now = std::time(nullptr);
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    const std::size_t length = std::strlen(name);
    if (length <= prefixLength || std::strncmp(name, prefix, prefixLength) != 0 || !EndsWith(name, length, suffix))
      continue;
    struct stat info {};
    // Links are not followed, and anything but a regular file is left alone.
    if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    // "<pid>-" after the prefix: the new form.
    const char* p = name + prefixLength;
    long pid = 0;
    while (*p >= '0' && *p <= '9' && pid < 1'000'000'000) pid = pid * 10 + (*p++ - '0');
    const bool named = p > name + prefixLength && *p == '-';
    const bool gone = named ? ProcessIsGone(pid) : now - info.st_mtime > kOldFormAge;
    if (gone && ::unlinkat(dirFd, name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace halvane
