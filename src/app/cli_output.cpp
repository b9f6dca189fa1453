#include "app/cli_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/native_path.h"
#include "platform/temp_files.h"

namespace halvane {

namespace {

// Every byte to `fd`, through short writes and interruptions; false with `error` set otherwise.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes, int& error) {
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

QString FileKind(mode_t mode) {
  if (S_ISDIR(mode)) return QStringLiteral("it is a folder");
  if (S_ISFIFO(mode)) return QStringLiteral("it is a FIFO, not a regular file");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("it is a device, not a regular file");
  if (S_ISSOCK(mode)) return QStringLiteral("it is a socket, not a regular file");
  return QStringLiteral("it is not a regular file");
}

// Removes the temporary file unless it was renamed into place.
struct TempFile {
  QByteArray path;
  int fd = -1;
  bool renamed = false;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!path.isEmpty() && !renamed) ::unlink(path.constData());
  }
};

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The temporary file beside OUT, named after this process so a later run can tell one that a
// killed run left.
constexpr char kTempPrefix[] = ".halvane-cli-";

// A regular file that stays as it is: one this process may not write, or one with no write bit at
// all, which root may write but its owner made read-only.
bool ReadOnly(const QByteArray& path, const struct stat& info) {
  return ::access(path.constData(), W_OK) != 0 || (info.st_mode & 0222) == 0;
}

// Where the bytes of OUT go: OUT itself, or the regular file a symbolic link OUT points at (so the
// link stays a link). Empty, with the reason in `refused`, when it is neither.
QByteArray Destination(const QByteArray& out, QString* refused) {
  struct stat info {};
  if (::lstat(out.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return out;
  char* resolved = ::realpath(out.constData(), nullptr);
  if (!resolved) {
    *refused = QStringLiteral("it is a symbolic link to nothing that exists");
    return {};
  }
  const QByteArray target(resolved);
  std::free(resolved);
  struct stat targetInfo {};
  if (::stat(target.constData(), &targetInfo) != 0 || !S_ISREG(targetInfo.st_mode)) {
    *refused = QStringLiteral("it is a symbolic link to something that is not a regular file");
    return {};
  }
  return target;
}

// The bytes, to standard output as they come.
QString WriteStandardOutput(const std::function<bool(const ByteSink&)>& write) {
  int error = 0;
  const ByteSink sink = [&](std::span<const std::uint8_t> bytes) { return WriteAll(STDOUT_FILENO, bytes, error); };
  if (!write(sink)) return error ? SystemErrorText(error) : QStringLiteral("out of memory");
  return {};
}

}  // namespace

bool IsStandardOutput(const QString& out) { return out == u"-"; }

QString RefuseOutput(const QString& in, const QString& out) {
  if (IsStandardOutput(out)) return {};
  const QByteArray outPath = NativePath(out);
  struct stat outInfo {};
  if (::lstat(outPath.constData(), &outInfo) != 0) return {};  // nothing there yet, or the write will say why
  struct stat inInfo {}, target {};
  // stat follows a symbolic link, so a link to IN counts as IN.
  const bool resolves = ::stat(outPath.constData(), &target) == 0;
  if (resolves && ::stat(NativePath(in).constData(), &inInfo) == 0 && inInfo.st_dev == target.st_dev &&
      inInfo.st_ino == target.st_ino)
    return QStringLiteral("it is the same file as IN");
  QString refused;
  const QByteArray destination = Destination(outPath, &refused);
  if (destination.isEmpty()) return refused;
  if (!S_ISREG(target.st_mode)) return FileKind(target.st_mode);
  // A file its owner made read-only stays as it is, though the folder would let it be replaced.
  if (ReadOnly(destination, target)) return QStringLiteral("it is read-only");
  return {};
}

QString WriteOutputFile(const QString& out, const std::function<bool(const ByteSink&)>& write) {
  if (IsStandardOutput(out)) return WriteStandardOutput(write);
  if (out.isEmpty() || out.endsWith(u'/')) return QStringLiteral("it names a folder, not a file");
  QString refused;
  const QByteArray outPath = Destination(NativePath(out), &refused);
  if (outPath.isEmpty()) return refused;
  mode_t mode = NewFileMode();
  struct stat existing {};
  if (::lstat(outPath.constData(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) return FileKind(existing.st_mode);
    if (ReadOnly(outPath, existing)) return QStringLiteral("it is read-only");
    mode = existing.st_mode & 07777;
  }
  const qsizetype slash = outPath.lastIndexOf('/');
  const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : outPath.left(slash);
  if (outPath.mid(slash + 1) == "." || outPath.mid(slash + 1) == "..") return QStringLiteral("it names a folder, not a file");
  // What runs killed mid-write left here.
  RemoveDeadTemporaries(folder, kTempPrefix, "");

  TempFile temp;
  temp.path = TemporaryPattern(folder, kTempPrefix);
  temp.fd = ::mkostemp(temp.path.data(), O_CLOEXEC);
  if (temp.fd < 0) {
    const int error = errno;
    temp.path.clear();
    return SystemErrorText(error);
  }
  int error = 0;
  const ByteSink sink = [&](std::span<const std::uint8_t> bytes) { return WriteAll(temp.fd, bytes, error); };
  if (!write(sink)) return error ? SystemErrorText(error) : QStringLiteral("out of memory");
  // A full disk may only show at the sync or the close.
  if (::fchmod(temp.fd, mode) != 0 || ::fsync(temp.fd) != 0) return SystemErrorText(errno);
  const int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0) return SystemErrorText(errno);
  // Over OUT, or over a symbolic link's target: the link itself stays.
  if (::rename(temp.path.constData(), outPath.constData()) != 0) return SystemErrorText(errno);
  temp.renamed = true;
  return {};
}

QString SystemErrorText(int error) {
  switch (error) {
    case ENOSPC: return QStringLiteral("no space left on the device");
    case EDQUOT: return QStringLiteral("the disk quota is used up");
    case EACCES:
    case EPERM: return QStringLiteral("permission denied");
    case EROFS: return QStringLiteral("the file system is read-only");
    case ENOENT: return QStringLiteral("no such file or folder");
    case ENOTDIR: return QStringLiteral("a part of the path is not a folder");
    case EISDIR: return QStringLiteral("it is a folder");
    case ENAMETOOLONG: return QStringLiteral("the name is too long");
    case ELOOP: return QStringLiteral("too many levels of symbolic links");
    case EFBIG: return QStringLiteral("the file would be too large");
    case EIO: return QStringLiteral("input/output error on the device");
    case ENOMEM: return QStringLiteral("out of memory");
    case EMFILE:
    case ENFILE: return QStringLiteral("too many open files");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("the file is busy");
    default: break;
  }
  // glibc says "Unknown error N" for a number it does not know.
  const char* text = std::strerror(error);
  if (!text || std::strncmp(text, "Unknown error", 13) == 0) return QStringLiteral("system error %1").arg(error);
  // Lower case to follow "cannot write OUT: ", unless the word is an acronym ("RPC ...").
  QString s = QString::fromLocal8Bit(text);
  if (s.size() > 1 && !s[1].isUpper()) s[0] = s[0].toLower();
  return s;
}

}  // namespace halvane
