#pragma once

#include <optional>

#include "ui/scene_object.h"
#include "ui/settings_manager.h"
#include "ui/widgets/button.h"
#include "ui/widgets/input_field.h"
#include "ui/widgets/label.h"
#include "ui/widgets/toggle.h"
#include "ui/screen_links.h"

namespace halvane {

// The start screen's settings section: how far above the finger, in screen pixels, the manual
// brush paints (negative: below), a whole number from -100 to 100, stored at every change; and
// "Keep location", whether a saved picture keeps the photo's GPS position (off unless turned on); and
// the save size, "Save at full size" (the default) or "Save at 1920 pixels".
class UIStudioStart_Settings : public halvane::SceneObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  Q_PROPERTY(halvane::InputField* verticalOffsetInputField MEMBER verticalOffsetInputField CONSTANT)
  Q_PROPERTY(halvane::Button* verticalOffsetPlus MEMBER verticalOffsetPlus CONSTANT)
  Q_PROPERTY(halvane::Button* verticalOffsetMinus MEMBER verticalOffsetMinus CONSTANT)
  Q_PROPERTY(halvane::Label* infoText MEMBER infoText CONSTANT)
  Q_PROPERTY(halvane::Button* infoButton MEMBER infoButton CONSTANT)
  /// "Keep location": on when saves keep the photo's GPS entries. Filled from the store at InitValues;
  /// every flip is stored at once.
  Q_PROPERTY(halvane::Toggle* keepLocationToggle MEMBER keepLocationToggle CONSTANT)
  /// The save size: on for "Save at 1920 pixels", off (the default) for "Save at full size". Filled
  /// from the store at InitValues; every change is stored at once.
  Q_PROPERTY(halvane::Toggle* saveAt1920Toggle MEMBER saveAt1920Toggle CONSTANT)
  // "Clean edges": on (the default) for soft, cleaned splash and swap masks; read when a photo starts.
  Q_PROPERTY(halvane::Toggle* cleanEdgesToggle MEMBER cleanEdgesToggle CONSTANT)
  // "Keep originals to edit again": on (the default) while saves keep the photo each edit started from.
  Q_PROPERTY(halvane::Toggle* keepOriginalsToggle MEMBER keepOriginalsToggle CONSTANT)
  // The space the kept originals take, measured each time the section shows.
  Q_PROPERTY(halvane::Label* originalsSpace MEMBER originalsSpace CONSTANT)
  // "Remove originals": after a question, every kept original goes; the edits stay in the gallery.
  Q_PROPERTY(halvane::Button* removeOriginalsButton MEMBER removeOriginalsButton CONSTANT)
  const ScreenLinks& links_;
 public:
  static constexpr int kMinOffset = SettingsManager::kMinBrushVerticalOffset;
  static constexpr int kMaxOffset = SettingsManager::kMaxBrushVerticalOffset;

  explicit UIStudioStart_Settings(const ScreenLinks& links, QObject* parent = nullptr);

  void Init();
  void Show() {
    ShowOriginalsSpace();
    SetActive(true);
  }
  void Hide() { SetActive(false); }
  void InitValues();
  void InitButtons();
  void OnInfoButton();
  void OnVerticalOffsetPlus() { Step(+1); }
  void OnVerticalOffsetMinus() { Step(-1); }
  void OnVerticalOffsetInputValueChange(const QString& newVal);
  // Asks, then removes every kept original: the edits then reopen from their saved pictures.
  void OnRemoveOriginals();
  void ShowOriginalsSpace();

  // A decimal whole number with an optional sign and surrounding white space, in 32 bits.
  static std::optional<int> Parse(const QString& text);
  // What the field keeps of typed text: ASCII digits and one leading minus.
  static QString DigitsOnly(const QString& text);

  InputField* const verticalOffsetInputField;
  Button* const verticalOffsetPlus;
  Button* const verticalOffsetMinus;
  Label* const infoText;
  Button* const infoButton;
  Toggle* const keepLocationToggle;
  Toggle* const saveAt1920Toggle;
  Toggle* const cleanEdgesToggle;
  Toggle* const keepOriginalsToggle;
  Label* const originalsSpace;
  Button* const removeOriginalsButton;

 private:
  void Step(int by);
};

}  // namespace halvane
