#include "app/app_composition.h"

#include <QObject>

#include "app/app_controller.h"
#include "render/raw_image_view.h"
#include "studios/frame_mode.h"
#include "studios/mode_table.h"
#include "studios/splash_mode.h"
#include "studios/studio_splash.h"
#include "studios/studio_frame.h"
#include "studios/studio_manual.h"
#include "studios/studio_publish.h"
#include "studios/studio_swap.h"
#include "studios/swap_mode.h"
#include "ui/image_view_provider.h"
#include "ui/registry.h"
#include "ui/settings_manager.h"
#include "ui/ui_controller.h"

namespace halvane {

namespace {
// A screen's show, show-from-back and hide, as the flow calls them on a mode's step.
template <class Screen>
class ScreenOf final : public StepScreen {
 public:
  explicit ScreenOf(Screen* screen) : screen_(screen) {}
  void Show() override { screen_->Show(); }
  void ShowFromBack() override { screen_->ShowFromBack(); }
  void ShowFromRecipe(const Recipe& recipe) override { screen_->ShowFromRecipe(recipe); }
  void Hide() override { screen_->Hide(); }
  void SetView(RawImageView* view) override { screen_->SetView(view); }

 private:
  Screen* screen_;
};

template <class Screen>
std::unique_ptr<StepScreen> ScreenFor(Screen* screen) {
  return std::make_unique<ScreenOf<Screen>>(screen);
}
}  // namespace

AppComposition::AppComposition(const Services& services, QString version) {
  links_.services = services;
  settings_ = std::make_unique<SettingsManager>(services.preferences, services.app);
  links_.settings = settings_.get();
  pictures_ = std::make_unique<ViewPictures>();
  links_.pictures = pictures_.get();
  splash_ = std::make_unique<StudioSplash>(links_);
  swap_ = std::make_unique<StudioSwap>(links_);
  frame_ = std::make_unique<StudioFrame>(links_);
  manual_ = std::make_unique<StudioManual>(links_);
  publish_ = std::make_unique<StudioPublish>(links_);
  links_.splash = splash_.get();
  links_.swap = swap_.get();
  links_.frame = frame_.get();
  links_.manual = manual_.get();
  links_.publish = publish_.get();
  ui_ = std::make_unique<UIController>(links_);
  links_.ui = ui_.get();
  // The edit modes: one line each. The id is the start screen's and the flow's, the name the
  // command line's, the view the name QML gives the step's image view.
  std::vector<ModeRow> rows;
  auto add = [this, &rows](StudioEditMode id, const char* name, std::unique_ptr<EditMode> unit,
                           std::unique_ptr<StepScreen> screen, const char* view) {
    rows.push_back({id, name, unit.get(), screen.get(), view});
    units_.push_back(std::move(unit));
    screens_.push_back(std::move(screen));
  };
  add(StudioEditMode::Splash, "splash", std::make_unique<SplashMode>(*splash_, *manual_), ScreenFor(ui_->uiStudio),
      "studio");
  add(StudioEditMode::SwapColor, "swap", std::make_unique<SwapMode>(*swap_), ScreenFor(ui_->uiStudioSwap), "swap");
  add(StudioEditMode::Frame, "frame", std::make_unique<FrameMode>(*frame_), ScreenFor(ui_->uiStudioFrame), "frame");
  modes_ = std::make_unique<ModeTable>(std::move(rows));
  links_.modes = modes_.get();
  // The studios' messages go into the screens' dialog.
  links_.messages = [ui = ui_.get()](const QString& text, std::function<void(bool)> callback) {
    ui->uiAlerts->ShowConfirmation(text, std::move(callback), false);
  };
  // Last: it caps the frame rate and listens to the back key.
  controller_ = std::make_unique<AppController>(links_);
  links_.flow = controller_.get();

  // QML's door to the screens; the image views the scene makes go to the screens that drive them.
  registry_ = std::make_unique<Registry>(std::move(version));
  registry_->SetUi(ui_.get());
  QObject::connect(registry_.get(), &Registry::viewAttached, registry_.get(),
                   [ui = ui_.get(), modes = modes_.get()](const QString& name, RawImageView* view) {
                     for (const ModeRow& mode : modes->Rows())
                       if (name == QLatin1String(mode.view)) return mode.screen->SetView(view);
                     if (name == QLatin1String("manual"))
                       ui->uiStudioManual->SetView(view);
                     else if (name == QLatin1String("publish"))
                       ui->uiStudioPublish->SetView(view);
                   });
}

AppComposition::~AppComposition() {
  registry_.reset();
  // The flow first: its routines reach the screens and studios.
  controller_.reset();
  links_.flow = nullptr;
  links_.messages = nullptr;
  links_.modes = nullptr;
  modes_.reset();
  screens_.clear();
  units_.clear();
  ui_.reset();
  links_.ui = nullptr;
  publish_.reset();
  manual_.reset();
  frame_.reset();
  swap_.reset();
  splash_.reset();
  links_.settings = nullptr;
  settings_.reset();
  links_.pictures = nullptr;
  pictures_.reset();
  links_ = {};
}

void AppComposition::Start() { controller_->Start(); }

}  // namespace halvane
