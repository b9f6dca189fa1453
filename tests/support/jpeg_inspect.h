#pragma once

// Reads back what a saved JPEG holds, through libjpeg's header reader and libexif, without
// decoding or writing a picture: the sampling, the quantisation, the coding mode and the EXIF.
#include <jpeglib.h>
#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include <QByteArray>
#include <QString>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace halvane::test {

struct JpegInfo {
  bool ok = false;
  int width = 0, height = 0, components = 0;
  std::vector<int> hSampling, vSampling;  // per component
  bool progressive = false;
  bool allQuantOnes = false;  // every used table all 1: quality 100
  int quantTables = 0;
  QByteArray exif;  // the first APP1 EXIF payload
  int app1Count = 0;
};

namespace detail {
struct InspectError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};
inline void InspectErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<InspectError*>(cinfo->err)->jump, 1);
}
inline bool ReadJpegHeader(jpeg_decompress_struct* cinfo, InspectError* err, const QByteArray& bytes) {
  if (setjmp(err->jump)) return false;
  jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(cinfo, TRUE);
  return true;
}
}  // namespace detail

inline JpegInfo InspectJpeg(const QByteArray& bytes) {
  JpegInfo info;
  jpeg_decompress_struct cinfo{};
  detail::InspectError err{};
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = detail::InspectErrorExit;
  jpeg_create_decompress(&cinfo);
  if (detail::ReadJpegHeader(&cinfo, &err, bytes)) {
    info.ok = true;
    info.width = int(cinfo.image_width);
    info.height = int(cinfo.image_height);
    info.components = cinfo.num_components;
    info.progressive = cinfo.progressive_mode;
    info.allQuantOnes = true;
    for (int c = 0; c < cinfo.num_components; ++c) {
      info.hSampling.push_back(cinfo.comp_info[c].h_samp_factor);
      info.vSampling.push_back(cinfo.comp_info[c].v_samp_factor);
    }
    for (int t = 0; t < NUM_QUANT_TBLS; ++t) {
      const JQUANT_TBL* table = cinfo.quant_tbl_ptrs[t];
      if (!table) continue;
      ++info.quantTables;
      for (int i = 0; i < DCTSIZE2; ++i)
        if (table->quantval[i] != 1) info.allQuantOnes = false;
    }
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
      if (m->marker != JPEG_APP0 + 1) continue;
      ++info.app1Count;
      if (info.exif.isEmpty() && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0)
        info.exif = QByteArray(reinterpret_cast<const char*>(m->data), int(m->data_length));
    }
  }
  jpeg_destroy_decompress(&cinfo);
  return info;
}

struct ExifFields {
  bool ok = false;
  int orientation = 0;  // 0: no tag
  int colorSpace = 0;   // 0: no tag, 1: sRGB
  QString make, model, dateTimeOriginal, software;
  int gpsEntries = 0;
  int entries = 0;  // in every directory
};

inline ExifFields ReadExifFields(const QByteArray& exif) {
  ExifFields f;
  std::unique_ptr<ExifData, void (*)(ExifData*)> data(exif_data_new(), exif_data_unref);
  if (!data || exif.isEmpty()) return f;
  // As stored: without the option, libexif would add the entries the standard asks for.
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(data.get(), reinterpret_cast<const unsigned char*>(exif.constData()),
                      unsigned(exif.size()));
  f.ok = true;
  const ExifByteOrder order = exif_data_get_byte_order(data.get());
  const auto text = [&](ExifIfd ifd, ExifTag tag) {
    const ExifEntry* e = exif_content_get_entry(data->ifd[ifd], tag);
    return e && e->data ? QString::fromLatin1(reinterpret_cast<const char*>(e->data),
                                              int(qstrnlen(reinterpret_cast<const char*>(e->data), e->size)))
                        : QString();
  };
  if (const ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION))
    f.orientation = exif_get_short(e->data, order);
  if (const ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_COLOR_SPACE))
    f.colorSpace = exif_get_short(e->data, order);
  f.make = text(EXIF_IFD_0, EXIF_TAG_MAKE);
  f.model = text(EXIF_IFD_0, EXIF_TAG_MODEL);
  f.software = text(EXIF_IFD_0, EXIF_TAG_SOFTWARE);
  f.dateTimeOriginal = text(EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL);
  f.gpsEntries = int(data->ifd[EXIF_IFD_GPS]->count);
  for (int i = 0; i < EXIF_IFD_COUNT; ++i) f.entries += int(data->ifd[i]->count);
  return f;
}

