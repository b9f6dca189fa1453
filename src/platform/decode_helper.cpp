/*
 * Decodes HEIF data in a separate process, so that a decoder that crashes, hangs or eats memory
 * takes down the helper and not the app. DecodeHeifInHelper spawns the helper on one end of a
 * socket pair, lets Exchange send the request and read the answer under one deadline, then kills
 * and reaps the process. ServeDecodeRequest is the helper's end: it limits itself, reads the
 * request, decodes, and writes the answer. Both ends rely on the same structs, size caps and order
 * of parts, so these must change together.
 */
#include "platform/decode_helper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/exif_metadata.h"
#include "platform/jpeg_codec.h"
#include "platform/log.h"

// POSIX leaves this declaration to the program; Spawn passes the environment on to the helper.
extern char** environ;

namespace halvane {

namespace {

// The helper is this program's own, built and installed with it: the protocol needs no
// compatibility across versions, only checks that nothing the helper sends can overrun the app.
constexpr char kRequestMagic[4] = {'H', 'L', 'V', 'q'};
// Differs from the request's magic, so a request echoed back is not taken for an answer.
constexpr char kAnswerMagic[4] = {'H', 'L', 'V', 'a'};
constexpr quint32 kVersion = 1;
// The helper keeps to these caps when it writes, and the app refuses an answer that exceeds them.
constexpr quint32 kMaxErrorBytes = 4096;
constexpr quint32 kMaxLogBytes = 16384;

// Sent as raw bytes, followed by `bytes` bytes of the file. `reserved` fills the gap before the
// 64-bit field, so the 24 bytes hold no hidden padding.
struct Request {
  char magic[4];
  quint32 version;
  qint32 maxSide;
  quint32 reserved;
  quint64 bytes;
};

// Ten fields of four bytes, sent raw. After them come the error, the EXIF data, the log and the
// pixels, in that order, the pixels only on success.
struct Answer {
  char magic[4];
  qint32 failure;  // ImageLoadFailure
  qint32 fullWidth, fullHeight;
  qint32 width, height;  // of the pixels that follow, 0 x 0 on failure
  qint32 alpha;          // 1: RGBA, 0: RGBX
  quint32 errorBytes, exifBytes, logBytes;
};

// Guards the string in SetPath(), which may be touched only while this is held. Both are built on
// first use, whatever the order of static initialisation.
QMutex& PathLock() {
  static QMutex lock;
  return lock;
}
QString& SetPath() {
  static QString path;
  return path;
}

using Clock = std::chrono::steady_clock;

// Never negative, because poll() takes a negative timeout as "wait for ever". A deadline already
// passed gives 0, which makes poll() look once and return.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : int(std::min<long long>(left, std::numeric_limits<int>::max()));
}

// Waits for `events` on fd until the deadline; false on timeout or a poll error.
bool Wait(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    // The time left is worked out anew each round, so signals that interrupt poll() do not extend
    // the deadline. A hang-up also counts as ready; the send or recv that follows tells what
    // happened.
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, MillisecondsLeft(deadline));
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return false;
  }
}

// Closed means the other end is gone; TimedOut is kept apart because the caller words it
// differently.
enum class Io { Done, Closed, TimedOut, Failed };

Io SendAll(int fd, const char* p, size_t size, Clock::time_point deadline) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a helper that died into EPIPE, where SIGPIPE would by default end the
    // app. MSG_DONTWAIT leaves the waiting to Wait(), which knows the deadline.
    const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      p += n;
      size -= size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!Wait(fd, POLLOUT, deadline)) return Io::TimedOut;
      continue;
    }
    return errno == EPIPE || errno == ECONNRESET ? Io::Closed : Io::Failed;
  }
  return Io::Done;
}

// Gathers exactly `size` bytes however they arrive: 40 bytes may come as 24 and then 16. A size of
// zero is Done at once, which the empty parts of an answer rely on.
Io ReceiveAll(int fd, char* p, size_t size, Clock::time_point deadline) {
  while (size > 0) {
    const ssize_t n = ::recv(fd, p, size, MSG_DONTWAIT);
    if (n > 0) {
      p += n;
      size -= size_t(n);
      continue;
    }
    if (n == 0) return Io::Closed;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!Wait(fd, POLLIN, deadline)) return Io::TimedOut;
      continue;
    }
    return errno == ECONNRESET ? Io::Closed : Io::Failed;
  }
  return Io::Done;
}

