// The idle baseline: a bare Qt Quick window, set up as the app sets up its own (OpenGL through the
// RHI, the same size), showing nothing but its colour and doing nothing else.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  QQuickWindow::setSceneGraphBackend("rhi");
  QGuiApplication app(argc, argv);
  QQmlApplicationEngine engine;
  engine.loadData("import QtQuick\nWindow { width: 540; height: 960; visible: true; color: \"#1E1E22\" }");
  if (engine.rootObjects().isEmpty()) return 1;
  return app.exec();
}
