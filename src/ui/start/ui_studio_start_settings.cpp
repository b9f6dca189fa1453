/*
 * Ties the settings section's widgets to the stored settings, with no separate save step: each
 * input is filled from the store, then gets a handler that writes changes back. The brush offset
 * has one way into the store: typed text and the plus and minus buttons both end in the field's
 * text, whose change handler filters, clamps and stores it. The originals' size is not tracked
 * live but measured when the section shows and after a removal. Init comes first, since it fills
 * the widgets and attaches the handlers.
 */
#include "ui/start/ui_studio_start_settings.h"

#include <QLocale>
#include <algorithm>

#include "platform/originals_store.h"
#include "platform/services.h"
#include "ui/settings_manager.h"
#include "ui/ui_controller.h"

namespace halvane {

namespace {
constexpr auto kOffset = SettingsManager::SettingType::BrushVerticalOffset;
constexpr auto kKeepLocation = SettingsManager::SettingType::KeepLocation;
constexpr auto kCleanEdges = SettingsManager::SettingType::CleanEdges;
constexpr auto kSaveAt1920 = SettingsManager::SettingType::SaveAt1920;
constexpr auto kKeepOriginals = SettingsManager::SettingType::KeepOriginals;
}

// Keeps a reference to `links`, not a copy, so that object must outlive the section. No setting is
// read and no handler attached until Init.
UIStudioStart_Settings::UIStudioStart_Settings(const ScreenLinks& links, QObject* parent)
    : SceneObject(parent, false, links.services.clock), links_(links),
      verticalOffsetInputField(new InputField(this)),
      verticalOffsetPlus(new Button(this)),
      verticalOffsetMinus(new Button(this)),
      infoText(
          new Label(this, tr("<b>Brush offset</b>: how far above your finger, in screen pixels, the manual "
                             "brush paints, so your finger does not hide it. Use a negative number to paint "
                             "below it, 0 to paint right under it. From -100 to 100; it applies from your "
                             "next stroke."
                             "<br><br><b>Keep location</b>: when on, a saved picture keeps the place where "
                             "the photo was taken, if the photo has it. Off, it is left out, so a picture "
                             "you share does not tell where you were."
                             "<br><br><b>Clean edges</b>: when on, the color you keep or swap has soft "
                             "edges that follow the photo, without gray pinholes or stray specks of "
                             "color. Off, each pixel is either in color or gray, exactly as the filters "
                             "match it."
                             "<br><br><b>Save at full size</b> keeps every pixel of the photo; "
                             "<b>Save at 1920 pixels</b> makes smaller files, at most 1920 pixels on "
                             "the longer side."
                             "<br><br><b>Keep originals to edit again</b>: when on, Halvane keeps the photo "
                             "each edit started from, so <b>Edit again</b> reopens the edit with everything "
                             "in it still editable, even after the photo was moved or deleted. "
                             "<b>Remove originals</b> frees that space: your edits stay, and then reopen "
                             "from the saved picture."))),
      infoButton(new Button(this)),
      keepLocationToggle(new Toggle(this)),
      saveAt1920Toggle(new Toggle(this)),
      cleanEdgesToggle(new Toggle(this)),
      keepOriginalsToggle(new Toggle(this)),
      originalsSpace(new Label(this)),
      removeOriginalsButton(new Button(this)) {}

// Meant to run once: InitValues and InitButtons add handlers on each run, and nothing here removes
// them.
void UIStudioStart_Settings::Init() {
  InitValues();
  InitButtons();
  Hide();
}

void UIStudioStart_Settings::InitValues() {
  // Written before the change handler is attached, so this first write stores nothing.
  verticalOffsetInputField->setText(QString::number(links_.settings->GetSetting(kOffset)));
  // Runs for text set by code as well as typed text; Step relies on this to get its new number
  // stored.
  verticalOffsetInputField->onValueChanged().Add([this](const QString& t) { OnVerticalOffsetInputValueChange(t); });
  // Each toggle follows the same order as the field: state first, handler second, so filling it
  // does not write the setting back.
  keepLocationToggle->setIsOn(links_.settings->GetSetting(kKeepLocation) != 0);
  keepLocationToggle->onValueChanged().Add(
      [this](bool on) { links_.settings->SetSetting(kKeepLocation, on ? 1 : 0); });
  saveAt1920Toggle->setIsOn(links_.settings->GetSetting(kSaveAt1920) != 0);
  saveAt1920Toggle->onValueChanged().Add(
      [this](bool on) { links_.settings->SetSetting(kSaveAt1920, on ? 1 : 0); });
  // Read with true as the fallback because this setting, like the originals one below, is on until
  // the user turns it off.
  cleanEdgesToggle->setIsOn(links_.settings->IsOn(kCleanEdges, true));
  cleanEdgesToggle->onValueChanged().Add(
      [this](bool on) { links_.settings->SetSetting(kCleanEdges, on ? 1 : 0); });
  keepOriginalsToggle->setIsOn(links_.settings->IsOn(kKeepOriginals, true));
  keepOriginalsToggle->onValueChanged().Add(
      [this](bool on) { links_.settings->SetSetting(kKeepOriginals, on ? 1 : 0); });
}

// A missing store counts as 0 bytes, so it gives the same text and the same disabled button as an
// empty one. In an English locale 1536 bytes read as "1.50 KiB".
void UIStudioStart_Settings::ShowOriginalsSpace() {
  const OriginalsStore* originals = links_.services.originals;
  const qint64 used = originals ? originals->SpaceUsed() : 0;
  originalsSpace->SetText(used > 0 ? tr("Originals take %1").arg(QLocale().formattedDataSize(used))
                                   : tr("No originals are kept"));
  removeOriginalsButton->SetInteractable(used > 0);
}

void UIStudioStart_Settings::OnRemoveOriginals() {
  OriginalsStore* originals = links_.services.originals;
  // Without the alerts there is no way to ask, so nothing is removed.
  if (!originals || !links_.ui) return;
  links_.ui->uiAlerts->ShowConfirmation(
      tr("Remove the originals? Your edits stay in the gallery, and then reopen from the saved picture."),
      [this, originals](bool yes) {
        if (!yes) return;
        originals->RemoveAll();
        // The label and button still show the size from before the removal, so both are measured
        // again.
        ShowOriginalsSpace();
      },
      true);
}

void UIStudioStart_Settings::InitButtons() {
  infoButton->onClick().Add([this] { OnInfoButton(); });
  verticalOffsetPlus->onClick().Add([this] { OnVerticalOffsetPlus(); });
  verticalOffsetMinus->onClick().Add([this] { OnVerticalOffsetMinus(); });
  removeOriginalsButton->onClick().Add([this] { OnRemoveOriginals(); });
}

void UIStudioStart_Settings::OnInfoButton() { links_.ui->uiInfo->Show(infoText->text()); }

// Empty, malformed or overflowing text gives nullopt, so callers choose their own fallback. The
// user's locale is tried first: in English " 1,000 " gives 1000.
std::optional<int> UIStudioStart_Settings::Parse(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const int v = QLocale().toInt(t, &ok);
  if (ok) return v;
  const int c = t.toInt(&ok);  // the C locale's form is always taken too
  return ok ? std::optional<int>(c) : std::nullopt;
}

// Drops characters one by one instead of refusing the text: "1-2a" becomes "12", and "a--5"
// becomes "-5" because nothing was kept before the first minus.
QString UIStudioStart_Settings::DigitsOnly(const QString& text) {
  QString kept;
  for (const QChar c : text) {
    // isDigit also accepts the digits of other scripts; the limit of 128 leaves only 0 to 9.
    if (c.isDigit() && c.unicode() < 128)
      kept += c;
    else if (c == u'-' && kept.isEmpty())
      kept += c;  // a minus only in front
  }
  return kept;
}

// Writes back into the field that reported the change. This settles because a result put through
// again gives itself: "1a50" becomes "100", and "100" stays "100".
void UIStudioStart_Settings::OnVerticalOffsetInputValueChange(const QString& newVal) {
  const QString digits = DigitsOnly(newVal);
  if (digits.isEmpty() || digits == u"-") {
    // Nothing or a lone minus: the user is still typing; the stored value stays.
    verticalOffsetInputField->setText(digits);
    return;
  }
  // Too many digits for a number is far out of range on its side.
  const int parsed = Parse(digits).value_or(digits.startsWith(u'-') ? kMinOffset : kMaxOffset);
  // "250" parses and is clamped to 100, while "-99999999999" does not fit an int and arrives here
  // already as -100.
  const int value = std::clamp(parsed, kMinOffset, kMaxOffset);
  links_.settings->SetSetting(kOffset, value);
  // The field shows what is stored: out of range shows clamped, "007" shows 7.
  verticalOffsetInputField->setText(QString::number(value));
}

// Only changes the text; the field's handler stores it. With the field empty or holding a lone
// minus, it counts from the stored value: 20 stored and a plus press gives 21. At 100 a plus stays
// at 100.
void UIStudioStart_Settings::Step(int by) {
  const int current = Parse(verticalOffsetInputField->text()).value_or(links_.settings->GetSetting(kOffset));
  verticalOffsetInputField->setText(QString::number(std::clamp(current + by, kMinOffset, kMaxOffset)));
}

}  // namespace halvane
