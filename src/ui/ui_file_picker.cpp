/*
 * Carries one file request at a time from Open to its callback; choosing, rejecting and closing
 * all finish in Answer, where an empty path means no file.
 */
#include "ui/ui_file_picker.h"

#include <QImageReader>
#include <QStandardPaths>

namespace halvane {

QStringList UIFilePicker::nameFilters() const {
  QStringList patterns;
  for (const QByteArray& f : QImageReader::supportedImageFormats()) patterns << QStringLiteral("*.") + QString::fromLatin1(f);
  return {QStringLiteral("Photos (%1)").arg(patterns.join(u' '))};
}

QUrl UIFilePicker::startFolder() const {
  return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

void UIFilePicker::Open(std::function<void(const QString& path)> done) {
  // A request still waiting is answered with an empty path before the new one takes its place.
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
  // Emptied before the call, so each callback runs at most once and may itself call Open.
  if (auto done = std::exchange(done_, nullptr)) done(path);
}

}  // namespace halvane
