#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "core/recipe.h"

namespace halvane {

// The photos edits started from, kept in a folder of the app's own so an edit can be reopened
// after the photo was moved or deleted. Each is the photo's bytes as brought in (EXIF and ICC
// profile kept), named by the SHA-256 of those bytes: edits of the same photo share one file.
// Files are written under a temporary name and renamed into place, so a name always holds a
// whole photo. Safe to call from any thread.
class OriginalsStore {
 public:
  // `folder` is made on the first Keep. What a killed write left behind there is removed.
  explicit OriginalsStore(QString folder);

  // The app's own folder for them (the per-user application data folder).
  static QString DefaultFolder();
  // The content name of `bytes`: 64 lower-case hex digits.
  static QString NameFor(QByteArrayView bytes);
  // Whether `name` has that form; anything else (a path, "..") names no original.
  static bool IsName(const QString& name);

  const QString& Folder() const { return folder_; }
  // Keeps `bytes` and returns its name; empty, with `error` set and a log line, when it could not
  // be written (a full disk). A photo kept already is not written again, only marked as in use.
  QString Keep(const QByteArray& bytes, QString* error = nullptr);
  // The kept file of `name`; empty when there is none or `name` is not a content name.
  QString PathOf(const QString& name) const;
  bool Has(const QString& name) const { return !PathOf(name).isEmpty(); }
  // Whether the kept file of `name` still holds the bytes it is named after (read whole: not for
  // the UI thread). False for a damaged or missing one.
  bool IsWhole(const QString& name) const;
  // The bytes on disk of every kept original.
  qint64 SpaceUsed() const;
  // Removes every kept original; returns how many went.
  int RemoveAll();
  // Removes the originals not in `referenced` that were last kept before `keptBefore` (one kept
  // meanwhile belongs to a save under way); returns how many went.
  int RemoveUnreferenced(const QSet<QString>& referenced, const QDateTime& keptBefore);

 private:
  QString folder_;
};

// The names of the originals that the JPEG files at `paths` refer to in their recipes. nullopt
// when one of them could not be read at all: what it refers to is then unknown.
std::optional<QSet<QString>> OriginalsReferencedBy(const std::vector<QString>& paths);

// The recipe a saved JPEG at `path` carries, read from its head; nullopt without a line when it
// has none (a photo of the camera's), and with the reader's line when it cannot be read back.
std::optional<Recipe> RecipeOfJpegFile(const QString& path, bool* readable = nullptr);

// A JPEG file's bytes up to the start of its image data: its markers, EXIF and XMP. Empty, with
// `ok` false, when the file cannot be opened or read.
QByteArray ReadJpegHead(const QString& path, bool* ok = nullptr);

}  // namespace halvane
