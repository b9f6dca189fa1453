// halvane-heifgen: makes the HEIF, AVIF and colour-profile test pictures of tests/data from the
// project's own photos there, with Debian's libheif encoders (x265, aom), Little CMS and libjpeg.
//   halvane-heifgen SOURCE_DIR OUT_DIR      (SOURCE_DIR holds coffee.png, rocket.jpg, chelsea.png)
// The files are kept in the repository; this says how they were made and makes them again.
#include <lcms2.h>
#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>
#include <libheif/heif.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// A failure ends the process with code 1, so callers can ignore the result and go straight on:
// true is the only value that ever comes back.
bool Check(heif_error e, const char* what) {
  if (e.code == heif_error_Ok) return true;
  std::fprintf(stderr, "heifgen: %s: %s\n", what, e.message);
  std::exit(1);
}

// An EXIF block as a camera writes it: orientation, make, model, the date taken, a GPS position.
QByteArray CameraExif(int orientation) {
  ExifData* data = exif_data_new();
  // With this option set, libexif may add, correct or remove entries to follow the specification.
  // Clearing it keeps the block to the entries added below.
  exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  const ExifByteOrder order = EXIF_BYTE_ORDER_MOTOROLA;
  exif_data_set_byte_order(data, order);
  const auto add = [&](ExifIfd ifd, ExifTag tag, ExifFormat format, unsigned long components,
                       const void* bytes, unsigned size) {
    // The entry's bytes must come from the same ExifMem as the entry, because libexif frees them
    // through it.
    ExifMem* mem = exif_mem_new_default();
    ExifEntry* e = exif_entry_new_mem(mem);
    e->data = static_cast<unsigned char*>(exif_mem_alloc(mem, size));
    std::memcpy(e->data, bytes, size);
    e->size = size;
    e->tag = tag;
    e->format = format;
    e->components = components;
    exif_content_add_entry(data->ifd[ifd], e);
    // The content took its own reference when the entry was added, so the local ones on entry and
    // allocator are dropped here, and exif_data_unref later frees everything.
    exif_entry_unref(e);
    exif_mem_unref(mem);
  };
  const auto ascii = [&](ExifIfd ifd, ExifTag tag, const QByteArray& s) {
    // The + 1 counts the closing NUL, which belongs to an EXIF ASCII value. QByteArray keeps one
    // after its data, so reading that extra byte is valid.
    add(ifd, tag, EXIF_FORMAT_ASCII, unsigned(s.size() + 1), s.constData(), unsigned(s.size() + 1));
  };
  unsigned char value[2];
  // Values are stored in the byte order set on the block. With the two orders mixed, orientation 6
  // (00 06) would be read back as 1536 (06 00).
  exif_set_short(value, order, ExifShort(orientation));
  add(EXIF_IFD_0, EXIF_TAG_ORIENTATION, EXIF_FORMAT_SHORT, 1, value, 2);
  ascii(EXIF_IFD_0, EXIF_TAG_MAKE, "Pentacon");
  ascii(EXIF_IFD_0, EXIF_TAG_MODEL, "Six TL");
  ascii(EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, "2024:05:06 07:08:09");
  // libexif defines the GPS tags as plain numbers, since they overlap tags of other IFDs, hence
  // the cast to ExifTag.
  ascii(EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF), "N");
  unsigned char rationals[24];
  // Degrees, minutes and seconds as fractions: 52/1, 31/1 and 1234/100 give 52° 31' 12.34". Each
  // rational takes 8 bytes, two 32-bit numbers, so three fill the 24-byte buffer.
  const ExifRational degrees[] = {{52, 1}, {31, 1}, {1234, 100}};
  for (int i = 0; i < 3; ++i) exif_set_rational(rationals + 8 * i, order, degrees[i]);
  add(EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE), EXIF_FORMAT_RATIONAL, 3, rationals, 24);
  unsigned char* bytes = nullptr;
  unsigned size = 0;
  exif_data_save_data(data, &bytes, &size);
  // Copies the bytes, so the buffer libexif allocated can be freed straight after.
  QByteArray block(reinterpret_cast<const char*>(bytes), int(size));
  std::free(bytes);
  exif_data_unref(data);
  return block;
}

// An RGB matrix-shaper profile made by Little CMS, as ICC bytes.
QByteArray Profile(const char* description, cmsCIExyYTRIPLE primaries, cmsToneCurve* curve) {
  cmsCIExyY d65{0.3127, 0.3290, 1};
  // One curve serves red, green and blue. This function takes the curve over and frees it at the
  // end, so each caller must pass a newly built one.
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
  cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(mlu, "en", "US", description);
  cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
  cmsMLUfree(mlu);
  cmsUInt32Number size = 0;
  // The first call has no buffer and only reports the size needed; the second fills a buffer of
  // that size.
  cmsSaveProfileToMem(profile, nullptr, &size);
  QByteArray icc(int(size), '\0');
  cmsSaveProfileToMem(profile, icc.data(), &size);
  cmsCloseProfile(profile);
  cmsFreeToneCurve(curve);
  return icc;
}

