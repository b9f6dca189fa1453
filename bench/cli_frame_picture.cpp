// The CLI benchmark's frame pictures for the other tools: one of the app's frame pictures
// (core/frame_pictures.h, drawn at run time) written as a binary PPM, top row first.
//   cli-frame-picture ID OUT.ppm      (ID as in assets/frames/frames.json: circle, heart, ...)
#include <cstdio>
#include <string_view>

#include "core/frame_pictures.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cli-frame-picture ID OUT.ppm\n");
    return 2;
  }
  const halvane::Image picture = halvane::DrawFramePicture(argv[1]);
  if (picture.IsEmpty()) {
    std::fprintf(stderr, "cli-frame-picture: no picture '%s'\n", argv[1]);
    return 1;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) return 1;
  std::fprintf(out, "P6\n%d %d\n255\n", picture.Width(), picture.Height());
  for (int y = picture.Height() - 1; y >= 0; --y)  // rows from the bottom in the picture
    for (int x = 0; x < picture.Width(); ++x) {
      const halvane::Color32 c = picture.GetPixel32(x, y);
      const unsigned char rgb[3] = {c.r, c.g, c.b};
      std::fwrite(rgb, 1, 3, out);
    }
  return std::fclose(out) == 0 ? 0 : 1;
}
