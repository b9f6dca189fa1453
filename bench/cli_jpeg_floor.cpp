// The CLI benchmark's floor: what any tool that reads a JPEG and writes it as the app saves must
// spend at the least. TurboJPEG decodes IN to RGBX and encodes it again at quality 100 with no
// chroma subsampling (the app's JPEG, platform/jpeg_codec.cpp), with no edit between.
//   cli-jpeg-floor IN OUT
#include <turbojpeg.h>

#include <cstdio>
#include <vector>

namespace {
std::vector<unsigned char> ReadAll(const char* path) {
  std::vector<unsigned char> data;
  if (std::FILE* f = std::fopen(path, "rb")) {
    unsigned char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) data.insert(data.end(), buffer, buffer + n);
    std::fclose(f);
  }
  return data;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cli-jpeg-floor IN OUT\n");
    return 2;
  }
  const std::vector<unsigned char> in = ReadAll(argv[1]);
  tjhandle decoder = tjInitDecompress();
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (in.empty() || !decoder ||
      tjDecompressHeader3(decoder, in.data(), in.size(), &width, &height, &subsampling, &colourspace) != 0) {
    std::fprintf(stderr, "cli-jpeg-floor: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 4);
  if (tjDecompress2(decoder, in.data(), in.size(), pixels.data(), width, 0, height, TJPF_RGBX, 0) != 0) {
    std::fprintf(stderr, "cli-jpeg-floor: %s\n", tjGetErrorStr2(decoder));
    return 1;
  }
  tjDestroy(decoder);
  tjhandle encoder = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (!encoder || tjCompress2(encoder, pixels.data(), width, 0, height, TJPF_RGBX, &jpeg, &size, TJSAMP_444, 100, 0) != 0) {
    std::fprintf(stderr, "cli-jpeg-floor: cannot encode\n");
    return 1;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  const bool written = out && std::fwrite(jpeg, 1, size, out) == size;
  if (out) std::fclose(out);
  tjFree(jpeg);
  tjDestroy(encoder);
  return written ? 0 : 1;
}
