#include "ui/publish/ui_share_panel.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>

#include "platform/desktop_gallery_service.h"
#include "platform/log.h"
#include "platform/qimage_convert.h"
#include "studios/studio_publish.h"

namespace halvane {

void UISharePanel::Open(const QString& path) {
  path_ = path;
  emit pathChanged();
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

QUrl UISharePanel::saveFolder() const {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return QUrl::fromLocalFile(!pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath());
}

QString UISharePanel::suggestedName() const {
  if (links_.publish && links_.publish->IsActive())
    return links_.publish->SaveBaseName() + QStringLiteral(".jpg");
  return StudioPublish::DatedSaveName({}, links_.services.app) + QStringLiteral(".jpg");
}

void UISharePanel::saveCopy(const QUrl& target) {
  const QString to = target.isLocalFile() ? target.toLocalFile() : QString();
  const ImagePtr image = ImageFromQImage(QImage(path_));
  GallerySaveResult result;
  if (to.isEmpty() || !image) {
    result.failure = GallerySaveResult::Failure::Other;
    result.error = to.isEmpty() ? QStringLiteral("not a local file: %1").arg(target.toString())
                                : QStringLiteral("cannot read the shared picture %1").arg(path_);
  } else {
    // The album's rules: a JPEG at full quality with what the photo's metadata allows. The dialog
    // asked before a file is replaced.
    const SaveMetadata metadata = links_.publish && links_.publish->IsActive()
                                      ? links_.publish->SaveMetadataForPhoto()
                                      : SaveMetadata{};
    result = DesktopGalleryService::SaveCopyAt(*image, to, true, metadata);
  }
  if (!result.Ok()) {
    qCWarning(lcUi).noquote() << "Share: could not save a copy:" << result.error;
    switch (result.failure) {
      case GallerySaveResult::Failure::NoSpace:
        SetStatus(tr("The copy could not be saved: there is no space left there."));
        break;
      case GallerySaveResult::Failure::NoAccess:
        SetStatus(
            tr("The copy could not be saved: Halvane may not write in that folder. Choose another one."));
        break;
      default:
        SetStatus(tr("The copy could not be saved. Please try again or choose another folder."));
    }
    return;
  }
  SetStatus(tr("Saved a copy as %1.").arg(QFileInfo(result.savedPath).fileName()));
}

}  // namespace halvane
