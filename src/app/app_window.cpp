#include "app/app_window.h"

#include <QtQml/qqmlextensionplugin.h>

#include <QQuickStyle>
#include <QThreadPool>

#include "app/app_composition.h"
#include "app/app_controller.h"
#include "platform/desktop_app_services.h"
#include "platform/originals_store.h"
#include "platform/desktop_camera_service.h"
#include "platform/desktop_gallery_service.h"
#include "platform/desktop_share_service.h"
#include "platform/frame_clock.h"
#include "platform/log.h"
#include "platform/qsettings_preference_store.h"
#include "platform/qt_image_loader.h"
#include "platform/qt_input.h"
#include "render/render_context.h"
#include "ui/image_view_provider.h"
#include "ui/ui_controller.h"

// The QML modules are static plugins of this executable.
Q_IMPORT_QML_PLUGIN(HalvanePlugin)
Q_IMPORT_QML_PLUGIN(Halvane_RenderPlugin)
Q_IMPORT_QML_PLUGIN(Halvane_PlatformPlugin)

namespace halvane {

AppWindow::AppWindow(QString galleryFolder, QObject* parent)
    : QObject(parent),
      clock_(std::make_unique<FrameClock>()),
      input_(std::make_unique<QtInput>()),
      app_(std::make_unique<DesktopAppServices>(clock_.get(), QStringLiteral(HALVANE_VERSION))),
      preferences_(std::make_unique<QSettingsPreferenceStore>()),
      images_(std::make_unique<QtImageLoader>()),
      // A gallery of its own (a test's, the demo's) keeps its originals beside it, hidden.
      originals_(std::make_unique<OriginalsStore>(galleryFolder.isEmpty() ? OriginalsStore::DefaultFolder()
                                                                          : galleryFolder + QStringLiteral("/.originals"))),
      gallery_(std::make_unique<DesktopGalleryService>(std::move(galleryFolder))),
      camera_(std::make_unique<DesktopCameraService>()),
      share_(std::make_unique<DesktopShareService>()) {
  root_ = std::make_unique<AppComposition>(
      Services{app_.get(), preferences_.get(), input_.get(), images_.get(), gallery_.get(), camera_.get(),
               share_.get(), clock_.get(), originals_.get()},
      QStringLiteral(HALVANE_VERSION));
  // The desktop's own pickers, capture view and share sheet are screens of the app.
  UIController* ui = &root_->Ui();
  share_->SetPanel([ui](const QString& path) { ui->sharePanel->Open(path); });
  gallery_->SetPicker([ui](std::function<void(const QString&)> done) { ui->photoPicker->Open(std::move(done)); });
  camera_->SetCapture([ui](std::function<void(const QString&)> done) { ui->cameraCapture->Open(std::move(done)); });
}

AppController& AppWindow::Controller() { return root_->Controller(); }
UIController& AppWindow::Ui() { return root_->Ui(); }
const ModeTable& AppWindow::Modes() const { return root_->Modes(); }

AppWindow::~AppWindow() {
  // A decode on the pool reads through the gallery service, which goes below: let it end first.
  QThreadPool::globalInstance()->waitForDone();
  starter_.reset();
  clock_->Stop();
  engine_.reset();
  root_.reset();
}

bool AppWindow::Start() {
  if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
  // The flow starts before the scene is made, so the scene is made with only the start screen
  // showing: a screen or panel made on first use is not built at start-up because it was showing
  // for an instant before the flow hid it.
  root_->Start();
  engine_ = std::make_unique<QQmlApplicationEngine>();
  engine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
  engine_->addImageProvider(QStringLiteral("views"), new ImageViewProvider(&root_->Pictures()));
  engine_->load(QUrl(QStringLiteral("qrc:/qt/qml/Halvane/Main.qml")));
  const auto roots = engine_->rootObjects();
  window_ = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
  if (!window_) {
    qCWarning(lcUi) << "The scene could not be loaded";
    return false;
  }
  input_->Attach(window_);
  app_->SetWindow(window_);
  connect(clock_.get(), &FrameClock::redrawRequested, window_, &QQuickWindow::update);
  // The render layer's GL context is not needed for the start screen: it is made once the first
  // frame is on screen, so neither the start-up nor the first photo's load waits for it; so is
  // what the start screen builds in the background (Qt's controls and the panels that use them).
  connect(window_, &QQuickWindow::frameSwapped, this, [this] {
    disconnect(window_, &QQuickWindow::frameSwapped, this, nullptr);
    Ui().uiStudioStart->SetDrawn();
    RenderContext::Get();
  }, Qt::QueuedConnection);
  clock_->Start();
  return true;
}

bool AppWindow::StartEditing(StudioEditMode mode, const QString& photo) {
  Controller().ChangeEditMode(mode);
  if (!photo.isEmpty()) return Ui().uiStudioStart->startSection->OnPhotoPath(photo);
  Controller().Next();
  return true;
}

bool AppWindow::StartManualEditing(const QString& photo) {
  if (!StartEditing(StudioEditMode::Splash, photo)) return false;
  if (!starter_) starter_ = std::make_unique<RoutineOwner>(clock_.get());
  starter_->StartRoutine(OnToManualRoutine(), "OnToManualRoutine");
  return true;
}

Routine AppWindow::OnToManualRoutine() {
  while (Controller().GetAppState() != AppState::Studio || Ui().loading->IsActive()) {
    // The photo could not be read: the intake said so and the start screen stays.
    if (Controller().GetAppState() == AppState::Start && !Ui().loading->IsActive()) co_return;
    co_await NextFrame{};
  }
  Controller().Next();
}

void AppWindow::SetStartupPhoto(const QString& path) {
  Ui().uiStudioStart->startSection->SetStartupPhoto(path);
}

}  // namespace halvane
