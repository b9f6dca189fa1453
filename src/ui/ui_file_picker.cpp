#include "ui/ui_file_picker.h"

#include <QImageReader>

namespace halvane {

QStringList UIFilePicker::nameFilters() const {
  QStringList patterns;
  for (const QByteArray& f : QImageReader::supportedImageFormats()) patterns << QStringLiteral("*.") + QString::fromLatin1(f);
  return {QStringLiteral("Photos (%1)").arg(patterns.join(u' '))};
}

void UIFilePicker::Open(std::function<void(const QString& path)> done) {
  Answer({});
  done_ = std::move(done);
  emit openRequested();
}

void UIFilePicker::accepted(const QUrl& file) { Answer(file.isLocalFile() ? file.toLocalFile() : QString()); }

void UIFilePicker::rejected() { Answer({}); }

void UIFilePicker::Answer(const QString& path) {
  if (auto done = std::exchange(done_, nullptr)) done(path);
}

}  // namespace halvane
