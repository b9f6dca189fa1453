/*
 * Offers one picture file for copying, viewing or saving, and reports results through a status
 * text. Each action reads the file at path_ afresh, so Open must set it first.
 */
#include "ui/ui_share_panel.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

#include "platform/log.h"

namespace halvane {

void UISharePanel::Open(const QString& path) {
  path_ = path;
  emit pathChanged();
  // Clears the result left by the previous picture before the panel appears.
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
  // A null image means the file could not be read or decoded.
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

void UISharePanel::saveCopy(const QUrl& target) {
  const QString to = target.toLocalFile();
  QFile from(path_);
  // The target is replaced only by commit. An empty target, a failed open or a short write stops
  // the chain before it, and the unfinished data is discarded.
  QSaveFile out(to);
  // Written whole or not at all: a failed copy leaves any earlier file as it was.
  const bool ok = !to.isEmpty() && from.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly) &&
                  out.write(from.readAll()) == from.size() && out.commit();
  if (!ok) {
    qCWarning(lcUi) << "Share: could not save a copy at" << to << out.errorString();
    SetStatus(tr("The copy could not be saved."));
    return;
  }
  SetStatus(tr("Saved a copy."));
}

}  // namespace halvane
