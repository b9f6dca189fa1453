#include "app/app_window.h"

#include <QQmlContext>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>

#include "platform/desktop_app_services.h"
#include "platform/desktop_camera_service.h"
#include "platform/desktop_gallery_service.h"
#include "platform/desktop_share_service.h"
#include "platform/frame_clock.h"
#include "platform/log.h"
#include "platform/qsettings_preference_store.h"
#include "platform/qt_image_loader.h"
#include "platform/qt_input.h"
#include "render/material.h"
#include "render/raw_image_view.h"
#include "render/render_target.h"
#include "ui/registry.h"

// The QML modules are static plugins of this executable.
Q_IMPORT_QML_PLUGIN(HalvanePlugin)
Q_IMPORT_QML_PLUGIN(Halvane_RenderPlugin)
Q_IMPORT_QML_PLUGIN(Halvane_PlatformPlugin)

namespace halvane {

namespace {
// The area of the canvas the start-up picture is fitted into, in canvas units.
constexpr float kPreviewMaxWidth = 1000.f;
constexpr float kPreviewMaxHeight = 1400.f;
}  // namespace

AppWindow::AppWindow(QObject* parent)
    : QObject(parent),
      clock_(std::make_unique<FrameClock>()),
      input_(std::make_unique<QtInput>()),
      app_(std::make_unique<DesktopAppServices>(clock_.get(), QStringLiteral(HALVANE_VERSION))),
      preferences_(std::make_unique<QSettingsPreferenceStore>()),
      images_(std::make_unique<QtImageLoader>()),
      gallery_(std::make_unique<DesktopGalleryService>()),
      camera_(std::make_unique<DesktopCameraService>()),
      share_(std::make_unique<DesktopShareService>()),
      registry_(std::make_unique<Registry>(QStringLiteral(HALVANE_VERSION))) {
  clock_->SetInput(input_.get());
  services_ = {app_.get(),     preferences_.get(), input_.get(), images_.get(),
               gallery_.get(), camera_.get(),      share_.get(), clock_.get()};
  previous_ = InstallServices(services_);
  connect(registry_.get(), &Registry::viewAttached, this, &AppWindow::OnViewAttached);
}

AppWindow::~AppWindow() {
  clock_->Stop();
  engine_.reset();
  InstallServices(previous_);
}

bool AppWindow::Start() {
  ImageLoadResult loaded = images_->LoadResource(QStringLiteral("TestImages/test_tavrinok"));
  if (loaded.Ok()) picture_ = loaded.image;
  else qCWarning(lcUi).noquote() << "The built-in picture could not be loaded:" << loaded.error;

  if (picture_) {
    canvas_.SetSize(float(picture_->Width()), float(picture_->Height()));
    canvas_.AddLayer({canvas_.Bounds(), picture_, std::make_shared<Material>(":/shaders/passthrough.frag"), true});
    previewCamera_.FitCanvas(canvas_);
    previewCamera_.SetTarget(RenderTarget::Create(picture_->Width(), picture_->Height()));
  }

  if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
  engine_ = std::make_unique<QQmlApplicationEngine>();
  engine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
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
  clock_->AddRender([this](double) { RenderFrame(); });
  clock_->Start();
  return true;
}

void AppWindow::OnViewAttached(const QString& name, RawImageView* view) {
  if (name != QLatin1String("preview") || !picture_) return;
  preview_ = view;
  const float scale = std::min(kPreviewMaxWidth / float(picture_->Width()), kPreviewMaxHeight / float(picture_->Height()));
  view->SetSize({picture_->Width() * scale, picture_->Height() * scale});
  view->setLocalPosition({0, 0});
  view->SetTarget(previewCamera_.Target());
}

void AppWindow::RenderFrame() {
  const RenderTargetPtr& target = previewCamera_.Target();
  if (!target) return;
  const auto before = target->RenderCount();
  previewCamera_.RenderIfChanged(canvas_);
  if (preview_ && target->RenderCount() != before) preview_->Refresh();
}

}  // namespace halvane
