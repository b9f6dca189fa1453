#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <span>

namespace halvane {

// Why the CLI will not write `out` when reading `in`, or empty: `out` is `in` itself (the same
// device and inode: another path, a hard link or a symbolic link to it), it exists and is not a
// regular file or a symbolic link (a folder, a FIFO, a device, a socket), or it is a regular file
// this process may not write. Checked before any work.
QString RefuseOutput(const QString& in, const QString& out);

// Writes `out` through a temporary file in its folder, synced, then renamed over it, so `out` is
// only ever the old file or the whole new one: an existing regular file is replaced (keeping its
// permissions), a symbolic link is replaced itself and its target left alone. `write` gets a sink
// for the bytes and returns false when it stopped; nothing is left behind on any failure.
// Returns the reason it failed, or empty.
using ByteSink = std::function<bool(std::span<const std::uint8_t>)>;
QString WriteOutputFile(const QString& out, const std::function<bool(const ByteSink&)>& write);

// A system error as the CLI's one-line message says it: "no space left on the device", never
// "Unknown error".
QString SystemErrorText(int error);

}  // namespace halvane
