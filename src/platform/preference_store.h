#pragma once

#include <QString>

namespace halvane {

// The platform's key-value preference store. A missing key, or a value stored as another kind
// (text where an integer is asked for), reads as the given default.
class IPreferenceStore {
 public:
  virtual ~IPreferenceStore() = default;
  virtual int GetInt(const QString& key, int defaultValue = 0) const = 0;
  virtual void SetInt(const QString& key, int value) = 0;
  virtual QString GetString(const QString& key, const QString& defaultValue = {}) const = 0;
  virtual void SetString(const QString& key, const QString& value) = 0;
  virtual bool HasKey(const QString& key) const = 0;
  virtual void DeleteKey(const QString& key) = 0;
  // A caller found a stored value damaged (`reason`, for the log): the store keeps a copy of what
  // it holds now, so the caller's next write loses nothing that might still be recovered by hand.
  virtual void KeepDamagedCopy(const QString& reason) = 0;
};

}  // namespace halvane
