// Halvane on a desktop: a phone-sized window.
#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

#include "app/app_startup.h"
#include "app/app_translation.h"
#include "app/app_window.h"
#include "platform/first_frame_probe.h"
#include "platform/native_path.h"
#include "studios/mode_table.h"

int main(int argc, char** argv) {
  const bool platformChosen = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
  if (!platformChosen && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, "halvane: no display here; run 'make demo' to get screenshots of the app in build/demo/\n");
    return 2;
  }
  halvane::PrepareProcess();
  QGuiApplication app(argc, argv);
  halvane::NameApplication();

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Halvane photo editor"));
  parser.addHelpOption();
  parser.addVersionOption();
  QCommandLineOption mode(QStringLiteral("mode"),
                          QStringLiteral("Where to start: \"start\" (the start screen, the default), or straight "
                                         "in \"splash\", \"swap\", \"frame\" or \"manual\" (the splash "
                                         "mode's manual step), on the photo given or the built-in picture."),
                          QStringLiteral("mode"), QStringLiteral("start"));
  parser.addOption(mode);
  const halvane::CommonOptions common;
  common.AddTo(parser);
  parser.addPositionalArgument(QStringLiteral("photo"),
                               QStringLiteral("A photo to edit: in the --mode given, or on the start screen with "
                                              "the first mode chosen."),
                               QStringLiteral("[photo]"));
  // A photo's name as the system gave it: arguments() turns bytes that are not UTF-8 into U+FFFD.
  QStringList args;
  for (int i = 0; i < argc; ++i) args << halvane::PathFromNative(argv[i]);
  parser.process(args);

  const QString where = parser.value(mode);
  if (parser.positionalArguments().size() > 1) {
    std::fprintf(stderr, "halvane: one photo at a time\n");
    return 2;
  }
  const QString photo = parser.positionalArguments().value(0);
  // Before the window: the screens read their texts once, when they are made.
  halvane::AppTranslation::Install(parser.value(common.lang));

  halvane::AppWindow window(parser.value(common.galleryDir));
  // "start" and "manual" are places; the rest are the edit modes' own names.
  const halvane::ModeRow* editMode = window.Modes().Find(where);
  if (!editMode && where != QLatin1String("start") && where != QLatin1String("manual")) {
    std::fprintf(stderr, "halvane: unknown --mode '%s' (start, splash, swap, frame or manual)\n", qPrintable(where));
    return 2;
  }
  if (!window.Start()) return 1;
  // The start-up benchmark's probe: says when the first frame was on screen, and quits.
  if (qEnvironmentVariableIsSet("HALVANE_QUIT_AFTER_FIRST_FRAME")) halvane::QuitAfterFirstFrame(window.Window());
  // A photo that cannot be read leaves the intake's message, and the start screen to pick another.
  if (where == QLatin1String("start")) {
    if (!photo.isEmpty()) window.SetStartupPhoto(photo);
  } else if (where == QLatin1String("manual")) {
    window.StartManualEditing(photo);
  } else {
    window.StartEditing(editMode->id, photo);
  }
  return app.exec();
}
