#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "core/image.h"

namespace halvane {

// One frame of the frame mode, as the frames manifest describes it. Its picture and icon are read
// on first use and kept.
class FrameDefinition {
 public:
  // Its picture and icon are `folder`/<pictureId>.png and `folder`/<pictureId>-icon.png.
  FrameDefinition(QString name, QString pictureId, QString folder, bool canChangeOffset, bool canChangeScale,
                  bool repeats);

  // The name on the frame's button.
  const QString FrameName;
  // The manifest's name for its picture files.
  const QString PictureId;
  // The user may move, and scale, this frame.
  const bool CanChangeOffset;
  const bool CanChangeScale;
  // Outside its unit square the picture repeats (patterns); else its edge continues (shapes).
  const bool Repeats;

  // The frame picture (see core/frame_pictures.h); null, with a log line, when it cannot be read.
  const ImagePtr& FrameTexture() const;
  const ImagePtr& FrameIcon() const;

 private:
  QString folder_;
  mutable ImagePtr texture_;
  mutable ImagePtr icon_;
  mutable bool textureRead_ = false;
  mutable bool iconRead_ = false;
};

using FrameDefinitionPtr = std::shared_ptr<const FrameDefinition>;

// The frames of `folder`/frames.json in its order. A manifest that cannot be read gives none; an
// entry without a name or picture is left out; both with a log line.
std::vector<FrameDefinitionPtr> LoadFrameList(const QString& folder = QStringLiteral(":/frames"));

}  // namespace halvane