QByteArray AdobeRgb() {
  // The gamma is 563/256 = 2.19921875.
  return Profile("Adobe RGB (1998) compatible, made for Halvane's tests",
                 {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}}, cmsBuildGamma(nullptr, 563.0 / 256));
}

QByteArray DisplayP3() {
  // Parameters g, a, b, c, d of Little CMS curve type 4: from d upwards the result is (a*x + b)^g,
  // below d it is c*x. An input of 0.5 gives about 0.214; at 0.04045 both branches give about
  // 0.0031, so the curve has no visible step.
  const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  return Profile("Display P3 compatible, made for Halvane's tests",
                 {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}},
                 cmsBuildParametricToneCurve(nullptr, 4, srgb));
}

// Describes one test picture for WriteHeif. The defaults give an upright 8-bit HEVC picture
// without alpha or EXIF, so a caller sets only what its picture is meant to exercise.
struct Heif {
  QImage source;  // RGBA8888
  bool avif = false;
  int bits = 8;  // 8, 10 or 12
  bool alpha = false;
  int orientation = 1;  // written as irot/imir; the EXIF block says the same
  bool exif = false;
  int nclxPrimaries = 1;
  // When this is not empty, nclxPrimaries is not used.
  QByteArray icc;  // written as a 'prof' colour box instead of nclx
  int quality = 60;
};

// Starts from the defaults and lets set change the fields that differ, which keeps each call in
// main down to what is special about its file.
Heif Made(const QImage& source, const std::function<void(Heif&)>& set) {
  Heif h;
  h.source = source;
  set(h);
  return h;
}

// Copies the pixels into a libheif image, attaches the colour description, encodes, adds the EXIF
// block and writes the file last. A failing libheif call exits through Check, so the releases at
// the end run only after success.
void WriteHeif(const Heif& h, const QString& path) {
  heif_context* ctx = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  Check(heif_context_get_encoder_for_format(ctx, h.avif ? heif_compression_AV1 : heif_compression_HEVC,
                                            &encoder),
        "encoder");
  Check(heif_encoder_set_lossy_quality(encoder, h.quality), "quality");
  const int w = h.source.width(), ht = h.source.height();
  const bool deep = h.bits > 8;
  // Above 8 bits each channel takes two bytes, low byte first; the copy loop below must match the
  // layout chosen here.
  const heif_chroma chroma =
      deep ? (h.alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
           : (h.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
  heif_image* image = nullptr;
  Check(heif_image_create(w, ht, heif_colorspace_RGB, chroma, &image), "image");
  Check(heif_image_add_plane(image, heif_channel_interleaved, w, ht, h.bits), "plane");
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  const int channels = h.alpha ? 4 : 3;
  for (int y = 0; y < ht; ++y) {
    const uchar* src = h.source.constScanLine(y);
    // libheif may pad its rows, so each row is found by stride rather than by width times
    // channels.
    uint8_t* row = plane + y * stride;
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) {
        // The source always has four bytes per pixel. Without alpha the loop stops after three
        // channels, and the fourth byte is passed over.
        const int v = src[x * 4 + c];
        if (!deep) {
          row[x * channels + c] = uint8_t(v);
        } else {
          // 8 bits widened so that the top bits are the source's: decoding to 8 gives it back.
          const int wide = (v << (h.bits - 8)) | (v >> (16 - h.bits));
          // For v = 200 at 10 bits, wide is 800 | 3 = 803, stored as 0x23, 0x03, and 803 >> 2 is
          // 200 again. Full white, 255, becomes 1020 | 3 = 1023, the top of the 10-bit range.
          row[(x * channels + c) * 2] = uint8_t(wide & 0xFF);
          row[(x * channels + c) * 2 + 1] = uint8_t(wide >> 8);
        }
      }
  }
  if (!h.icc.isEmpty()) {
    Check(heif_image_set_raw_color_profile(image, "prof", h.icc.constData(), size_t(h.icc.size())), "icc");
  } else {
    heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
    heif_nclx_color_profile_set_color_primaries(nclx, uint16_t(h.nclxPrimaries));
    // These two codes and the range flag are the same for every nclx picture; only the primaries
    // vary.
    heif_nclx_color_profile_set_transfer_characteristics(nclx, 13);
    heif_nclx_color_profile_set_matrix_coefficients(nclx, 6);
    nclx->full_range_flag = 1;
    Check(heif_image_set_nclx_color_profile(image, nclx), "nclx");
    heif_nclx_color_profile_free(nclx);
  }
  heif_encoding_options* options = heif_encoding_options_alloc();
  // heif_orientation uses the EXIF numbering, so the same number serves here and in CameraExif.
  // The pixels themselves are not turned.
  options->image_orientation = heif_orientation(h.orientation);
  heif_image_handle* handle = nullptr;
  Check(heif_context_encode_image(ctx, image, encoder, options, &handle), "encode");
  if (h.exif) {
    const QByteArray exif = CameraExif(h.orientation);
    // The EXIF block is attached to the encoded picture's handle, so this has to come after
    // encoding and before the file is written.
    Check(heif_context_add_exif_metadata(ctx, handle, exif.constData(), int(exif.size())), "exif");
  }
  Check(heif_context_write_to_file(ctx, QFile::encodeName(path).constData()), "write");
  std::printf("heifgen: %s\n", qPrintable(path));
  heif_image_handle_release(handle);
  heif_encoding_options_free(options);
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(ctx);
}

// Compresses into memory first and opens the file only once the JPEG is complete. The source must
// be RGBA8888; its fourth byte is ignored as padding.
void WriteJpegWithIcc(const QImage& source, const QByteArray& icc, const QString& path) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = JDIMENSION(source.width());
  cinfo.image_height = JDIMENSION(source.height());
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_RGBX;
  // Picks the defaults from in_color_space, so the input format must be set before this call and
  // the quality after it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // The profile goes into header markers, which libjpeg accepts only after the start and before
  // the first scanline.
  jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(icc.constData()), unsigned(icc.size()));
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<uchar*>(source.constScanLine(int(cinfo.next_scanline)));
    // Advances next_scanline, which is what ends the loop.
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  // Flushes the last data; out and size are final only after this.
  jpeg_finish_compress(&cinfo);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(reinterpret_cast<const char*>(out), qint64(size)) != qint64(size))
    std::exit(1);
  // jpeg_mem_dest was given a null buffer, so the library allocated one with malloc, and freeing
  // it is left to the caller.
  std::free(out);
  jpeg_destroy_compress(&cinfo);
  std::printf("heifgen: %s\n", qPrintable(path));
}

