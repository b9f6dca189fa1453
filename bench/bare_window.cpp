// The idle and start-up baseline: a bare Qt Quick window, set up as the app sets up its own (OpenGL
// through the RHI, the same size), showing its colour and, given a picture's path, that picture.
// With HALVANE_QUIT_AFTER_FIRST_FRAME set it says when its first frame is on screen and ends, as the
// app does.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QUrl>

#include "platform/first_frame_probe.h"

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  QQuickWindow::setSceneGraphBackend("rhi");
  QGuiApplication app(argc, argv);
  QQmlApplicationEngine engine;
  QByteArray image;
  if (argc > 1)
    image = "Image { anchors.fill: parent; fillMode: Image.PreserveAspectFit; source: \"" +
            QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])).toEncoded() + "\" }";
  engine.loadData("import QtQuick\nWindow { width: 540; height: 960; visible: true; color: \"#1E1E22\"\n" +
                  image + "}");
  if (engine.rootObjects().isEmpty()) return 1;
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  if (window && qEnvironmentVariableIsSet("HALVANE_QUIT_AFTER_FIRST_FRAME")) halvane::QuitAfterFirstFrame(window);
  return app.exec();
}
