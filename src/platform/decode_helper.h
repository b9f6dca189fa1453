#pragma once

#include <QByteArrayView>
#include <QString>

#include "platform/heif_codec.h"

namespace halvane {

// HEIF decoders (libheif, libde265, dav1d, aom) have a long record of memory-safety faults, and
// photos come from anywhere. So HEIF files are decoded in a helper process of the app's own,
// `halvane-decode`, installed beside the app: it is fed the file's bytes over a socket and sends
// the pixels back. The helper limits its own memory and CPU time before it reads a byte, and the
// caller gives it a time limit and kills it past that. A crash, a hang or a kill is a refusal
// ("not a picture Halvane can open"), never the app's fall.

struct DecodeLimits {
  int seconds = 30;                      // wall-clock time for the whole decode
  qint64 memoryBytes = qint64(3) << 30;  // the helper's data, heap and thread stacks
  QString helper;                        // the helper to run; empty: DecodeHelperPath()
};

// The helper beside the running executable, or the one SetDecodeHelperPath named.
QString DecodeHelperPath();
// For programs that do not sit beside the helper: the tests, the benchmarks, the demo.
void SetDecodeHelperPath(const QString& path);

// DecodeHeif's result, computed in the helper. Thread-safe: every call has a helper of its own.
HeifDecoded DecodeHeifInHelper(QByteArrayView data, int maxSide, const DecodeLimits& limits = {});

// The helper's side: limits itself, reads one request from `fd`, decodes, answers and returns the
// exit status. `args` are the options DecodeHeifInHelper passes.
int ServeDecodeRequest(int fd, int argc, char** argv);

}  // namespace halvane
