#pragma once

#include <QByteArray>

namespace halvane {

// Temporary files of a save are named after the process that writes them:
// `<prefix><pid>-<random><suffix>`. A process killed mid-write leaves one behind, and a later
// start can tell it from the temporary file of a save still in progress in another process.

// A fresh name of that form in `folder` (bytes, as the system takes them); `random` makes it unique
// among this process's own.
QByteArray TemporaryName(const QByteArray& folder, const char* prefix, quint64 random, const char* suffix);

// The same form with "XXXXXX" in place of the random part, for mkstemp.
QByteArray TemporaryPattern(const QByteArray& folder, const char* prefix);

// Removes the regular files in `folder` named `<prefix><pid>-...<suffix>` whose process is gone,
// and those of the older form without a process id (`<prefix>...<suffix>`, which a process of an
// earlier version left) once they are an hour old, as no save takes that long. Returns how many
// went. Files of a live process, and anything else, are left alone.
int RemoveDeadTemporaries(const QByteArray& folder, const char* prefix, const char* suffix);

}  // namespace halvane
