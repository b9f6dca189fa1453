/*
 * Loads the frames from the app's Qt resources, words them for messages and finds one by what the
 * user typed.
 */
#include "app/cli/cli_frames.h"

#include <QStringList>

namespace halvane {

std::vector<FrameDefinitionPtr> AppFrames() { return LoadFrameList(QStringLiteral(":/frames")); }

QString FrameNames(const std::vector<FrameDefinitionPtr>& frames) {
  QStringList names;
  for (const FrameDefinitionPtr& f : frames) {
    const QString& name = f->FrameName;
    // An id that differs from the name in case alone counts as the same, so Heart with id heart
    // prints as plain Heart.
    names << (f->PictureId.compare(name, Qt::CaseInsensitive) == 0 ? name
                                                                   : QStringLiteral("%1 (%2)").arg(name, f->PictureId));
  }
  return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

FrameDefinitionPtr FindFrame(const std::vector<FrameDefinitionPtr>& frames, const QString& name) {
  for (const FrameDefinitionPtr& f : frames)
    if (f->FrameName.compare(name, Qt::CaseInsensitive) == 0) return f;
  for (const FrameDefinitionPtr& f : frames)
    if (f->PictureId.compare(name, Qt::CaseInsensitive) == 0) return f;
  return nullptr;
}

}  // namespace halvane
