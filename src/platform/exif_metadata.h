#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace halvane {

// A photo's EXIF as JPEG carries it: the payload of an APP1 segment, "Exif\0\0" and a TIFF block.
//
// libexif rather than exiv2: it works on that block in memory (no file I/O, no image formats of its
// own), is a small C library with one job, and lets a save build a fresh block entry by entry, so
// nothing of the source goes out that was not chosen. exiv2 would bring a second JPEG parser and
// writer besides libjpeg-turbo, and exceptions through every call.

// The largest payload an APP1 segment can carry.
inline constexpr qsizetype kMaxExifBytes = 65533;

// The orientation tag (1..8, as EXIF numbers them); 1 when the block has none, or is damaged.
int ExifOrientation(QByteArrayView exif);

// The block a save writes: orientation 1 (the pixels are already upright), colour space sRGB
// (what every decode converts to), and from the source only its DateTimeOriginal, Make and Model,
// plus its GPS entries when keepLocation is set.
// A damaged source block is dropped with one log line; the result then holds the orientation only.
QByteArray ExifForSave(QByteArrayView sourceExif, bool keepLocation);

}  // namespace halvane