// A camera's EXIF block for fixtures: orientation, make, model, the date taken, a software tag
// (which a save drops) and, when asked, a GPS position.
inline QByteArray CameraExif(int orientation, bool withGps, const QByteArray& make = "Pentacon",
                             ExifByteOrder order = EXIF_BYTE_ORDER_MOTOROLA) {
  ExifData* data = exif_data_new();
  exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_set_byte_order(data, order);
  const auto add = [&](ExifIfd ifd, ExifTag tag, ExifFormat format, unsigned long components,
                       const void* bytes, unsigned size) {
    ExifMem* mem = exif_mem_new_default();
    ExifEntry* e = exif_entry_new_mem(mem);
    e->data = static_cast<unsigned char*>(exif_mem_alloc(mem, size));
    std::memcpy(e->data, bytes, size);
    e->size = size;
    e->tag = tag;
    e->format = format;
    e->components = components;
    exif_content_add_entry(data->ifd[ifd], e);
    exif_entry_unref(e);
    exif_mem_unref(mem);
  };
  const auto ascii = [&](ExifIfd ifd, ExifTag tag, const QByteArray& s) {
    add(ifd, tag, EXIF_FORMAT_ASCII, unsigned(s.size() + 1), s.constData(), unsigned(s.size() + 1));
  };
  unsigned char shortValue[2];
  exif_set_short(shortValue, order, ExifShort(orientation));
  add(EXIF_IFD_0, EXIF_TAG_ORIENTATION, EXIF_FORMAT_SHORT, 1, shortValue, 2);
  ascii(EXIF_IFD_0, EXIF_TAG_MAKE, make);
  ascii(EXIF_IFD_0, EXIF_TAG_MODEL, "Six TL");
  ascii(EXIF_IFD_0, EXIF_TAG_SOFTWARE, "Camera 1.0");
  ascii(EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, "2024:05:06 07:08:09");
  if (withGps) {
    ascii(EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF), "N");
    unsigned char rationals[24];
    const ExifRational degrees[] = {{52, 1}, {31, 1}, {1234, 100}};
    for (int i = 0; i < 3; ++i) exif_set_rational(rationals + 8 * i, order, degrees[i]);
    add(EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE), EXIF_FORMAT_RATIONAL, 3, rationals, 24);
  }
  unsigned char* bytes = nullptr;
  unsigned size = 0;
  exif_data_save_data(data, &bytes, &size);
  QByteArray block(reinterpret_cast<const char*>(bytes), int(size));
  std::free(bytes);
  exif_data_unref(data);
  return block;
}

// Puts an APP1 segment right after the start-of-image marker.
inline QByteArray WithApp1Segment(QByteArray jpeg, const QByteArray& payload) {
  QByteArray segment("\xFF\xE1", 2);
  const int length = int(payload.size()) + 2;
  segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
  return jpeg.insert(2, segment);
}

// A progressive JPEG of side x side pixels with as many scans as libjpeg's scan rules allow: every
// coefficient of every component on its own, refined one bit at a time (2090 scans). Smooth, so
// most scans code to a few bytes (370 KB in all at 2048 x 2048), while a decode
// passes over every pixel 2090 times. `maxScans` > 0 keeps only the first that many.
inline QByteArray ScanBombJpeg(int side = 32, int maxScans = 0) {
  constexpr int kBits = 10;  // the deepest successive approximation libjpeg takes
  std::vector<jpeg_scan_info> scans;
  scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, kBits});
  for (int a = kBits; a >= 1; --a) scans.push_back({3, {0, 1, 2, 0}, 0, 0, a, a - 1});
  for (int c = 0; c < 3; ++c)
    for (int k = 1; k < 64; ++k) {
      scans.push_back({1, {c, 0, 0, 0}, k, k, 0, kBits});
      for (int a = kBits; a >= 1; --a) scans.push_back({1, {c, 0, 0, 0}, k, k, a, a - 1});
    }
  if (maxScans > 0 && std::size_t(maxScans) < scans.size()) scans.resize(std::size_t(maxScans));
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = JDIMENSION(side);
  cinfo.image_height = JDIMENSION(side);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  for (int c = 0; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  cinfo.scan_info = scans.data();
  cinfo.num_scans = int(scans.size());
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(std::size_t(side) * 3);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      row[x * 3] = static_cast<unsigned char>(x * 255 / side);
      row[x * 3 + 1] = static_cast<unsigned char>(y * 255 / side);
      row[x * 3 + 2] = 128;
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  QByteArray bytes(reinterpret_cast<const char*>(out), int(size));
  std::free(out);
  return bytes;
}

// The first start-of-frame's size fields changed, the rest left as it is.
inline QByteArray WithJpegSize(QByteArray jpeg, int width, int height) {
  const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  if (sof < 0) return {};
  jpeg[sof + 5] = char(height >> 8), jpeg[sof + 6] = char(height & 0xFF);
  jpeg[sof + 7] = char(width >> 8), jpeg[sof + 8] = char(width & 0xFF);
  return jpeg;
}

}  // namespace halvane::test
