// The frames manifest: any text in frames.json gives a list of frames (maybe none), never a crash
// or a path outside the frames' folder.
#include "fuzz_common.h"
#include "studios/frame_definition.h"

using namespace halvane;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteScratch(QStringLiteral("frames.json"), data, size);
  for (const FrameDefinitionPtr& frame : LoadFrameList(fuzz::Scratch().path())) {
    (void)frame->FrameName.size();
    (void)frame->FrameTexture();  // no picture in the folder: null, with a log line
  }
  return 0;
}
