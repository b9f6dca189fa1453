/*
 * Looks the key up and leaves conversion to the shared Read functions; a missing key reaches them
 * as an invalid QVariant, along with the default.
 */
#include "platform/fakes/fake_preference_store.h"

#include "platform/qsettings_preference_store.h"

namespace halvane {

int FakePreferenceStore::GetInt(const QString& key, int defaultValue) const {
  return ReadIntPreference(values_.value(key), defaultValue);
}

QString FakePreferenceStore::GetString(const QString& key, const QString& defaultValue) const {
  return ReadStringPreference(values_.value(key), defaultValue);
}

}  // namespace halvane
