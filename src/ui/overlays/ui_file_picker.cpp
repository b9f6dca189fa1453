#include "ui/overlays/ui_file_picker.h"

#include <QDir>
#include <QStandardPaths>

#include "platform/qt_image_loader.h"

namespace halvane {

QStringList UIFilePicker::nameFilters() const {
  // Pictures first: the filter the dialog starts with.
  return {tr("Photos (%1)").arg(PhotoFilePatterns().join(u' ')), tr("All files (*)")};
}

QUrl UIFilePicker::startFolder() const {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // Never the working directory: the Pictures folder, or home where there is none.
  return QUrl::fromLocalFile(!pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath());
}

void UIFilePicker::Open(std::function<void(const QString& path)> done) {
  Answer({});
  done_ = std::move(done);
  emit openRequested();
}

void UIFilePicker::accepted(const QUrl& file) { Answer(file.isLocalFile() ? file.toLocalFile() : QString()); }

void UIFilePicker::rejected() { Answer({}); }

void UIFilePicker::Close() {
  emit closeRequested();
  Answer({});
}

void UIFilePicker::Answer(const QString& path) {
  if (auto done = std::exchange(done_, nullptr)) done(path);
}

}  // namespace halvane
