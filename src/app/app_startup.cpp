/*
 * Sets process-wide state in two steps around the making of the QGuiApplication, and builds the
 * command-line options shared by the programs that take them. The first step fixes choices Qt
 * reads while it starts up, so its calls have no full effect if they come later.
 */
#include "app/app_startup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QThreadPool>

#include "core/cpu_count.h"
#include "platform/memory_policy.h"
#include "render/render_context.h"

namespace halvane {

void PrepareProcess() {
  ReturnLargeBuffersToTheSystem();
  // Qt counts the affinity mask but not a cgroup's quota.
  QThreadPool::globalInstance()->setMaxThreadCount(UsableCpuCount());
  // Qt reads this attribute when the application object is made, so it has to be set before that.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  RenderContext::ChooseApi();
  // Has to come before the first Quick window sets up its scene graph; the shared textures are
  // OpenGL ones, which another graphics API could not draw directly.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  QQuickWindow::setSceneGraphBackend("rhi");
}

void NameApplication() {
  // A QSettings made without arguments derives its storage place from these two names, so changing
  // either leaves saved preferences behind.
  QCoreApplication::setOrganizationName(QStringLiteral("Halvane"));
  QCoreApplication::setApplicationName(QStringLiteral("Halvane"));
  QCoreApplication::setApplicationVersion(QStringLiteral(HALVANE_VERSION));
  // Ties the window to its desktop entry (Wayland's app id), so the shell shows its icon and name.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.halvane.halvane"));
}

CommonOptions::CommonOptions()
    : galleryDir(QStringLiteral("gallery-dir"),
                 QStringLiteral("Keep the gallery's albums in <dir> instead of the Pictures folder."),
                 QStringLiteral("dir")),
      lang(QStringLiteral("lang"),
           QStringLiteral("The language of the app's texts, such as \"de\" (German) or \"en\" "
                          "(American English); the system's language when not given. A language "
                          "without a translation is English."),
           QStringLiteral("language")) {}

void CommonOptions::AddTo(QCommandLineParser& parser) const {
  parser.addOption(galleryDir);
  parser.addOption(lang);
}

}  // namespace halvane
