#pragma once

#include <QHash>
#include <QList>
#include <QVariant>

#include "platform/preference_store.h"

namespace halvane {

// In-memory preferences, read by the same rules as the real store. SetRaw stores any value,
// of any kind, to test how callers take a value of the wrong kind.
class FakePreferenceStore : public IPreferenceStore {
 public:
  int GetInt(const QString& key, int defaultValue = 0) const override;
  void SetInt(const QString& key, int value) override { values_.insert(key, value); }
  QString GetString(const QString& key, const QString& defaultValue = {}) const override;
  void SetString(const QString& key, const QString& value) override { values_.insert(key, value); }
  bool HasKey(const QString& key) const override { return values_.contains(key); }
  void DeleteKey(const QString& key) override { values_.remove(key); }
  void KeepDamagedCopy(const QString&) override { damagedCopies_.push_back(values_); }
  // What the store held at each KeepDamagedCopy, oldest first.
  const QList<QHash<QString, QVariant>>& DamagedCopies() const { return damagedCopies_; }

  void SetRaw(const QString& key, const QVariant& value) { values_.insert(key, value); }
  // The stored value itself; invalid when the key is missing.
  QVariant Raw(const QString& key) const { return values_.value(key); }
  QStringList Keys() const { return values_.keys(); }
  void Clear() { values_.clear(); }

 private:
  QHash<QString, QVariant> values_;
  QList<QHash<QString, QVariant>> damagedCopies_;
};

}  // namespace halvane
