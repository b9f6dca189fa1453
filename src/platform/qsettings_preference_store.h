#pragma once

#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

#include "platform/preference_store.h"

namespace halvane {

// Preferences in a QSettings file. On a desktop that file is INI text, which keeps no kinds:
// an integer read back after a restart is text. So an integer is recognised by its text:
// GetInt takes a value only when it is an integer, or text that is one written plainly
// (optional '-', digits, within int range); "abc", "12x", " 12", "1.5" and "1e3" read as the default.
// GetString returns text, and an integer as its decimal text; lists, floats and other kinds read as
// the default. Every write is synced at once, so a crash loses nothing already set.
// A file that only outside damage explains (not a settings file at all, or a value that is a list,
// a byte array or another kind the store never writes) is renamed beside itself with a ".damaged"
// suffix, never overwritten, and the store starts empty, so the callers' defaults apply. So is a
// settings file that is not a regular file (a FIFO would stop the start-up), or larger than any
// the store writes, before it is read.
class QSettingsPreferenceStore : public IPreferenceStore {
 public:
  // An empty path means the user's config folder, named by the application's organisation and name.
  explicit QSettingsPreferenceStore(const QString& filePath = {});
  ~QSettingsPreferenceStore() override;

  int GetInt(const QString& key, int defaultValue = 0) const override;
  void SetInt(const QString& key, int value) override;
  QString GetString(const QString& key, const QString& defaultValue = {}) const override;
  void SetString(const QString& key, const QString& value) override;
  bool HasKey(const QString& key) const override;
  void DeleteKey(const QString& key) override;
  // Copies the file as it is now beside itself (".damaged", or the next free "-N" name).
  void KeepDamagedCopy(const QString& reason) override;

  QString FilePath() const { return settings_->fileName(); }

 private:
  void Sync();

  std::unique_ptr<QTemporaryDir> scratch_;  // where this run's settings go when a damaged file could not be moved
  std::unique_ptr<QSettings> settings_;
};

// The reading rules above, shared with the test double so the two cannot drift apart.
int ReadIntPreference(const QVariant& stored, int defaultValue);
QString ReadStringPreference(const QVariant& stored, const QString& defaultValue);

}  // namespace halvane
