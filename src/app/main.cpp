// Halvane on a desktop: a phone-sized window; `--demo-dir DIR` saves screenshots of the screens.
#include <QCommandLineParser>
#include <cstdio>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "app/app_window.h"
#include "app/demo_runner.h"

int main(int argc, char** argv) {
  const bool platformChosen = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
  if (!platformChosen && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, "halvane: no display here; run 'make demo' to get screenshots of the app in build/demo/\n");
    return 2;
  }
  // Before the application: the GPU layer shares its textures with Qt Quick's OpenGL contexts.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  QQuickWindow::setSceneGraphBackend("rhi");

  QGuiApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Halvane"));
  QCoreApplication::setApplicationName(QStringLiteral("Halvane"));
  QCoreApplication::setApplicationVersion(QStringLiteral(HALVANE_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Halvane photo editor"));
  parser.addHelpOption();
  parser.addVersionOption();
  QCommandLineOption demoDir(QStringLiteral("demo-dir"), QStringLiteral("Save screenshots of the screens into <dir>, then quit."),
                             QStringLiteral("dir"));
  parser.addOption(demoDir);
  parser.process(app);

  halvane::AppWindow window;
  if (!window.Start()) return 1;
  std::unique_ptr<halvane::DemoRunner> demo;
  if (parser.isSet(demoDir)) {
    demo = std::make_unique<halvane::DemoRunner>(window, parser.value(demoDir));
    demo->AddStep({QStringLiteral("start"), nullptr, 0.5});
    // A landscape window: the portrait canvas letterboxed.
    demo->AddStep({QStringLiteral("letterboxed"), [&window] { window.Window()->resize(960, 540); }, 0.5});
    demo->Start();
  }
  return app.exec();
}
