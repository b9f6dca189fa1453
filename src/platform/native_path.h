#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace halvane {

// File names are bytes to the system, and need not be UTF-8. Qt's own conversions
// (QFile::encodeName, QString::fromLocal8Bit) turn a byte that is not UTF-8 into U+FFFD, so
// "out\xe9.jpg" would come back as another file's name. These two keep every byte: a byte that
// is not part of valid UTF-8 becomes the lone surrogate U+DC80 + byte and goes back as that byte,
// so NativePath(PathFromNative(b)) == b for every b.
QString PathFromNative(QByteArrayView bytes);
QByteArray NativePath(const QString& path);

// A path for a message: the bytes that are not UTF-8 shown as \xNN.
QString PathForMessage(const QString& path);

}  // namespace halvane
