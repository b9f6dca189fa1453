/*
 * Offers one picture file to copy, view or save elsewhere. Open sets the path, which each action
 * reads when it runs, and outcomes go to one status text where a newer message replaces the older.
 */
#include "ui/publish/ui_share_panel.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QImage>
#include <QStandardPaths>

#include "platform/log.h"
#include "studios/studio_publish.h"

namespace halvane {

void UISharePanel::Open(const QString& path) {
  path_ = path;
  emit pathChanged();
  // Drops the message about the previous picture before the panel shows.
  SetStatus({});
  SetActive(true);
}

void UISharePanel::SetStatus(const QString& s) {
  if (status_ == s) return;
  status_ = s;
  emit statusChanged();
}

void UISharePanel::copyToClipboard() {
  const QImage image(path_);
  // The image is null when the file is missing or can't be decoded.
  if (image.isNull() || !QGuiApplication::clipboard()) {
    SetStatus(tr("The picture could not be copied."));
    return;
  }
  QGuiApplication::clipboard()->setImage(image);
  SetStatus(tr("Copied to the clipboard."));
}

void UISharePanel::openInViewer() {
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path_))) SetStatus(tr("No viewer could open the picture."));
}

QString UISharePanel::SaveFolder() const {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // The empty check comes first because QDir takes an empty path as the current directory, which
  // would pass exists().
  return !pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath();
}

QString UISharePanel::SuggestedName() const {
  if (links_.publish && links_.publish->IsActive()) return links_.publish->SaveBaseName();
  return StudioPublish::DatedSaveName({}, links_.services.app);
}

void UISharePanel::openSaveSheet() {
  // If the panel is destroyed before the sheet reports, self reads null and the message is
  // dropped.
  QPointer<UISharePanel> self(this);
  saveSheet->Open(path_, SuggestedName(), SaveFolder(), [self](const QString& saved) {
    if (self) self->SetStatus(tr("Saved a copy as %1.").arg(QFileInfo(saved).fileName()));
  });
}

}  // namespace halvane
