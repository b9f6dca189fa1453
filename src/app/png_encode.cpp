#include "app/png_encode.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/cpu_count.h"
#include "core/parallel_rows.h"

namespace halvane {

namespace {

void PutU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// A whole chunk: length, type, data, and the CRC of type and data.
std::vector<std::uint8_t> Chunk(const char (&type)[5], std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> chunk(12 + data.size());
  PutU32(chunk.data(), static_cast<std::uint32_t>(data.size()));
  std::memcpy(chunk.data() + 4, type, 4);
  if (!data.empty()) std::memcpy(chunk.data() + 8, data.data(), data.size());
  const uLong crc = crc32(0L, chunk.data() + 4, static_cast<uInt>(4 + data.size()));
  PutU32(chunk.data() + 8 + data.size(), static_cast<std::uint32_t>(crc));
  return chunk;
}

// The five filters of `cur` against `prev` (the row above, zeros above the first), each with its
// type byte in front, and their costs in one pass; returns the one of least cost. The cost is
// libpng's measure of how well a filtered row will compress: its bytes' sum taken as signed.
const std::uint8_t* FilterRow(const std::uint8_t* cur, const std::uint8_t* prev, int n, int bpp,
                              std::array<std::vector<std::uint8_t>, 5>& rows) {
  std::uint8_t* none = rows[0].data() + 1;
  std::uint8_t* sub = rows[1].data() + 1;
  std::uint8_t* up = rows[2].data() + 1;
  std::uint8_t* avg = rows[3].data() + 1;
  std::uint8_t* paeth = rows[4].data() + 1;
  unsigned cost[5] = {};
  const auto put = [&cost](std::uint8_t* row, int k, int i, int v) {
    row[i] = static_cast<std::uint8_t>(v);
    cost[k] += static_cast<unsigned>(std::abs(static_cast<int>(static_cast<std::int8_t>(v))));
  };
  for (int i = 0; i < n; ++i) {
    // Left and upper-left are zero for the first pixel; Paeth then picks the upper byte.
    const int x = cur[i], a = i >= bpp ? cur[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    put(none, 0, i, x);
    put(sub, 1, i, x - a);
    put(up, 2, i, x - b);
    put(avg, 3, i, x - ((a + b) >> 1));
    put(paeth, 4, i, x - predicted);
  }
  int best = 0;
  for (int k = 1; k < 5; ++k)
    if (cost[k] < cost[best]) best = k;
  return rows[best].data();
}

// One band's share of the zlib stream, already framed as an IDAT chunk.
struct Band {
  std::vector<std::uint8_t> chunk;
  uLong adler = 1;  // adler32 of the band's filtered bytes
  std::size_t raw = 0;
  bool ok = false;
};

void EncodeBand(const PngSource& s, bool rgb, int y0, int y1, int level, bool first, bool last, Band& band) {
  const int bpp = rgb ? 3 : 4;
  const int n = s.width * bpp;
  std::vector<std::uint8_t> prev(static_cast<std::size_t>(n), 0), cur(static_cast<std::size_t>(n));
  std::array<std::vector<std::uint8_t>, 5> rows;
  for (int k = 0; k < 5; ++k) rows[k].assign(static_cast<std::size_t>(n) + 1, static_cast<std::uint8_t>(k));
  const auto load = [&](int y, std::uint8_t* dst) {
    const std::uint8_t* src = s.Row(y);
    if (!rgb) {
      std::memcpy(dst, src, static_cast<std::size_t>(n));
      return;
    }
    for (int x = 0; x < s.width; ++x) {
      dst[3 * x] = src[4 * x];
      dst[3 * x + 1] = src[4 * x + 1];
      dst[3 * x + 2] = src[4 * x + 2];
    }
  };
  if (y0 > 0) load(y0 - 1, prev.data());

  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  band.raw = static_cast<std::size_t>(y1 - y0) * (static_cast<std::size_t>(n) + 1);
  const std::size_t head = 8 + (first ? 2 : 0);  // chunk length and type, and the zlib header
  std::vector<std::uint8_t>& out = band.chunk;
  out.resize(head + deflateBound(&zs, static_cast<uLong>(band.raw)) + 64);
  std::size_t used = head;
  // Runs deflate until it has taken all input (or, flushing, given all output).
  const auto pump = [&](int flush) {
    for (;;) {
      if (used == out.size()) out.resize(out.size() * 2);
      zs.next_out = out.data() + used;
      zs.avail_out = static_cast<uInt>(out.size() - used);
      const int r = deflate(&zs, flush);
      used = out.size() - zs.avail_out;
      if (r == Z_STREAM_ERROR) return false;
      if (flush == Z_FINISH ? r == Z_STREAM_END : zs.avail_in == 0 && zs.avail_out != 0) return true;
    }
  };
  bool ok = true;
  for (int y = y0; y < y1 && ok; ++y) {
    load(y, cur.data());
    const std::uint8_t* filtered = FilterRow(cur.data(), prev.data(), n, bpp, rows);
    band.adler = adler32(band.adler, filtered, static_cast<uInt>(n + 1));
    zs.next_in = const_cast<Bytef*>(filtered);
    zs.avail_in = static_cast<uInt>(n + 1);
    ok = pump(Z_NO_FLUSH);
    std::swap(prev, cur);
  }
  // A sync flush ends the band byte-aligned on an empty stored block, so the next band's own
  // deflate stream can follow it directly.
  ok = ok && pump(last ? Z_FINISH : Z_SYNC_FLUSH);
  deflateEnd(&zs);
  if (!ok) return;

  out.resize(used + 4);
  PutU32(out.data(), static_cast<std::uint32_t>(used - 8));
  std::memcpy(out.data() + 4, "IDAT", 4);
  if (first) {
    out[8] = 0x78;  // deflate, 32 KB window
    out[9] = 0x01;  // "fastest" (the level is only a hint); 0x7801 is a multiple of 31, as the check needs
  }
  PutU32(out.data() + used, static_cast<std::uint32_t>(crc32(0L, out.data() + 4, static_cast<uInt>(used - 4))));
  band.ok = true;
}

}  // namespace

bool PngHasTranslucency(const PngSource& source) {
  std::atomic<bool> found{false};
  ParallelRows(source.height, [&](int y0, int y1) {
    for (int y = y0; y < y1 && !found.load(std::memory_order_relaxed); ++y) {
      const std::uint8_t* row = source.Row(y);
      std::uint8_t all = 0xFF;
      for (int x = 0; x < source.width; ++x) all &= row[4 * x + 3];
      if (all != 0xFF) found = true;
    }
  });
  return found;
}

bool EncodePng(const PngSource& source, PngChannels channels,
               const std::function<bool(std::span<const std::uint8_t>)>& sink, int level) {
  if (source.width <= 0 || source.height <= 0 || !source.top) return false;
  const bool rgb = channels == PngChannels::Rgb;

  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::uint8_t ihdr[13] = {};
  PutU32(ihdr, static_cast<std::uint32_t>(source.width));
  PutU32(ihdr + 4, static_cast<std::uint32_t>(source.height));
  ihdr[8] = 8;             // bits a channel
  ihdr[9] = rgb ? 2 : 6;   // colour type: RGB or RGBA; compression, filter and interlace stay 0
  if (!sink(kSignature) || !sink(Chunk("IHDR", ihdr))) return false;

  // Enough bands to keep every core busy, and small enough that no chunk nears PNG's 2 GB limit.
  const std::size_t rowBytes = static_cast<std::size_t>(source.width) * (rgb ? 3 : 4) + 1;
  const int cores = std::clamp(UsableCpuCount(), 1, 8);
  const std::size_t bySize = (rowBytes * source.height >> 25) + 1;  // 32 MB of rows a band at most
  const int bandCount = std::min(source.height, std::max(2 * cores, static_cast<int>(bySize)));
  std::vector<Band> bands(static_cast<std::size_t>(bandCount));
  const auto bandRow = [&](int b) { return static_cast<int>(static_cast<long long>(source.height) * b / bandCount); };
  ParallelRows(
      bandCount,
      [&](int b0, int b1) {
        for (int b = b0; b < b1; ++b)
          EncodeBand(source, rgb, bandRow(b), bandRow(b + 1), level, b == 0, b == bandCount - 1, bands[b]);
      },
      1);

  uLong adler = bands[0].adler;
  for (const Band& band : bands) {
    if (!band.ok) return false;
    if (&band != &bands[0]) adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.raw));
  }
  for (Band& band : bands) {
    if (!sink(band.chunk)) return false;
    std::vector<std::uint8_t>().swap(band.chunk);
  }
  std::uint8_t trailer[4];
  PutU32(trailer, static_cast<std::uint32_t>(adler));
  return sink(Chunk("IDAT", trailer)) && sink(Chunk("IEND", {}));
}

}  // namespace halvane
