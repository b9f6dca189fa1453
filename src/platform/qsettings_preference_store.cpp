#include "platform/qsettings_preference_store.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <limits>

#include "platform/log.h"
#include "platform/native_path.h"

namespace halvane {

namespace {

// The store writes a handful of short keys; a file past this is not one it wrote.
constexpr qint64 kMaxSettingsFileBytes = 64 * 1024;

bool IsPlainInteger(const QString& text) {
  const qsizetype start = text.startsWith(u'-') ? 1 : 0;
  if (text.size() == start) return false;
  for (qsizetype i = start; i < text.size(); ++i)
    if (text[i] < u'0' || text[i] > u'9') return false;
  return true;
}

bool IsIntegerKind(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return true;
    default:
      return false;
  }
}

std::unique_ptr<QSettings> Open(const QString& filePath) {
  return filePath.isEmpty() ? std::make_unique<QSettings>()
                            : std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

// What only outside damage leaves in a settings file: the store itself writes plain text and
// integers, which read back as text (or, within one process, as integers). Empty when sound.
QString Damage(const QSettings& settings) {
  const QStringList keys = settings.allKeys();  // reads the file: the status is known only after
  if (settings.status() == QSettings::FormatError) return QStringLiteral("it is not a settings file");
  for (const QString& key : keys) {
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::QString || IsIntegerKind(value)) continue;
    QString kind;
    switch (value.typeId()) {
      case QMetaType::QStringList:
        kind = QStringLiteral("a list");
        break;
      case QMetaType::QByteArray:
        kind = QStringLiteral("a byte array");
        break;
      case QMetaType::UnknownType:
        kind = QStringLiteral("an unreadable value");
        break;
      default:
        kind = QStringLiteral("a value of kind %1").arg(QString::fromLatin1(value.typeName()));
    }
    return QStringLiteral("\"%1\" holds %2").arg(key, kind);
  }
  return {};
}

// The first free name beside `file` ("prefs.ini.damaged", then "prefs.ini.damaged-2", ...), so an
// earlier copy is never overwritten.
QString FreeDamagedName(const QString& file) {
  const QString base = file + QStringLiteral(".damaged");
  QString name = base;
  for (int n = 2; QFileInfo::exists(name); ++n) name = base + QStringLiteral("-%1").arg(n);
  return name;
}

// Where QSettings() keeps an application's settings on this system, told without opening it.
QString DefaultSettingsPath() {
  const QString organisation = QCoreApplication::organizationName().isEmpty()
                                   ? QStringLiteral("Unknown Organization")
                                   : QCoreApplication::organizationName();
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + organisation + u'/' +
         QCoreApplication::applicationName() + QStringLiteral(".conf");
}

// What a look at the file itself shows before it is read: not a regular file, or larger than any
// settings file the store writes. Empty when it is neither, or not there.
QString FileDamage(const QString& path) {
  struct stat info {};
  if (::stat(NativePath(path).constData(), &info) != 0) return {};
  if (!S_ISREG(info.st_mode)) return QStringLiteral("it is not a regular file");
  if (info.st_size > kMaxSettingsFileBytes)
    return QStringLiteral("it is %1 bytes, more than any settings file Halvane writes").arg(info.st_size);
  return {};
}

}  // namespace

int ReadIntPreference(const QVariant& stored, int defaultValue) {
  if (stored.typeId() == QMetaType::QString) {
    const QString text = stored.toString();
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && IsPlainInteger(text) ? value : defaultValue;
  }
  if (!IsIntegerKind(stored)) return defaultValue;
  if (stored.typeId() == QMetaType::ULongLong)
    return stored.toULongLong() <= std::numeric_limits<int>::max() ? stored.toInt() : defaultValue;
  const qlonglong value = stored.toLongLong();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(value);
}

QString ReadStringPreference(const QVariant& stored, const QString& defaultValue) {
  if (stored.typeId() == QMetaType::QString || IsIntegerKind(stored)) return stored.toString();
  return defaultValue;
}

QSettingsPreferenceStore::QSettingsPreferenceStore(const QString& filePath) {
  // QSettings reads its file as it is made: a FIFO would stop it there, and a huge file cost the
  // start-up its time and memory. Such a file is looked at before it is opened.
  const QString path = filePath.isEmpty() ? DefaultSettingsPath() : filePath;
  QString damage = FileDamage(path);
  QString file = path;
  if (damage.isEmpty()) {
    settings_ = Open(filePath);
    if (settings_->status() == QSettings::AccessError) {
      qCWarning(lcPlatform, "Preferences in %s could not be read; starting from defaults",
                qUtf8Printable(settings_->fileName()));
      return;
    }
    damage = Damage(*settings_);
    if (damage.isEmpty()) return;
    file = settings_->fileName();
    settings_.reset();
  }
  // A damaged file is moved aside whole, never rewritten: what is in it may still be recovered by
  // hand, and the next write starts a sound file from the defaults.
  const QString kept = FreeDamagedName(file);
  if (::rename(NativePath(file).constData(), NativePath(kept).constData()) == 0) {
    qCWarning(lcPlatform, "Preferences in %s are damaged (%s); kept as %s, starting from defaults",
              qUtf8Printable(file), qUtf8Printable(damage), qUtf8Printable(kept));
    settings_ = Open(filePath);
    return;
  }
  // It cannot be moved aside, so it must not be written either: this run keeps its settings in
  // a file of its own that goes when the run ends.
  qCWarning(lcPlatform, "Preferences in %s are damaged (%s) and could not be kept aside; starting from "
            "defaults, not saved this run", qUtf8Printable(file), qUtf8Printable(damage));
  scratch_ = std::make_unique<QTemporaryDir>();
  settings_ = Open(scratch_->filePath(QStringLiteral("preferences.ini")));
}

QSettingsPreferenceStore::~QSettingsPreferenceStore() = default;

int QSettingsPreferenceStore::GetInt(const QString& key, int defaultValue) const {
  return ReadIntPreference(settings_->value(key), defaultValue);
}

void QSettingsPreferenceStore::SetInt(const QString& key, int value) {
  settings_->setValue(key, value);
  Sync();
}

QString QSettingsPreferenceStore::GetString(const QString& key, const QString& defaultValue) const {
  return ReadStringPreference(settings_->value(key), defaultValue);
}

void QSettingsPreferenceStore::SetString(const QString& key, const QString& value) {
  settings_->setValue(key, value);
  Sync();
}

bool QSettingsPreferenceStore::HasKey(const QString& key) const { return settings_->contains(key); }

void QSettingsPreferenceStore::DeleteKey(const QString& key) {
  settings_->remove(key);
  Sync();
}

void QSettingsPreferenceStore::KeepDamagedCopy(const QString& reason) {
  if (scratch_) return;  // this run's settings are not the user's file
  const QString file = settings_->fileName();
  const QString kept = FreeDamagedName(file);
  if (QFile::copy(file, kept))
    qCWarning(lcPlatform, "Preferences in %s hold a damaged value (%s); a copy is kept as %s", qUtf8Printable(file),
              qUtf8Printable(reason), qUtf8Printable(kept));
  else
    qCWarning(lcPlatform, "Preferences in %s hold a damaged value (%s); no copy could be kept", qUtf8Printable(file),
              qUtf8Printable(reason));
}

void QSettingsPreferenceStore::Sync() {
  settings_->sync();
  if (settings_->status() == QSettings::AccessError)
    qCWarning(lcPlatform, "Preferences could not be written to %s", qUtf8Printable(settings_->fileName()));
}

}  // namespace halvane
