// halvane-bench: the GPU layer's and the CPU bakes' figures. The render benchmarks need an OpenGL
// context, so the run needs a display (make bench runs it under Xvfb).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <cstdio>

#include "bench_report.h"
#include "platform/decode_helper.h"
#include "render/render_context.h"

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  halvane::RenderContext::ChooseApi();
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  QGuiApplication app(argc, argv);
  halvane::SetDecodeHelperPath(QStringLiteral(HALVANE_DECODE_HELPER));  // not beside this program
  if (!halvane::RenderContext::Get()) {
    std::fprintf(stderr, "halvane-bench: no OpenGL: %s\n", qPrintable(halvane::RenderContext::Error()));
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  halvane::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSections();
  benchmark::Shutdown();
  return 0;
}
