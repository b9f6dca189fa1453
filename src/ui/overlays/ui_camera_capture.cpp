/*
 * Handles one capture at a time: Open stores the callback and a target path and shows the view,
 * then saved, cancelled or failed ends it through Answer, where an empty path means no picture.
 */
#include "ui/overlays/ui_camera_capture.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

#include "platform/log.h"
#include "ui/ui_controller.h"

namespace halvane {

void UICameraCapture::Open(std::function<void(const QString& path)> done) {
  Answer({});
  done_ = std::move(done);
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/camera");
  QDir().mkpath(folder);
  targetPath_ = folder + QStringLiteral("/photo-%1.jpg").arg(QDateTime::currentMSecsSinceEpoch());
  emit targetPathChanged();
  SetActive(true);
}

void UICameraCapture::saved(const QString& path) { Answer(path); }

void UICameraCapture::cancelled() { Answer({}); }

void UICameraCapture::failed(const QString& reason) {
  qCInfo(lcUi).noquote() << "Camera: the picture could not be taken:" << reason;
  Answer({});
  if (links_.ui)
    links_.ui->uiInfo->Show(
        tr("The camera could not take the picture. Check that no other app is using it, and try again."));
}

void UICameraCapture::Answer(const QString& path) {
  SetActive(false);
  // The exchange empties done_ before the call, so a second report for the same capture finds
  // nothing to run.
  if (auto done = std::exchange(done_, nullptr)) done(path);
}

}  // namespace halvane
