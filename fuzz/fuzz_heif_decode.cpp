// The HEIF path on any bytes, through the decode helper as the app runs it: a picture within the
// limits or a refusal, whatever the helper does with them; this process never crashes, hangs or
// reads past what the helper's answer may hold. The inputs start as HEIF files (the seeds are the
// test pictures), so most reach libheif's parsers and the decoders behind them.
#include "fuzz_common.h"
#include "platform/decode_helper.h"
#include "platform/exif_metadata.h"

using namespace halvane;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  SetDecodeHelperPath(QStringLiteral(HALVANE_DECODE_HELPER));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DecodeLimits limits;
  limits.seconds = 5;  // under the fuzzer's own 10
  const HeifDecoded r =
      DecodeHeifInHelper(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), 64, limits);
  if (r.picture.isNull()) {
    if (r.failure == ImageLoadFailure::None || r.error.isEmpty()) std::abort();
    return 0;
  }
  if (r.picture.width() > 64 || r.picture.height() > 64 || r.exif.size() > kMaxExifBytes) std::abort();
  // Every pixel row is there to read.
  volatile unsigned sum = 0;
  for (int y = 0; y < r.picture.height(); ++y)
    sum = sum + r.picture.constScanLine(y)[r.picture.width() * 4 - 1];
  return 0;
}