// Blocking variants for the helper's side, which has nothing else to do.
bool WriteAllBlocking(int fd, const char* p, size_t size) {
  // send() may take only part of the data, so the rest is offered again until nothing is left.
  while (size > 0) {
    const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

// An end of stream before `size` bytes is a failure too, so a request cut short is never decoded.
bool ReadAllBlocking(int fd, char* p, size_t size) {
  while (size > 0) {
    const ssize_t n = ::recv(fd, p, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

HeifDecoded Refused(const QString& error, ImageLoadFailure failure = ImageLoadFailure::NotAPicture) {
  HeifDecoded result;
  result.failure = failure;
  result.error = error;
  return result;
}

// The child: the helper with its socket as fd 3, stdin and stdout on /dev/null, stderr too (a
// decoder's chatter has no reader), default signal dispositions and no signal blocked.
pid_t Spawn(const QString& helper, int socket, const DecodeLimits& limits, int* err) {
  // These three own the text that argv points to and must live until posix_spawn has returned.
  const QByteArray path = QFile::encodeName(helper);
  const std::string memory = std::to_string(limits.memoryBytes);
  const std::string seconds = std::to_string(limits.seconds);
  std::vector<char*> argv{const_cast<char*>(path.constData()), const_cast<char*>("--memory"),
                          const_cast<char*>(memory.c_str()),   const_cast<char*>("--seconds"),
                          const_cast<char*>(seconds.c_str()),  nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // dup2 leaves close-on-exec clear on fd 3, so the helper keeps that copy while the original
  // descriptor closes at exec.
  posix_spawn_file_actions_adddup2(&actions, socket, 3);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // A blocked or ignored signal would otherwise carry over exec into the helper.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  // Without these flags posix_spawn ignores the two signal sets.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  *err = posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return *err == 0 ? pid : -1;
}

// The child's log lines, re-told in this process's log under the platform's category.
void Relay(const QByteArray& log) {
  // The first byte of a line is its level, the rest its text: "WBad tile" becomes the warning "Bad
  // tile". The empty piece after the last newline is skipped by the length check.
  for (const QByteArray& line : log.split('\n')) {
    if (line.size() < 2) continue;
    const QByteArray text = line.mid(1);
    // The text goes through "%s", so a percent sign in it is not read as a format.
    if (line[0] == 'W')
      qCWarning(lcPlatform, "%s", text.constData());
    else
      qCInfo(lcPlatform, "%s", text.constData());
  }
}

QString Ended(int status) {
  if (WIFSIGNALED(status))
    return QStringLiteral("the decoder stopped (signal %1: %2)")
        .arg(WTERMSIG(status))
        .arg(QString::fromLocal8Bit(strsignal(WTERMSIG(status))));
  if (WIFEXITED(status))
    return QStringLiteral("the decoder stopped (exit status %1)").arg(WEXITSTATUS(status));
  return QStringLiteral("the decoder stopped");
}

// The exchange over the socket: the request out, the answer in, every size checked.
HeifDecoded Exchange(int fd, QByteArrayView data, int maxSide, Clock::time_point deadline, bool* timedOut,
                     bool* complete) {
  // Zeroed first, so `reserved` goes out as 0.
  Request request{};
  std::memcpy(request.magic, kRequestMagic, 4);
  request.version = kVersion;
  request.maxSide = maxSide;
  request.bytes = quint64(data.size());
  Io io = SendAll(fd, reinterpret_cast<const char*>(&request), sizeof request, deadline);
  if (io == Io::Done) io = SendAll(fd, data.data(), size_t(data.size()), deadline);
  if (io == Io::TimedOut) {
    *timedOut = true;
    // An empty result means that no answer came; the caller finds the reason in timedOut or in the
    // helper's exit status.
    return {};
  }
  ::shutdown(fd, SHUT_WR);
  // A helper that stopped early may still have answered (a refusal of the header): read on.

  Answer answer{};
  io = ReceiveAll(fd, reinterpret_cast<char*>(&answer), sizeof answer, deadline);
  if (io != Io::Done) {
    *timedOut = io == Io::TimedOut;
    return {};
  }
  // Leaves `complete` false; the caller recognises the case by the error text.
  const auto bad = [](const char* what) {
    return Refused(QStringLiteral("the decoder's answer is malformed (%1)").arg(QLatin1String(what)));
  };
  if (std::memcmp(answer.magic, kAnswerMagic, 4) != 0) return bad("no answer");
  // Checked before the buffers are allocated, as the sizes come from the helper.
  if (answer.errorBytes > kMaxErrorBytes || answer.exifBytes > quint32(kMaxExifBytes) ||
      answer.logBytes > kMaxLogBytes)
    return bad("sizes");
  // Makes the cast to ImageLoadFailure below valid. A value added to the enum outside None to
  // OutOfMemory would be refused here.
  if (answer.failure < int(ImageLoadFailure::None) || answer.failure > int(ImageLoadFailure::OutOfMemory))
    return bad("failure");
  const bool ok = answer.failure == int(ImageLoadFailure::None);
  if (ok) {
    // In 64 bits, so the products cannot wrap: 65536 x 65536 would be 0 in 32 bits and pass the
    // pixel limit.
    const qint64 w = answer.width, h = answer.height, fw = answer.fullWidth, fh = answer.fullHeight;
    // With maxSide 2000 and a full size of 8000 x 6000, an answer of 2000 x 1500 passes and one
    // 2001 wide does not.
    if (w <= 0 || h <= 0 || fw <= 0 || fh <= 0 || w * h > kMaxPhotoPixels || fw * fh > kMaxPhotoPixels ||
        w > fw || h > fh || (maxSide > 0 && std::max(w, h) > maxSide))
      return bad("size");
  } else if (answer.width != 0 || answer.height != 0) {
    return bad("pixels with a failure");
  }

  QByteArray error(qsizetype(answer.errorBytes), Qt::Uninitialized);
  QByteArray exif(qsizetype(answer.exifBytes), Qt::Uninitialized);
  QByteArray log(qsizetype(answer.logBytes), Qt::Uninitialized);
  // The order in which ServeDecodeRequest writes them.
  for (QByteArray* part : {&error, &exif, &log}) {
    io = ReceiveAll(fd, part->data(), size_t(part->size()), deadline);
    if (io != Io::Done) {
      *timedOut = io == Io::TimedOut;
      return {};
    }
  }
  Relay(log);
  HeifDecoded result;
  result.fullSize = QSize(answer.fullWidth, answer.fullHeight);
  if (!ok) {
    *complete = true;
    result.failure = ImageLoadFailure(answer.failure);
    result.error = QString::fromUtf8(error);
    // A failure must carry some text to show.
    if (result.error.isEmpty()) result.error = QStringLiteral("the file is damaged");
    return result;
  }
  QImage picture(answer.width, answer.height,
                 answer.alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
  if (picture.isNull()) return Refused(QStringLiteral("out of memory"), ImageLoadFailure::OutOfMemory);
  // Four bytes a pixel: a QImage's rows are then exactly as long as the helper's.
  io = ReceiveAll(fd, reinterpret_cast<char*>(picture.bits()), size_t(picture.sizeInBytes()), deadline);
  if (io != Io::Done) {
    *timedOut = io == Io::TimedOut;
    return {};
  }
  *complete = true;
  result.picture = std::move(picture);
  result.exif = std::move(exif);
  return result;
}

// The helper's log: kept for its answer, in place of a stderr nobody reads.
QByteArray& HelperLog() {
  static QByteArray log;
  return log;
}

// A newline ends a record, so those inside a message become spaces. A line that would pass the cap
// is dropped whole, though a shorter one after it may still fit.
void CollectLog(QtMsgType type, const QMessageLogContext&, const QString& message) {
  QByteArray& log = HelperLog();
  const QByteArray line =
      (type == QtInfoMsg || type == QtDebugMsg ? "I" : "W") + message.toUtf8().replace('\n', ' ') + '\n';
  if (log.size() + line.size() <= qsizetype(kMaxLogBytes)) log += line;
}

void Limit(int resource, rlim_t value) {
  // Soft and hard limit alike, so the process cannot raise its soft limit again later.
  const rlimit limit{value, value};
  ::setrlimit(resource, &limit);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer by macro, Clang through __has_feature. ServeDecodeRequest
// reads the result to decide on the memory limit.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

}  // namespace

// A path set by SetDecodeHelperPath wins; otherwise the helper is looked for beside the running
// program, so /opt/app/bin/x gives /opt/app/bin/halvane-decode.
QString DecodeHelperPath() {
  {
    QMutexLocker lock(&PathLock());
    if (!SetPath().isEmpty()) return SetPath();
  }
  const QFileInfo self(QStringLiteral("/proc/self/exe"));
  return QFileInfo(self.symLinkTarget()).absolutePath() + QStringLiteral("/halvane-decode");
}

// An empty path brings back the search beside the program.
void SetDecodeHelperPath(const QString& path) {
  QMutexLocker lock(&PathLock());
  SetPath() = path;
}

// Blocks the calling thread until the answer is in, the helper has ended or the deadline has
// passed. The helper named in `limits` comes before the one from DecodeHelperPath().
HeifDecoded DecodeHeifInHelper(QByteArrayView data, int maxSide, const DecodeLimits& limits) {
  const QString helper = limits.helper.isEmpty() ? DecodeHelperPath() : limits.helper;
  if (!QFileInfo(helper).isExecutable())
    return Refused(QStringLiteral("the HEIF decoder %1 is missing").arg(helper));

  int pair[2];
  // Close-on-exec keeps both ends out of other programs the app starts, and the app's own end out
  // of the helper.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
    return Refused(
        QStringLiteral("the decoder could not start: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
  // dup2 onto the same number would leave close-on-exec set: never hand over fd 3 itself.
  if (pair[1] == 3) {
    // Asks for a number of 10 or more, so the copy cannot be 3 again.
    const int moved = ::fcntl(pair[1], F_DUPFD_CLOEXEC, 10);
    ::close(pair[1]);
    pair[1] = moved;
  }
  int err = 0;
  const pid_t pid = pair[1] >= 0 ? Spawn(helper, pair[1], limits, &err) : -1;
  // The app must not keep the helper's end: with a copy open here, a helper that died would not
  // show as closed and the wait would last until the deadline.
  if (pair[1] >= 0) ::close(pair[1]);
  if (pid < 0) {
    ::close(pair[0]);
    return Refused(
        QStringLiteral("the decoder could not start: %1").arg(QString::fromLocal8Bit(std::strerror(err))));
  }

  // One deadline for request and answer together, at least a second away.
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(std::max(1, limits.seconds));
  bool timedOut = false, complete = false;
  HeifDecoded result = Exchange(pair[0], data, maxSide, deadline, &timedOut, &complete);
  ::close(pair[0]);
  // Its work is over either way: the answer is in, or it is not coming.
  ::kill(pid, SIGKILL);
  int status = 0;
  // Reaps the helper so that no zombie stays behind. Until this succeeds its pid cannot pass to
  // another process, so the kill above hits the right one.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A whole answer counts however the helper ended. The timeout comes before the exit status,
  // which would then only show the SIGKILL sent above.
  if (complete) return result;
  if (timedOut) return Refused(QStringLiteral("the decoder took longer than %1 s").arg(limits.seconds));
  if (!result.error.isEmpty()) return result;  // a malformed answer
  return Refused(Ended(status));
}

// Returns 2 when the request cannot be read or does not fit the protocol, 3 when the answer cannot
// be written, and 0 once it is sent, even if it reports a failed decode.
int ServeDecodeRequest(int fd, int argc, char** argv) {
  qint64 memory = 0;
  long long seconds = 0;
  // Arguments are read as pairs of name and value. A limit that is not given stays 0 and is not
  // set.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--memory") == 0) memory = std::atoll(argv[i + 1]);
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atoll(argv[i + 1]);
  }
  // The limits first, before a byte of the file is read. Under the address sanitizer the memory
  // limit would stop the helper at start: its shadow memory alone is terabytes of address space.
  // Nothing of the parent's but the socket: a descriptor it left open by mistake stays out of reach.
  ::close_range(unsigned(fd) + 1, ~0U, 0);
  Limit(RLIMIT_CORE, 0);
  // No file may grow; the answer travels over a socket, which this limit does not touch.
  Limit(RLIMIT_FSIZE, 0);
  // With 10 seconds this allows 40 of CPU time, which four busy threads use up in 10.
  if (seconds > 0) Limit(RLIMIT_CPU, rlim_t(seconds) * 4);  // CPU time of all its threads
  if (memory > 0 && !kSanitized) Limit(RLIMIT_DATA, rlim_t(memory));
  qInstallMessageHandler(CollectLog);

  Request request{};
  if (!ReadAllBlocking(fd, reinterpret_cast<char*>(&request), sizeof request)) return 2;
  // The size is bounded before it is cast to the signed qsizetype.
  if (std::memcmp(request.magic, kRequestMagic, 4) != 0 || request.version != kVersion ||
      request.bytes > quint64(std::numeric_limits<qsizetype>::max() / 2))
    return 2;
  QByteArray data;
  data.resize(qsizetype(request.bytes));
  if (!ReadAllBlocking(fd, data.data(), size_t(data.size()))) return 2;

  const HeifDecoded decoded = DecodeHeif(data, request.maxSide);
  // Frees the file's bytes, which are of no use once it is decoded.
  data = {};
  Answer answer{};
  std::memcpy(answer.magic, kAnswerMagic, 4);
  // No picture and no reason becomes Damaged, because Exchange refuses a success of size 0 x 0.
  answer.failure =
      int(decoded.picture.isNull() && decoded.failure == ImageLoadFailure::None ? ImageLoadFailure::Damaged
                                                                                : decoded.failure);
  answer.fullWidth = decoded.fullSize.width();
  answer.fullHeight = decoded.fullSize.height();
  QByteArray error = decoded.error.toUtf8().left(kMaxErrorBytes);
  // EXIF data over the cap is left out whole, as a cut block would be broken; the error text can
  // simply be shortened.
  QByteArray exif = decoded.exif.size() <= kMaxExifBytes ? decoded.exif : QByteArray();
  if (!decoded.picture.isNull()) {
    answer.failure = int(ImageLoadFailure::None);
    answer.width = decoded.picture.width();
    answer.height = decoded.picture.height();
    answer.alpha = decoded.picture.format() == QImage::Format_RGBA8888 ? 1 : 0;
  }
  // A copy, so the size announced and the bytes sent agree even if another message is logged
  // meanwhile.
  const QByteArray log = HelperLog();
  answer.errorBytes = quint32(error.size());
  answer.exifBytes = quint32(exif.size());
  answer.logBytes = quint32(log.size());
  if (!WriteAllBlocking(fd, reinterpret_cast<const char*>(&answer), sizeof answer) ||
      !WriteAllBlocking(fd, error.constData(), size_t(error.size())) ||
      !WriteAllBlocking(fd, exif.constData(), size_t(exif.size())) ||
      !WriteAllBlocking(fd, log.constData(), size_t(log.size())))
    return 3;
  if (!decoded.picture.isNull()) {
    const QImage& p = decoded.picture;
    // The app expects rows without padding: a width of 100 is 400 bytes. If the picture has longer
    // rows, they are sent one by one without their tails.
    const size_t row = size_t(p.width()) * 4;
    if (size_t(p.bytesPerLine()) == row) {
      if (!WriteAllBlocking(fd, reinterpret_cast<const char*>(p.constBits()), row * size_t(p.height())))
        return 3;
    } else {
      for (int y = 0; y < p.height(); ++y)
        if (!WriteAllBlocking(fd, reinterpret_cast<const char*>(p.constScanLine(y)), row)) return 3;
    }
  }
  return 0;
}

}  // namespace halvane