QImage Read(const QString& path) {
  QImage image(path);
  if (image.isNull()) {
    std::fprintf(stderr, "heifgen: cannot read %s\n", qPrintable(path));
    std::exit(1);
  }
  // Both writers step through rows four bytes per pixel, so every source is brought to this format
  // whatever its file held.
  return image.convertToFormat(QImage::Format_RGBA8888);
}

// Alpha falling from opaque on the left to clear on the right, over the picture's own colours.
QImage WithAlphaRamp(QImage image) {
  for (int y = 0; y < image.height(); ++y) {
    uchar* row = image.scanLine(y);
    // At a width of 256, x = 0 gives 255, x = 51 gives 204 and x = 255 gives 0. The picture must
    // be at least two pixels wide, or the divisor is zero. Taking the image by value leaves the
    // caller's picture as it was, since scanLine detaches the shared pixels.
    for (int x = 0; x < image.width(); ++x) row[x * 4 + 3] = uchar(255 - 255 * x / (image.width() - 1));
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: halvane-heifgen SOURCE_DIR OUT_DIR\n");
    // A wrong call ends with 2; a failure to read, encode or write ends with 1.
    return 2;
  }
  const QString in = QString::fromLocal8Bit(argv[1]) + u'/';
  const QString out = QString::fromLocal8Bit(argv[2]) + u'/';
  // All sources are read before anything is written, so a missing one stops the run with no output
  // made.
  const QImage coffee = Read(in + "coffee.png");
  const QImage rocket = Read(in + "rocket.jpg");
  const QImage chelsea = Read(in + "chelsea.png");

  WriteHeif(Made(coffee, [](Heif& h) { h.exif = true; }), out + "coffee.heic");
  WriteHeif(Made(coffee,
                 [](Heif& h) {
                   h.avif = true;
                   h.exif = true;
                 }),
            out + "coffee.avif");
  // Stored as rocket.jpg is, shown turned a quarter clockwise: by its irot box and its EXIF alike.
  WriteHeif(Made(rocket,
                 [](Heif& h) {
                   h.orientation = 6;
                   h.exif = true;
                 }),
            out + "rocket-rotated.heic");
  WriteHeif(Made(chelsea, [](Heif& h) { h.bits = 10; }), out + "chelsea-10bit.heic");
  WriteHeif(Made(chelsea,
                 [](Heif& h) {
                   h.avif = true;
                   h.bits = 12;
                 }),
            out + "chelsea-12bit.avif");
  WriteHeif(Made(WithAlphaRamp(chelsea),
                 [](Heif& h) {
                   h.avif = true;
                   h.alpha = true;
                 }),
            out + "chelsea-alpha.avif");
  // The colour descriptions phones write: Display P3 as nclx (AVIF) and as an ICC profile (HEIC).
  WriteHeif(Made(coffee,
                 [](Heif& h) {
                   h.avif = true;
                   // Only the label changes: the pixel numbers stay those of coffee.png, so a
                   // reader that honours the primaries shows different colours from coffee.avif.
                   h.nclxPrimaries = 12;
                 }),
            out + "coffee-p3-nclx.avif");
  WriteHeif(Made(coffee, [](Heif& h) { h.icc = DisplayP3(); }), out + "coffee-p3-icc.heic");
  // The same holds for the two JPEGs: the pixels are not converted to the profile, so they differ
  // in their ICC data and not in the picture data given to the encoder.
  WriteJpegWithIcc(coffee, AdobeRgb(), out + "coffee-adobe-rgb.jpg");
  WriteJpegWithIcc(coffee, DisplayP3(), out + "coffee-display-p3.jpg");
  return 0;
}
