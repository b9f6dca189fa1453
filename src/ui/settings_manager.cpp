#include "ui/settings_manager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/app_services.h"
#include "platform/log.h"
#include "platform/preference_store.h"

namespace halvane {

namespace {

using SettingType = SettingsManager::SettingType;

constexpr SettingType kAllTypes[] = {SettingType::BrushVerticalOffset, SettingType::KeepLocation,
                                     SettingType::SaveAt1920,
                                     SettingType::CleanEdges, SettingType::KeepOriginals};

void LogNotInitialized() { qCWarning(lcSettings, "SettingsManager: Current settings dictionary not initialized!"); }

// Reads the stored text into a table; on failure returns nothing and sets `reason`.
std::optional<SettingsManager::SettingsTable> Parse(const QString& text, QString& reason) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) {
    reason = QStringLiteral("not JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset);
    return std::nullopt;
  }
  if (!doc.isObject()) {
    reason = QStringLiteral("not a JSON object");
    return std::nullopt;
  }
  const QJsonObject obj = doc.object();
  SettingsManager::SettingsTable table;
  for (SettingType type : kAllTypes) {
    const QString name = SettingsManager::SettingName(type);
    const auto it = obj.constFind(name);
    if (it == obj.constEnd()) continue;
    const QJsonValue value = it.value();
    // Any number with a whole value is taken (1e2 as 100); the range is that of the table.
    const double d = value.toDouble();
    if (!value.isDouble() || !std::isfinite(d) || std::trunc(d) != d) {
      reason = QStringLiteral("%1 is not an integer").arg(name);
      return std::nullopt;
    }
    if (d < std::numeric_limits<std::int32_t>::min() || d > std::numeric_limits<std::int32_t>::max()) {
      reason = QStringLiteral("%1 is out of range").arg(name);
      return std::nullopt;
    }
    std::int32_t stored = static_cast<std::int32_t>(d);
    if (type == SettingType::BrushVerticalOffset) {
      const std::int32_t clamped = std::clamp(stored, std::int32_t{SettingsManager::kMinBrushVerticalOffset},
                                              std::int32_t{SettingsManager::kMaxBrushVerticalOffset});
      if (clamped != stored)
        qCWarning(lcSettings, "SettingsManager: stored %s %d is out of range; using %d", qUtf8Printable(name),
                  stored, clamped);
      stored = clamped;
    }
    table[type] = stored;
  }
  return table;
}

}  // namespace

const SettingsManager::SettingsTable& SettingsManager::Defaults() {
  if (!defaultData_) {
    // Single precision, truncated: the offset the brush has always had on each screen.
    const float offset = app_ ? static_cast<float>(app_->ScreenHeight()) * 0.028f : 0.f;
    // KeepLocation has no entry until the user turns it on: absent reads as 0, off, so a shared
    // picture gives away no position unless asked to.
    // CleanEdges has no entry until the user turns it off: absent reads as on (IsOn).
    defaultData_ = SettingsTable{{SettingType::BrushVerticalOffset, static_cast<std::int32_t>(offset)}};
  }
  return *defaultData_;
}

void SettingsManager::Init() {
  const SettingsTable& defaults = Defaults();
  const QString text = store_ ? store_->GetString(kStoreKey) : QString();
  if (text.isEmpty()) {
    ResetToDefaults();
    return;
  }
  QString reason;
  if (std::optional<SettingsTable> loaded = Parse(text, reason)) {
    currentSettings_ = std::move(*loaded);
    return;
  }
  // Damaged text stays as stored until the user next changes a setting: rewriting it now would
  // write something the user did not ask for. The store keeps a copy, which that change would
  // otherwise overwrite.
  qCWarning(lcSettings, "SettingsManager: stored settings are damaged (%s); using the defaults",
            qUtf8Printable(reason));
  if (store_) store_->KeepDamagedCopy(reason);
  currentSettings_ = defaults;
}

int SettingsManager::GetSetting(SettingType type) const {
  if (!currentSettings_) {
    LogNotInitialized();
    return 0;
  }
  const auto it = currentSettings_->find(type);
  return it == currentSettings_->end() ? 0 : it->second;
}

bool SettingsManager::IsOn(SettingType type, bool absent) const {
  if (!currentSettings_) return absent;
  const auto it = currentSettings_->find(type);
  return it == currentSettings_->end() ? absent : it->second != 0;
}

void SettingsManager::SetSetting(SettingType type, int newVal) {
  if (!currentSettings_) {
    LogNotInitialized();
    return;
  }
  (*currentSettings_)[type] = newVal;
  Save();
}

void SettingsManager::ResetToDefaults() {
  currentSettings_ = Defaults();
  Save();
}

QString SettingsManager::SettingName(SettingType type) {
  switch (type) {
    case SettingType::BrushVerticalOffset:
      return QStringLiteral("BrushVerticalOffset");
    case SettingType::KeepLocation:
      return QStringLiteral("KeepLocation");
    case SettingType::SaveAt1920:
      return QStringLiteral("SaveAt1920");
    case SettingType::CleanEdges:
      return QStringLiteral("CleanEdges");
    case SettingType::KeepOriginals:
      return QStringLiteral("KeepOriginals");
  }
  return {};
}

void SettingsManager::Save() {
  QJsonObject obj;
  for (const auto& [type, value] : *currentSettings_) {
    const QString name = SettingName(type);
    if (!name.isEmpty()) obj.insert(name, value);
  }
  if (store_) store_->SetString(kStoreKey, QString::fromUtf8(QJsonDocument(obj).toJson(QJsonDocument::Compact)));
}

}  // namespace halvane
