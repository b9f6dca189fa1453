#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace halvane {

// What a loaded photo came from, kept for its save: the file's bytes as they were read (so a save
// minutes later decodes the same picture even if the file has since moved or changed), its EXIF,
// and the size a full decode gives. IImageLoader::LoadFull decodes it again at full size.
struct PhotoSource {
  QString path;      // as given to the loader; for messages only
  QByteArray bytes;  // the whole file
  QByteArray exif;   // the photo's EXIF payload ("Exif\0\0" ...: a JPEG's APP1, a PNG's eXIf, a WebP's EXIF); empty when none
  QSize size;        // of the full decode, upright (EXIF orientation applied)
};

// What a save keeps of the source's metadata (see ExifForSave).
struct SaveMetadata {
  QByteArray sourceExif;      // the source photo's EXIF payload, empty when it had none
  bool keepLocation = false;  // carry the source's GPS entries
  QByteArray recipeJson;      // the edit the picture was rendered from (RecipeToJson), kept in its XMP; empty: none
};

}  // namespace halvane
