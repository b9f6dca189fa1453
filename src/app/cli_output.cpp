#include "app/cli_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace halvane {

namespace {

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

}  // namespace

QString RefuseOutput(const QString& in, const QString& out) {
  const QByteArray outPath = QFile::encodeName(out);
  struct stat outInfo {};
  if (::lstat(outPath.constData(), &outInfo) != 0) return {};  // nothing there yet, or the write will say why
  struct stat inInfo {}, target {};
  // stat follows a symbolic link, so a link to IN counts as IN.
  if (::stat(QFile::encodeName(in).constData(), &inInfo) == 0 && ::stat(outPath.constData(), &target) == 0 &&
      inInfo.st_dev == target.st_dev && inInfo.st_ino == target.st_ino)
    return QStringLiteral("it is the same file as IN");
  if (S_ISLNK(outInfo.st_mode)) return {};
  if (!S_ISREG(outInfo.st_mode)) return FileKind(outInfo.st_mode);
  // A file its owner made read-only stays as it is, though the folder would let it be replaced.
  if (::access(outPath.constData(), W_OK) != 0) return QStringLiteral("it is read-only");
  return {};
}

QString WriteOutputFile(const QString& out, const std::function<bool(const ByteSink&)>& write) {
  const QFileInfo info(out);
  if (info.fileName().isEmpty()) return QStringLiteral("it names a folder, not a file");
  const QByteArray outPath = QFile::encodeName(out);
  mode_t mode = NewFileMode();
  struct stat existing {};
  if (::lstat(outPath.constData(), &existing) == 0) {
    if (S_ISREG(existing.st_mode))
      mode = existing.st_mode & 07777;
    else if (!S_ISLNK(existing.st_mode))
      return FileKind(existing.st_mode);
  }

  TempFile temp;
  temp.path = QFile::encodeName(info.path()) + "/.halvane-cli-XXXXXX";
  temp.fd = ::mkostemp(temp.path.data(), O_CLOEXEC);
  if (temp.fd < 0) {
    const int error = errno;
    temp.path.clear();
    return SystemErrorText(error);
  }
  int error = 0;
  const ByteSink sink = [&](std::span<const std::uint8_t> bytes) {
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      const ssize_t n = ::write(temp.fd, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? errno : EIO;
        return false;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    return true;
  };
  if (!write(sink)) return error ? SystemErrorText(error) : QStringLiteral("out of memory");
  // A full disk may only show at the sync or the close.
  if (::fchmod(temp.fd, mode) != 0 || ::fsync(temp.fd) != 0) return SystemErrorText(errno);
  const int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0) return SystemErrorText(errno);
  // rename replaces the name itself: a symbolic link OUT becomes the new file, its target untouched.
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
