#include "platform/qsettings_preference_store.h"

#include <limits>

#include "platform/log.h"

namespace halvane {

namespace {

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

QSettingsPreferenceStore::QSettingsPreferenceStore(const QString& filePath)
    : settings_(filePath.isEmpty() ? std::make_unique<QSettings>()
                                   : std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {
  if (settings_->status() != QSettings::NoError)
    qCWarning(lcPlatform, "Preferences in %s could not be read; starting from defaults",
              qUtf8Printable(settings_->fileName()));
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

void QSettingsPreferenceStore::Sync() {
  settings_->sync();
  if (settings_->status() != QSettings::NoError)
    qCWarning(lcPlatform, "Preferences could not be written to %s", qUtf8Printable(settings_->fileName()));
}

}  // namespace halvane
