#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "platform/image_load_result.h"

// The structure checks of the photo formats a file from outside may be in, run over the whole file
// before any decoder sees it, so a cut or a flipped bit gets its own plain message and a decoder
// never prints lines of its own.
namespace halvane::photo_structure {

// What a format's own check found: the failure, if any, and the EXIF block the file carries.
struct Inspection {
  ImageLoadFailure failure = ImageLoadFailure::None;
  QString reason;
  QByteArray exif;  // "Exif\0\0" and a TIFF block; empty when the file has none
};

Inspection InspectPng(QByteArrayView d);
Inspection InspectGif(QByteArrayView d);
Inspection InspectBmp(QByteArrayView d);
Inspection InspectWebp(QByteArrayView d);
Inspection InspectPnm(QByteArrayView d);
// The first `count` numbers of a PNM header into `values`, and where its pixels start; false when
// the header is cut short.
bool PnmHeader(QByteArrayView d, int count, qint64* values, qsizetype* pixels);
// A TGA header (which has no magic number), loosely: tried last, after every format with one.
bool IsTgaHeader(QByteArrayView d);
bool Starts(QByteArrayView d, const char* magic, qsizetype size);

}  // namespace halvane::photo_structure
