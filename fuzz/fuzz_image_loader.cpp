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
  for (const int maxSide : {64, 0}) {
    const ImageLoadResult result = loader.LoadFile(path, maxSide);
    if (result.Ok() && result.image->Width() * result.image->Height() > 0) (void)result.image->Pixels32();
  }
  return 0;
}
