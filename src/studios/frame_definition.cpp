/*
 * Builds frame definitions from a folder's JSON manifest and reads their PNG files only when
 * asked. LoadFrameList copies strings and flags without opening a picture, so a missing PNG shows
 * up at the first FrameTexture or FrameIcon call, not at load. Those getters fill mutable members
 * without a lock, so two threads must not make the first call on one definition together.
 */
#include "studios/frame_definition.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/log.h"
#include "platform/qimage_convert.h"

namespace halvane {

namespace {
ImagePtr ReadPicture(const QString& path) {
  ImagePtr image = ImageFromQImage(QImage(path));
  if (!image) qCWarning(lcStudio) << "Frame picture unreadable:" << path;
  return image;
}
}  // namespace

FrameDefinition::FrameDefinition(QString name, QString pictureId, QString folder, bool canChangeOffset,
                                 bool canChangeScale, bool repeats)
    : FrameName(std::move(name)),
      PictureId(std::move(pictureId)),
      CanChangeOffset(canChangeOffset),
      CanChangeScale(canChangeScale),
      Repeats(repeats),
      folder_(std::move(folder)) {}

const ImagePtr& FrameDefinition::FrameTexture() const {
  // The flag, not the pointer, marks the read as done: an unreadable picture stays null and is
  // neither tried nor logged again.
  if (!textureRead_) {
    texture_ = ReadPicture(folder_ + u'/' + PictureId + QStringLiteral(".png"));
    textureRead_ = true;
  }
  return texture_;
}

const ImagePtr& FrameDefinition::FrameIcon() const {
  // The icon has its own flag, so showing it does not load the full picture.
  if (!iconRead_) {
    icon_ = ReadPicture(folder_ + u'/' + PictureId + QStringLiteral("-icon.png"));
    iconRead_ = true;
  }
  return icon_;
}

std::vector<FrameDefinitionPtr> LoadFrameList(const QString& folder) {
  std::vector<FrameDefinitionPtr> frames;
  const QString path = folder + QStringLiteral("/frames.json");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    qCWarning(lcStudio) << "Frames manifest unreadable:" << path;
    return frames;
  }
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
  // Text that fails to parse gives a null document, which isObject() also turns away.
  if (!doc.isObject() || !doc.object().value(QStringLiteral("frames")).isArray()) {
    qCWarning(lcStudio) << "Frames manifest damaged:" << path << error.errorString();
    return frames;
  }
  for (const QJsonValue& value : doc.object().value(QStringLiteral("frames")).toArray()) {
    // An array element that is not an object becomes an empty one, so the name check below drops
    // it.
    const QJsonObject o = value.toObject();
    const QString name = o.value(QStringLiteral("name")).toString();
    const QString picture = o.value(QStringLiteral("picture")).toString();
    // The picture id names files in the folder: nothing that could leave it.
    if (name.isEmpty() || picture.isEmpty() || picture.contains(u'/') || picture.contains(u'\\') ||
        picture.startsWith(u'.')) {
      qCWarning(lcStudio) << "Frames manifest: an entry without a usable name or picture is left out";
      continue;
    }
    // A flag that is absent or not a boolean takes its default. With folder ":/frames", an entry
    // holding only name "Star" and picture "star" reads ":/frames/star.png", can be moved and
    // scaled, and does not repeat.
    frames.push_back(std::make_shared<FrameDefinition>(
        name, picture, folder, o.value(QStringLiteral("canChangeOffset")).toBool(true),
        o.value(QStringLiteral("canChangeScale")).toBool(true), o.value(QStringLiteral("repeat")).toBool(false)));
  }
  return frames;
}

}  // namespace halvane
