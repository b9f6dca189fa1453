#pragma once

#include <QString>

// Where the tests find the project's files and the test pictures in tests/data.
inline QString SourcePath(const QString& rel) { return QStringLiteral(HALVANE_SOURCE_DIR "/") + rel; }
inline QString PhotoPath(const QString& name) { return QStringLiteral(HALVANE_PHOTOS_DIR "/") + name; }
