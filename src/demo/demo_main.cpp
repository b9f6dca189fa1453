// Walks the app through its screens and saves a screenshot of each: the app a user starts, built
// the same way, driven by the demo's steps. Not shipped.
#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

#include "app/app_startup.h"
#include "app/app_translation.h"
#include "app/app_window.h"
#include "demo/demo_runner.h"
#include "platform/decode_helper.h"

int main(int argc, char** argv) {
  halvane::PrepareProcess();
  QGuiApplication app(argc, argv);
  halvane::SetDecodeHelperPath(QStringLiteral(HALVANE_DECODE_HELPER));  // the demo is not beside it
  halvane::NameApplication();

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Screenshots of Halvane's screens, in the order a user meets them"));
  parser.addHelpOption();
  const halvane::CommonOptions common;
  common.AddTo(parser);
  parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where the screenshots go."));
  parser.process(app);
  if (parser.positionalArguments().size() != 1) {
    std::fprintf(stderr, "halvane-demo: one folder for the screenshots, please\n");
    return 2;
  }
  halvane::AppTranslation::Install(parser.value(common.lang));
  halvane::AppWindow window(parser.value(common.galleryDir));
  if (!window.Start()) return 1;
  halvane::DemoRunner demo(window, parser.positionalArguments().first());
  halvane::AddDemoSteps(demo, window);
  demo.Start();
  return app.exec();
}
