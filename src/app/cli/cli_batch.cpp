/*
 * Applies one recipe to many photos in parallel, within a memory budget. The calling thread first
 * settles every output name and refusal, then starts workers that take photos in order and hand
 * results back through a queue. That same thread drains the queue and does the printing, so lines
 * from different photos do not mix. Refused photos pass through the queue too, so each photo is
 * reported once and the count can reach the total.
 */
#include "app/cli/cli_batch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "app/cli/cli.h"
#include "app/cli_output.h"
#include "core/cpu_count.h"
#include "platform/native_path.h"

namespace halvane {

namespace {

// A photo whose header gives no size is counted as a 12-megapixel one.
constexpr qint64 kUnknownPixels = 12'000'000;

// Without a key the whole file is one number; with one, the second field of the first line
// starting with it is taken as kB, so "MemAvailable: 1000 kB" gives 1024000. A missing file or a
// word such as cgroup's "max" gives -1.
qint64 ReadNumber(const char* path, const char* key) {
  QFile f(QString::fromLatin1(path));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray text = f.read(64 * 1024);
  if (!key) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : -1;
  }
  for (const QByteArray& line : text.split('\n')) {
    if (!line.startsWith(key)) continue;
    const QList<QByteArray> parts = line.simplified().split(' ');
    bool ok = false;
    const qint64 kb = parts.value(1).toLongLong(&ok);
    return ok ? kb * 1024 : -1;
  }
  return -1;
}

struct Job {
  QString in;
  QString out;
  bool jpeg = false;
  // Estimated bytes held while rendering, counted against the budget.
  qint64 cost = 0;
  QString refused;  // set before any work: not rendered
};

// Points into the job list, which therefore must not be resized once workers run. An empty error
// means success only if the job was not refused.
struct Done {
  const Job* job;
  QString error;
};

// Rounds to the nearest second: 59.6 gives "1:00", 3725 gives "1:02:05".
QString Duration(double seconds) {
  const qint64 s = qint64(seconds + 0.5);
  return s >= 3600 ? QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'))
                   : QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// A path as a line of output: as a failure's line says it, control characters escaped, so a
// name cannot break the one line a photo or drive the terminal.
QString Shown(const QString& path) {
  QString line;
  for (const QChar c : PathForMessage(path)) {
    if (c.category() == QChar::Other_Control)
      line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    else
      line += c;
  }
  return line;
}

// Compares device and inode, so links and other spellings of a path match. False when either file
// does not exist, as with a new output.
bool SameFileAs(const QString& a, const QString& b) {
  struct stat sa {}, sb {};
  return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

qint64 CliMemoryBudget() {
  qint64 room = ReadNumber("/proc/meminfo", "MemAvailable:");
  const qint64 limit = ReadNumber("/sys/fs/cgroup/memory.max", nullptr);
  const qint64 used = ReadNumber("/sys/fs/cgroup/memory.current", nullptr);
  // The tighter limit wins: with 8 GiB available and a cgroup limit of 4 GiB, 1 GiB of it used,
  // room is 3 GiB and the budget 1.5 GiB.
  if (limit > 0 && used >= 0 && (room < 0 || limit - used < room)) room = std::max<qint64>(0, limit - used);
  if (room <= 0) room = 4LL << 30;  // not known: as a small machine
  return room / 2;
}

int RunApplyMany(const CliRequest& r, const CliApplyOne& applyOne, bool terminal, QTextStream& out,
                 QTextStream& err) {
  const QFileInfo dir(r.outDir);
  if (!dir.isDir())
    return CliFail(err, kCliIoError, QStringLiteral("will not write into %1: it is not a folder").arg(r.outDir));

  // Names first, for all: a refusal costs no work, and an output never lands on any IN.
  std::vector<Job> jobs(static_cast<std::size_t>(r.inPaths.size()));
  QSet<QString> taken;
  for (qsizetype i = 0; i < r.inPaths.size(); ++i) {
    Job& j = jobs[static_cast<std::size_t>(i)];
    j.in = r.inPaths[i];
    j.jpeg = r.format.isEmpty() ? IsJpegPath(j.in) : r.format == u"jpeg";
    // Drops only the last suffix, so "a.b.png" keeps "a.b". Photos from different folders can meet
    // here: x/sea.png and y/sea.png both want sea.png, and the second is refused.
    j.out = QDir(r.outDir).filePath(QFileInfo(j.in).completeBaseName() + (j.jpeg ? u".jpg"_qs : u".png"_qs));
    const QString key = QFileInfo(j.out).absoluteFilePath();
    for (const QString& other : r.inPaths)
      if (QFileInfo(other).absoluteFilePath() == key || SameFileAs(other, j.out))
        j.refused = QStringLiteral("will not write %1: it is an IN").arg(j.out);
    if (j.refused.isEmpty() && (QFileInfo(r.recipePath).absoluteFilePath() == key || SameFileAs(r.recipePath, j.out)))
      j.refused = QStringLiteral("will not write %1: it is RECIPE").arg(j.out);
    if (j.refused.isEmpty() && taken.contains(key))
      j.refused = QStringLiteral("will not write %1: an earlier IN has the same name").arg(j.out);
    if (j.refused.isEmpty())
      if (const QString why = RefuseOutput(j.in, j.out); !why.isEmpty())
        j.refused = QStringLiteral("will not write %1: %2").arg(j.out, why);
    // Entered for refused photos as well, so a later one of the same name is refused too.
    taken.insert(key);
    // Takes the size from the header where the format allows, without decoding the photo.
    const QSize size = QImageReader(j.in).size();
    j.cost = (size.isValid() ? qint64(size.width()) * size.height() : kUnknownPixels) * kCliBytesPerPixel;
  }

  // No more threads than photos: 8 jobs asked for 3 photos gives 3.
  const int threads = std::clamp(r.jobs > 0 ? r.jobs : UsableCpuCount(), 1, int(std::max<std::size_t>(1, jobs.size())));
  const qint64 budget = CliMemoryBudget();

  // Guards the four variables below; the job list itself is only read from here on.
  std::mutex m;
  std::condition_variable changed;
  std::size_t next = 0;
  qint64 inFlight = 0;
  int running = 0;
  std::deque<Done> done;

  // Each worker takes the next photo once it fits beside those in flight; one always may, alone.
  const auto work = [&] {
    std::unique_lock lock(m);
    for (;;) {
      while (next < jobs.size() && !jobs[next].refused.isEmpty()) done.push_back({&jobs[next++], {}});
      changed.notify_all();
      if (next >= jobs.size()) return;
      // A photo too big for the room left holds back those after it, keeping the order. With a
      // budget of 2 GB and 1.5 GB in flight, one of 0.8 GB waits; with nothing running even one of
      // 3 GB starts, so the queue cannot stall.
      if (running > 0 && inFlight + jobs[next].cost > budget) {
        changed.wait(lock);
        continue;
      }
      const Job& j = jobs[next++];
      inFlight += j.cost;
      ++running;
      lock.unlock();
      QString error;
      // An exception leaving a thread's function would end the whole process; caught here, a lack
      // of memory fails just this photo.
      try {
        error = applyOne(j.in, j.out, j.jpeg);
      } catch (const std::bad_alloc&) {
        error = QStringLiteral("cannot apply to %1: not enough memory").arg(j.in);
      }
      lock.lock();
      inFlight -= j.cost;
      --running;
      done.push_back({&j, error});
      changed.notify_all();
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(threads));
  for (int i = 0; i < threads; ++i) pool.emplace_back(work);

  QElapsedTimer clock;
  clock.start();
  std::size_t reported = 0, failed = 0, rendered = 0;
  const std::size_t total = jobs.size();
  const auto progress = [&] {
    const double seconds = clock.elapsed() / 1000.0;
    // Refused and failed photos are left out, as they would distort the rate. With 30 of 120
    // rendered in 15 seconds it is 2 a second, leaving 0:45.
    const double rate = seconds > 0 && rendered > 0 ? rendered / seconds : 0;
    out << "\r\033[K" << reported << '/' << total << " photos";
    if (rate > 0) out << QStringLiteral(", %1 a second, %2 left").arg(rate, 0, 'f', 1).arg(Duration((total - reported) / rate));
    out << Qt::flush;
  };
  if (terminal) progress();
  {
    std::unique_lock lock(m);
    while (reported < total) {
      changed.wait(lock, [&] { return !done.empty(); });
      while (!done.empty()) {
        const Done d = done.front();
        done.pop_front();
        // Printing happens unlocked, so a slow terminal does not hold up the workers.
        lock.unlock();
        ++reported;
        const QString error = !d.job->refused.isEmpty() ? d.job->refused : d.error;
        if (!error.isEmpty()) {
          ++failed;
          // Clears the progress line first, so the error does not land in the middle of it.
          if (terminal) out << "\r\033[K" << Qt::flush;
          CliFail(err, kCliIoError, error);
        } else {
          ++rendered;
          if (!terminal) out << Shown(d.job->in) << " -> " << Shown(d.job->out) << Qt::endl;
        }
        if (terminal) progress();
        lock.lock();
      }
    }
  }
  // The workers use this function's locals by reference, so they must end before it returns.
  for (std::thread& t : pool) t.join();
  if (terminal)
    out << "\r\033[K" << QStringLiteral("%1 of %2 photos done in %3").arg(rendered).arg(total).arg(Duration(clock.elapsed() / 1000.0))
        << Qt::endl;
  return failed == 0 ? kCliOk : kCliIoError;
}

}  // namespace halvane
