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
  QCommandLineOption mode(QStringLiteral("mode"),
                          QStringLiteral("Where to start: \"start\" (the start screen, the default), or straight "
                                         "in \"splash\", \"swap\" or \"frame\" on the built-in picture."),
                          QStringLiteral("mode"), QStringLiteral("start"));
  parser.addOption(mode);
  QCommandLineOption galleryDir(QStringLiteral("gallery-dir"),
                                QStringLiteral("Keep the gallery's albums in <dir> instead of the Pictures folder."),
                                QStringLiteral("dir"));
  parser.addOption(galleryDir);
  parser.addPositionalArgument(QStringLiteral("photo"), QStringLiteral("A photo to edit: the first mode chosen starts with it."),
                               QStringLiteral("[photo]"));
  parser.process(app);

  halvane::AppWindow window(parser.value(galleryDir));
  if (!window.Start()) return 1;
  std::unique_ptr<halvane::DemoRunner> demo;
  if (parser.isSet(demoDir)) {
    demo = std::make_unique<halvane::DemoRunner>(window, parser.value(demoDir));
    halvane::AddDemoSteps(*demo, window);
    demo->Start();
    return app.exec();
  }
  if (!parser.positionalArguments().isEmpty()) window.SetStartupPhoto(parser.positionalArguments().first());
  const QString where = parser.value(mode);
  if (where == QLatin1String("splash")) {
    window.StartEditing(halvane::StudioEditMode::TintelColor);
  } else if (where == QLatin1String("swap")) {
    window.StartEditing(halvane::StudioEditMode::SwapColor);
  } else if (where == QLatin1String("frame")) {
    window.StartEditing(halvane::StudioEditMode::Frame);
  } else if (where != QLatin1String("start")) {
    std::fprintf(stderr, "halvane: unknown --mode '%s' (start, splash, swap or frame)\n", qPrintable(where));
    return 2;
  }
  return app.exec();
}
