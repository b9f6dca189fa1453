/*
 * Keeps photo bytes in a folder under their SHA-256 and clears out those no saved JPEG refers to.
 * Keep writes to a temporary file, syncs it and renames it to the content name; lookups and
 * removals accept just names of that form, which leaves temporaries alone. The other half walks a
 * JPEG's markers up to its image data, reads the recipe there and collects the original names that
 * RemoveUnreferenced must spare. The folder itself is the shared state, with file modification
 * times marking recent use.
 */
#include "platform/originals_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

#include "platform/log.h"
#include "platform/native_path.h"
#include "platform/recipe_json.h"
#include "platform/recipe_xmp.h"
#include "platform/temp_files.h"

namespace halvane {

namespace {

constexpr char kTempPrefix[] = ".halvane-original-";
constexpr char kTempSuffix[] = ".tmp";

QString ErrnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Writes all of `bytes` to a new file at `path` and puts it on disk; errno on failure.
int WriteNewFile(const QByteArray& path, const QByteArray& bytes) {
  // O_EXCL makes the open fail if the name is taken, so another writer's temporary is never
  // overwritten.
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  int err = 0;
  // write may take fewer bytes than asked, or be interrupted by a signal before taking any, so the
  // loop goes on from where it stopped.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, std::size_t(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    p += n;
    left -= n;
  }
  // The data must be on disk before the caller renames the file, or a crash could leave the final
  // name on incomplete contents.
  if (!err && ::fsync(fd) != 0) err = errno;
  // close can report a late write error; it counts unless an earlier error is already held.
  if (::close(fd) != 0 && !err) err = errno;
  return err;
}

// Calls each for the regular files directly in the folder whose names are content names, passing
// over links, temporaries and strangers, so neither the space count nor a removal touches them.
template <class Each>
void ForEachOriginal(const QString& folder, Each each) {
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    if (OriginalsStore::IsName(info.fileName())) each(info);
  }
}

}  // namespace

OriginalsStore::OriginalsStore(QString folder) : folder_(std::move(folder)) {
  if (!folder_.isEmpty()) RemoveDeadTemporaries(NativePath(folder_), kTempPrefix, kTempSuffix);
}

QString OriginalsStore::DefaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/originals");
}

