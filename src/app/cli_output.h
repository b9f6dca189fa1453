#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <span>

namespace halvane {

// "-" as OUT: standard output.
bool IsStandardOutput(const QString& out);

// Why the CLI will not write `out` when reading `in`, or empty: `out` is `in` itself (the same
// device and inode: another path, a hard link or a symbolic link to it), it exists and is not a
// regular file (a folder, a FIFO, a device, a socket), it is a symbolic link to anything but a
// regular file (or to nothing), or it is a read-only regular file: one this process may not write,
// or one without a write bit, which stays as it is even for root. Checked before any work.
QString RefuseOutput(const QString& in, const QString& out);

// Writes `out` through a temporary file in its folder, synced, then renamed over it, so `out` is
// only ever the old file or the whole new one: an existing regular file is replaced (keeping its
// permissions); a symbolic link to a regular file is written through, its target replaced the same
// way beside itself and the link left a link. The temporary file is named after this process, and
// those of runs that were killed are removed from the folder first. "-" writes to standard output
// as the bytes come. `write` gets a sink for the bytes and returns false when it stopped; nothing
// is left behind on any failure. Returns the reason it failed, or empty.
using ByteSink = std::function<bool(std::span<const std::uint8_t>)>;
QString WriteOutputFile(const QString& out, const std::function<bool(const ByteSink&)>& write);

// A system error as the CLI's one-line message says it: "no space left on the device", never
// "Unknown error".
QString SystemErrorText(int error);

}  // namespace halvane
