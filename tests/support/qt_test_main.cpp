// Test main for tests that need Qt: the same application set-up as the app's main(), so the GL
// layer and Qt Quick behave as they do there.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/decode_helper.h"
#include "render/render_context.h"
#include "support/test_home.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Preferences, the album, the share cache and the camera's files go under a home of this
  // process's own, never the user's, so tests run in parallel without meeting.
  QTemporaryDir home;
  if (!home.isValid() || !halvane::test::UseHome(home.path())) {
    std::fprintf(stderr, "test main: no temporary home could be made\n");
    return 1;
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  halvane::RenderContext::ChooseApi();
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  QQuickWindow::setSceneGraphBackend("rhi");
  QGuiApplication app(argc, argv);
  halvane::SetDecodeHelperPath(QStringLiteral(HALVANE_DECODE_HELPER));
  QCoreApplication::setOrganizationName("HalvaneTests");
  QCoreApplication::setApplicationName("halvane-tests");
  return RUN_ALL_TESTS();
}