QString OriginalsStore::NameFor(QByteArrayView bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool OriginalsStore::IsName(const QString& name) {
  if (name.size() != 64) return false;
  for (QChar c : name)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  return true;
}

QString OriginalsStore::Keep(const QByteArray& bytes, QString* error) {
  auto fail = [&](const QString& why) {
    qCWarning(lcPlatform).noquote() << "Originals: the photo could not be kept:" << why;
    if (error) *error = why;
    return QString();
  };
  if (folder_.isEmpty() || bytes.isEmpty()) return fail(QStringLiteral("there is nothing to keep"));
  const QString name = NameFor(bytes);
  const QString finalPath = folder_ + u'/' + name;
  const QByteArray target = NativePath(finalPath);
  struct stat st {};
  // A file of another size under this name does not count as kept; it is written anew and replaced
  // by the rename below.
  if (::stat(target.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == bytes.size()) {
    // Shared with an earlier edit: newly in use, so a removal of unreferenced ones running now spares it.
    ::utimensat(AT_FDCWD, target.constData(), nullptr, 0);
    return name;
  }
  if (!QDir().mkpath(folder_)) return fail(QStringLiteral("the folder %1 could not be made").arg(folder_));
  // The temporary sits in the same folder, so the rename stays within one file system and replaces
  // the target in one step.
  const QByteArray temp = TemporaryName(NativePath(folder_), kTempPrefix, QRandomGenerator::global()->generate64(),
                                        kTempSuffix);
  if (const int err = WriteNewFile(temp, bytes)) {
    ::unlink(temp.constData());
    return fail(ErrnoText(err));
  }
  // The same name holds the same bytes, so replacing one written meanwhile loses nothing.
  if (::rename(temp.constData(), target.constData()) != 0) {
    // Saved before unlink, which may change errno.
    const int err = errno;
    ::unlink(temp.constData());
    return fail(ErrnoText(err));
  }
  return name;
}

QString OriginalsStore::PathOf(const QString& name) const {
  // Names can come from a recipe inside a file, so the form is checked before one joins the path:
  // "../x" gives an empty path.
  if (folder_.isEmpty() || !IsName(name)) return {};
  const QString path = folder_ + u'/' + name;
  const QFileInfo info(path);
  return info.isFile() && !info.isSymLink() ? path : QString();
}

bool OriginalsStore::IsWhole(const QString& name) const {
  const QString path = PathOf(name);
  if (path.isEmpty()) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return false;
  if (QString::fromLatin1(hash.result().toHex()) == name) return true;
  qCWarning(lcPlatform).noquote() << "Originals:" << name << "is damaged";
  return false;
}

qint64 OriginalsStore::SpaceUsed() const {
  qint64 total = 0;
  if (folder_.isEmpty()) return 0;
  ForEachOriginal(folder_, [&](const QFileInfo& info) { total += info.size(); });
  return total;
}

// With nothing referenced and a limit a year ahead, the age test spares no file dated before then.
int OriginalsStore::RemoveAll() { return RemoveUnreferenced({}, QDateTime::currentDateTimeUtc().addYears(1)); }

int OriginalsStore::RemoveUnreferenced(const QSet<QString>& referenced, const QDateTime& keptBefore) {
  if (folder_.isEmpty()) return 0;
  int removed = 0;
  ForEachOriginal(folder_, [&](const QFileInfo& info) {
    // A file stamped exactly at keptBefore is spared too. Keep refreshes the time of a photo it
    // already has, so reuse counts as well as a first write.
    if (referenced.contains(info.fileName()) || info.lastModified() >= keptBefore) return;
    if (QFile::remove(info.filePath())) ++removed;
  });
  if (removed) qCInfo(lcPlatform, "Originals: %d removed", removed);
  return removed;
}

// Copies the marker segments as they stand in the file, from the start-of-image marker on. ok
// turns true once the file opens, so a file that is not a JPEG gives an empty head with ok true,
// while one that cannot be opened leaves it false.
QByteArray ReadJpegHead(const QString& path, bool* ok) {
  if (ok) *ok = false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  if (ok) *ok = true;
  QByteArray head = file.read(2);
  if (head.size() != 2 || uchar(head[0]) != 0xFF || uchar(head[1]) != 0xD8) return {};
  // Past any recipe: a head this long is not read further.
  const qsizetype limit = kMaxRecipeBytes + 1024 * 1024;
  // Tested between segments, so the head can pass the limit by one segment, at most 65537 bytes.
  while (head.size() < limit) {
    const QByteArray marker = file.read(2);
    if (marker.size() != 2 || uchar(marker[0]) != 0xFF) break;
    head += marker;
    const uchar m = uchar(marker[1]);
    if (m == 0xDA || m == 0xD9) break;  // the image data begins
    // For FF FF E1 the first read takes FF FF; one FF is dropped and the file steps back a byte,
    // so the next read is FF E1 and the head still matches the file.
    if (m == 0xFF) {  // a fill byte: the next is the marker
      head.chop(1);
      file.seek(file.pos() - 1);
      continue;
    }
    // These markers stand alone, with no length after them.
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;
    const QByteArray length = file.read(2);
    if (length.size() != 2) break;
    head += length;
    // The big-endian length counts its own two bytes: 00 10 means 16, so 14 bytes of payload
    // follow, and a value below 2 is impossible.
    const int n = (uchar(length[0]) << 8) | uchar(length[1]);
    if (n < 2) break;
    const QByteArray payload = file.read(n - 2);
    head += payload;
    if (payload.size() != n - 2) break;
  }
  return head;
}

std::optional<Recipe> RecipeOfJpegFile(const QString& path, bool* readable) {
  const QByteArray head = ReadJpegHead(path, readable);
  // Our namespace is in the packet, or in the first extended chunk: without it there is no recipe.
  if (head.isEmpty() || !head.contains(kRecipeXmpNamespace)) return std::nullopt;
  return ReadJpegRecipe(head);
}

// One unreadable file voids the whole answer, because a partial set would make the originals that
// file needs look unreferenced. Files without a recipe, or whose recipe names no original, add
// nothing.
std::optional<QSet<QString>> OriginalsReferencedBy(const std::vector<QString>& paths) {
  QSet<QString> names;
  for (const QString& path : paths) {
    bool ok = false;
    const std::optional<Recipe> recipe = RecipeOfJpegFile(path, &ok);
    if (!ok) {
      qCWarning(lcPlatform).noquote() << "Originals: could not read" << path << "- none removed";
      return std::nullopt;
    }
    if (recipe && !recipe->original.empty()) names.insert(QString::fromStdString(recipe->original));
  }
  return names;
}

}  // namespace halvane
