// Halvane on a desktop: a phone-sized window; `--demo-dir DIR` saves screenshots of the screens.
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <cstdio>

#include "app/app_translation.h"
#include "app/app_window.h"
#include "app/demo_runner.h"
#include "platform/first_frame_probe.h"
#include "platform/memory_policy.h"

int main(int argc, char** argv) {
  const bool platformChosen = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
  if (!platformChosen && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, "halvane: no display here; run 'make demo' to get screenshots of the app in build/demo/\n");
    return 2;
  }
  halvane::ReturnLargeBuffersToTheSystem();
  // Before the application: the GPU layer shares its textures with Qt Quick's OpenGL contexts.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  QQuickWindow::setSceneGraphBackend("rhi");

  QGuiApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Halvane"));
  QCoreApplication::setApplicationName(QStringLiteral("Halvane"));
  QCoreApplication::setApplicationVersion(QStringLiteral(HALVANE_VERSION));
  // Ties the window to its desktop entry (Wayland's app id), so the shell shows its icon and name.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.halvane.halvane"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Halvane photo editor"));
  parser.addHelpOption();
  parser.addVersionOption();
  QCommandLineOption demoDir(QStringLiteral("demo-dir"), QStringLiteral("Save screenshots of the screens into <dir>, then quit."),
                             QStringLiteral("dir"));
  parser.addOption(demoDir);
  QCommandLineOption mode(QStringLiteral("mode"),
                          QStringLiteral("Where to start: \"start\" (the start screen, the default), or straight "
                                         "in \"splash\", \"swap\", \"frame\" or \"manual\" (the splash "
                                         "mode's manual step), on the photo given or the built-in picture."),
                          QStringLiteral("mode"), QStringLiteral("start"));
  parser.addOption(mode);
  QCommandLineOption galleryDir(QStringLiteral("gallery-dir"),
                                QStringLiteral("Keep the gallery's albums in <dir> instead of the Pictures folder."),
                                QStringLiteral("dir"));
  parser.addOption(galleryDir);
  QCommandLineOption lang(
      QStringLiteral("lang"),
      QStringLiteral("The language of the app's texts, such as \"de\" (German) or \"en\" "
                     "(American English); the system's language when not given. A language "
                     "without a translation is English."),
      QStringLiteral("language"));
  parser.addOption(lang);
  parser.addPositionalArgument(QStringLiteral("photo"),
                               QStringLiteral("A photo to edit: in the --mode given, or on the start screen with "
                                              "the first mode chosen."),
                               QStringLiteral("[photo]"));
  parser.process(app);

  const QString where = parser.value(mode);
  const QStringList modes{QStringLiteral("start"), QStringLiteral("splash"), QStringLiteral("swap"),
                          QStringLiteral("frame"), QStringLiteral("manual")};
  if (!modes.contains(where)) {
    std::fprintf(stderr, "halvane: unknown --mode '%s' (start, splash, swap, frame or manual)\n", qPrintable(where));
    return 2;
  }
  if (parser.positionalArguments().size() > 1) {
    std::fprintf(stderr, "halvane: one photo at a time\n");
    return 2;
  }
  const QString photo = parser.positionalArguments().value(0);
  // Before the window: the screens read their texts once, when they are made.
  halvane::AppTranslation::Install(parser.value(lang));

  halvane::AppWindow window(parser.value(galleryDir));
  if (!window.Start()) return 1;
  // The start-up benchmark's probe: says when the first frame was on screen, and quits.
  if (qEnvironmentVariableIsSet("HALVANE_QUIT_AFTER_FIRST_FRAME")) halvane::QuitAfterFirstFrame(window.Window());
  std::unique_ptr<halvane::DemoRunner> demo;
  if (parser.isSet(demoDir)) {
    demo = std::make_unique<halvane::DemoRunner>(window, parser.value(demoDir));
    halvane::AddDemoSteps(*demo, window);
    demo->Start();
    return app.exec();
  }
  // A photo that cannot be read leaves the intake's message, and the start screen to pick another.
  if (where == QLatin1String("start")) {
    if (!photo.isEmpty()) window.SetStartupPhoto(photo);
  } else if (where == QLatin1String("manual")) {
    window.StartManualEditing(photo);
  } else {
    const auto editMode = where == QLatin1String("splash") ? halvane::StudioEditMode::TintelColor
                          : where == QLatin1String("swap") ? halvane::StudioEditMode::SwapColor
                                                           : halvane::StudioEditMode::Frame;
    window.StartEditing(editMode, photo);
  }
  return app.exec();
}
