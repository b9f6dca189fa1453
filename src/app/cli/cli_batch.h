#pragma once

#include <QString>
#include <QTextStream>
#include <functional>

#include "app/cli/cli_parser.h"

namespace halvane {

// One photo of apply --out-dir: renders IN into OUT; the reason it failed in one line, or empty.
// Called from several threads at once.
using CliApplyOne = std::function<QString(const QString& in, const QString& out, bool jpeg)>;

// apply RECIPE IN... --out-dir DIR: names each output after its IN in DIR (refusing one over any
// IN or RECIPE, or a second IN of the same name), then renders them on r.jobs threads (0: one a
// usable CPU) while the photos being rendered fit in the memory budget. On a terminal a progress
// line on `out`, else one line a photo; each failure one line on `err`, the others still done.
// kCliOk when every IN was written, else kCliIoError.
int RunApplyMany(const CliRequest& r, const CliApplyOne& applyOne, bool terminal, QTextStream& out,
                 QTextStream& err);

// The bytes apply --out-dir lets its photos in flight take: half the memory available to the
// process (the system's available memory, or its cgroup's room when smaller).
qint64 CliMemoryBudget();

// The memory one photo of `pixels` takes while rendered: the picture, its masks, the encoder's copy.
inline constexpr qint64 kCliBytesPerPixel = 24;

}  // namespace halvane
