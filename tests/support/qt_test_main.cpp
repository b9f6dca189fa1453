// Test main for tests that need Qt: the same application set-up as the app's main(), so the GL
// layer and Qt Quick behave as they do there.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  QQuickWindow::setSceneGraphBackend("rhi");
  QGuiApplication app(argc, argv);
  QCoreApplication::setOrganizationName("HalvaneTests");
  QCoreApplication::setApplicationName("halvane-tests");
  return RUN_ALL_TESTS();
}
