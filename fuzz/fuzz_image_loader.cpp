// The image loader on any bytes, as a photo brought in from anywhere: a picture or a clear refusal,
// within the pixel and structure limits, never a crash. Two sizes: the reduced decode and the full.
#include "fuzz_common.h"
#include "platform/qt_image_loader.h"

using namespace halvane;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString path = fuzz::WriteScratch(QStringLiteral("photo"), data, size);
  QtImageLoader loader;
  // The header-first read: the sniff, the structure checks and the header's size, as the CLI's
  // stroke check takes them.
  const QSize claimed = ShownPhotoSize(path);
  const ImageLoadResult reduced = loader.LoadFile(path, 64);
  if (reduced.Ok()) (void)reduced.image->Pixels32();
  // The full decode too, but only of a picture whose header claims a megapixel at most: a
  // 300-byte file may rightly unfold into 50 (the limit), which is a second of work, not a fault,
  // and would slow every run of the fuzzer to a crawl.
  if (!claimed.isValid() || qint64(claimed.width()) * claimed.height() <= 1'000'000) {
    const ImageLoadResult full = loader.LoadFile(path, 0);
    if (full.Ok()) (void)full.image->Pixels32();
    if (reduced.Ok() && reduced.source) {
      const ImageLoadResult again = loader.LoadFull(*reduced.source, 64);
      if (again.Ok()) (void)again.image->Pixels32();
    }
  }
  return 0;
}
