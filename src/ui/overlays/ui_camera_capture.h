#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "ui/scene_object.h"
#include "ui/screen_links.h"

namespace halvane {

// The desktop's capture view: the default camera's picture, a shutter and a cancel. The picture is
// saved as a JPEG into the app's cache folder and its path handed back; a cancel hands back "".
class UICameraCapture : public halvane::SceneObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  // Where the next picture is saved: a new name in the cache folder, set by Open.
  Q_PROPERTY(QString targetPath READ targetPath NOTIFY targetPathChanged)
  const ScreenLinks& links_;
 public:
  explicit UICameraCapture(const ScreenLinks& links, QObject* parent = nullptr)
      : SceneObject(parent, false, links.services.clock), links_(links) {}

  // A new capture answers an earlier one as cancelled first.
  void Open(std::function<void(const QString& path)> done);
  Q_INVOKABLE void saved(const QString& path);
  Q_INVOKABLE void cancelled();
  // The camera failed (busy, unplugged): logged, and the intake ends as a cancel.
  Q_INVOKABLE void failed(const QString& reason);
  QString targetPath() const { return targetPath_; }

 signals:
  void targetPathChanged();

 private:
  void Answer(const QString& path);
  std::function<void(const QString&)> done_;
  QString targetPath_;
};

}  // namespace halvane
