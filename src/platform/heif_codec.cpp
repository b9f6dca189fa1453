/*
 * Recognises HEIF data by its leading bytes and decodes its primary picture into an 8-bit sRGB
 * QImage. The decode runs from cheap to costly: libheif parses the container, the sizes are
 * checked from the header, the EXIF block is lifted out, and only then are pixels decoded, copied,
 * scaled and colour-converted. Each libheif object is held by a unique_ptr with its own deleter,
 * so an early return releases what was made so far. Failures leave through one helper, which turns
 * a half-filled result into a failed one with a reason.
 */
#include "platform/heif_codec.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/color_profile.h"
#include "platform/exif_metadata.h"
#include "platform/jpeg_codec.h"
#include "platform/log.h"
#include "platform/qt_image_loader.h"

namespace halvane {

namespace {

// Big-endian, so the bytes 00 00 00 18 give 24. The casts come before the shifts so that a first
// byte of 0x80 or more is not shifted into an int's sign bit. The caller makes sure four bytes can
// be read.
quint32 Be32(const uchar* p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }

// The brands of still pictures libheif decodes here: HEVC (HEIC), AV1 (AVIF) and the generic HEIF
// brands, which phones list beside them.
bool HeifBrand(const uchar* b) {
  static const char* const kBrands[] = {"heic", "heix", "heim", "heis", "hevc",
                                        "hevx", "mif1", "msf1", "avif", "avis"};
  // Exactly four bytes are compared: a brand inside the file has no terminating zero.
  for (const char* brand : kBrands)
    if (std::memcmp(b, brand, 4) == 0) return true;
  return false;
}

struct ContextFree {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleRelease {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageRelease {
  void operator()(heif_image* i) const { heif_image_release(i); }
};
struct OptionsFree {
  void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
struct NclxFree {
  void operator()(heif_color_profile_nclx* n) const { heif_nclx_color_profile_free(n); }
};

// Only the picture is dropped. A fullSize or exif already filled in stays, so a refusal for size
// still tells how large the picture is.
HeifDecoded Fail(HeifDecoded result, ImageLoadFailure failure, const QString& error) {
  result.picture = {};
  result.failure = failure;
  result.error = error;
  return result;
}

// libheif's errors as the loader's failures: a file that ends early, a limit, or damage.
ImageLoadFailure FailureOf(const heif_error& e) {
  // The subcodes go first because they say more than the code: an error with both the limit
  // subcode and the memory code counts as TooLarge, not OutOfMemory.
  if (e.subcode == heif_suberror_End_of_data) return ImageLoadFailure::CutShort;
  if (e.subcode == heif_suberror_Security_limit_exceeded) return ImageLoadFailure::TooLarge;
  if (e.code == heif_error_Memory_allocation_error) return ImageLoadFailure::OutOfMemory;
  if (e.code == heif_error_Unsupported_filetype || e.code == heif_error_Unsupported_feature ||
      (e.code == heif_error_Invalid_input && e.subcode == heif_suberror_No_ftyp_box))
    return ImageLoadFailure::NotAPicture;
  return ImageLoadFailure::Damaged;
}

QString Reason(const heif_error& e) {
  // A null message becomes empty text, leaving empty brackets in the reason.
  const QString detail = QString::fromUtf8(e.message ? e.message : "").trimmed();
  switch (FailureOf(e)) {
    case ImageLoadFailure::CutShort:
      return QStringLiteral("the file is cut short (%1)").arg(detail);
    case ImageLoadFailure::TooLarge:
      return QStringLiteral("the picture is larger than Halvane opens (%1)").arg(detail);
    case ImageLoadFailure::NotAPicture:
      return QStringLiteral("not a picture Halvane can open (%1)").arg(detail);
    default:
      return QStringLiteral("the file is damaged (%1)").arg(detail);
  }
}

QString TooLarge(qint64 w, qint64 h) { return TooManyPixelsText(w, h, kMaxPhotoPixels); }

// libheif hands EXIF over as HEIF stores it: a 4-byte offset to the TIFF header, then the block
// (often with "Exif\0\0" before the header). Made into a JPEG APP1 payload, as the save takes it.
QByteArray ExifOf(heif_image_handle* handle) {
  heif_item_id id = 0;
  // Room for one id is given, so when a picture has several EXIF blocks one is taken and the rest
  // are ignored.
  if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) < 1) return {};
  // The lower bound below is the 4-byte offset field plus an 8-byte TIFF header. The upper one
  // leaves 64 bytes of slack for what may stand before the header; the exact limit is checked on
  // the finished payload.
  const size_t size = heif_image_handle_get_metadata_size(handle, id);
  // Larger than an APP1 segment: no save could carry it.
  if (size < 4 + 8 || size > size_t(kMaxExifBytes) + 4 + 64) {
    qCWarning(lcPlatform, "HEIF: the EXIF block of %zu bytes is dropped", size);
    return {};
  }
  std::vector<uchar> raw(size);
  if (heif_image_handle_get_metadata(handle, id, raw.data()).code != heif_error_Ok) return {};
  // The stored offset counts from the end of its own field: a stored 6, which skips "Exif\0\0",
  // puts the TIFF header at byte 10.
  const size_t offset = 4 + Be32(raw.data());
  if (offset + 8 > size) return {};
  const uchar* tiff = raw.data() + offset;
  // The two byte orders a TIFF header can announce: MM is big-endian, II little-endian.
  if (std::memcmp(tiff, "MM\0*", 4) != 0 && std::memcmp(tiff, "II*\0", 4) != 0) return {};
  // The length is given because the literal holds zero bytes, at which a plain C string would end.
  QByteArray exif("Exif\0\0", 6);
  exif.append(reinterpret_cast<const char*>(tiff), static_cast<qsizetype>(size - offset));
  if (exif.size() > kMaxExifBytes) return {};
  return exif;
}

// Converts to sRGB from the file's colour profile: an ICC profile when there is one, else nclx.
void ToSrgb(QImage& picture, heif_image_handle* handle) {
  const QString what = QStringLiteral("HEIF");
  const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
  if (type == heif_color_profile_type_rICC || type == heif_color_profile_type_prof) {
    const size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    QByteArray icc(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (size > 0 && heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok)
      IccToSrgb(picture, icc, what);
    // Also reached when the profile is empty or cannot be read: the picture then keeps its decoded
    // colours, and nclx is not tried.
    return;
  }
  heif_color_profile_nclx* raw = nullptr;
  if (heif_image_handle_get_nclx_color_profile(handle, &raw).code != heif_error_Ok || !raw) return;
  const std::unique_ptr<heif_color_profile_nclx, NclxFree> nclx(raw);
  NclxColour colour;
  colour.primaries = nclx->color_primaries;
  colour.transfer = nclx->transfer_characteristics;
  colour.redX = nclx->color_primary_red_x, colour.redY = nclx->color_primary_red_y;
  colour.greenX = nclx->color_primary_green_x, colour.greenY = nclx->color_primary_green_y;
  colour.blueX = nclx->color_primary_blue_x, colour.blueY = nclx->color_primary_blue_y;
  colour.whiteX = nclx->color_primary_white_x, colour.whiteY = nclx->color_primary_white_y;
  NclxToSrgb(picture, colour, what);
}

}  // namespace

bool LooksLikeHeif(QByteArrayView data) {
  const auto* p = reinterpret_cast<const uchar*>(data.data());
  if (data.size() < 16 || std::memcmp(p + 4, "ftyp", 4) != 0) return false;
  // A box that claims more than the data holds is searched only as far as the data goes.
  const qsizetype box = std::min<qsizetype>(Be32(p), data.size());
  if (box < 16) return false;
  if (HeifBrand(p + 8)) return true;
  // Bytes 12 to 15 are the minor version, so the compatible brands start at 16. A box of 24 bytes
  // has two, at 16 and 20.
  for (qsizetype at = 16; at + 4 <= box; at += 4)
    if (HeifBrand(p + at)) return true;
  return false;
}

HeifDecoded DecodeHeif(QByteArrayView data, int maxSide) {
  HeifDecoded result;
  const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
  if (!context)
    return Fail(std::move(result), ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  // libheif's own limit is on each side; the photo limit on pixels is checked below, from the
  // header, before any decode. No side of a photo Halvane opens is longer than this.
  heif_context_set_maximum_image_size_limit(context.get(), int(kMaxPhotoPixels / 1000));
  // The context reads straight from the caller's bytes, so `data` must stay alive and unchanged
  // until this function returns.
  heif_error e = heif_context_read_from_memory_without_copy(context.get(), data.data(),
                                                            static_cast<size_t>(data.size()), nullptr);
  if (e.code != heif_error_Ok) return Fail(std::move(result), FailureOf(e), Reason(e));

  heif_image_handle* rawHandle = nullptr;
  e = heif_context_get_primary_image_handle(context.get(), &rawHandle);
  if (e.code != heif_error_Ok) return Fail(std::move(result), FailureOf(e), Reason(e));
  const std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);

  // The shown size (rotation and crop applied) and the coded one; both within the limit.
  const int width = heif_image_handle_get_width(handle.get());
  const int height = heif_image_handle_get_height(handle.get());
  const qint64 codedW = heif_image_handle_get_ispe_width(handle.get());
  const qint64 codedH = heif_image_handle_get_ispe_height(handle.get());
  if (width <= 0 || height <= 0)
    return Fail(std::move(result), ImageLoadFailure::Damaged,
                QStringLiteral("the file is damaged (no size)"));
  // Set before the limit checks, so that a picture refused as too large still reports its size.
  result.fullSize = QSize(width, height);
  if (qint64(width) * height > kMaxPhotoPixels)
    return Fail(std::move(result), ImageLoadFailure::TooLarge, TooLarge(width, height));
  // A small crop can sit in a huge coded picture: 20000 x 20000 coded and 100 x 100 shown passes
  // the check above, yet the decoder would face 400 million pixels. The sides are 64-bit because
  // such products can exceed an int.
  if (codedW * codedH > kMaxPhotoPixels)
    return Fail(std::move(result), ImageLoadFailure::TooLarge, TooLarge(codedW, codedH));

  result.exif = ExifOf(handle.get());
  const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;

  const std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
  if (!options)
    return Fail(std::move(result), ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  options->convert_hdr_to_8bit = 1;
  // A damaged HEVC or AV1 stream otherwise decodes into smeared blocks without an error.
  options->strict_decoding = 1;
  heif_image* rawImage = nullptr;
  e = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
  if (e.code != heif_error_Ok) return Fail(std::move(result), FailureOf(e), Reason(e));
  const std::unique_ptr<heif_image, ImageRelease> image(rawImage);

  int stride = 0;
  const uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
  // The copy below trusts these values: a stride shorter than a row of pixels, or a size other
  // than the header's, would make it read or write the wrong bytes.
  if (!pixels || w != width || h != height || stride < w * (alpha ? 4 : 3) ||
      heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) != 8)
    return Fail(std::move(result), ImageLoadFailure::Damaged,
                QStringLiteral("the file is damaged (the decoder gave no 8-bit picture of its size)"));

  QImage picture(w, h, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
  if (picture.isNull())
    return Fail(std::move(result), ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  for (int y = 0; y < h; ++y) {
    // Rows may be padded, so each one starts a stride, not a row's width in bytes, after the last.
    const uint8_t* src = pixels + static_cast<qsizetype>(y) * stride;
    uchar* dst = picture.scanLine(y);
    if (alpha) {
      std::memcpy(dst, src, static_cast<size_t>(w) * 4);
    } else {
      // Three bytes become four; the fourth is 255 because RGBX8888 expects an opaque filler.
      for (int x = 0; x < w; ++x, src += 3, dst += 4)
        dst[0] = src[0], dst[1] = src[1], dst[2] = src[2], dst[3] = 255;
    }
  }
  // Premultiplied files are rare; straight alpha is what every later step takes.
  if (alpha && heif_image_handle_is_premultiplied_alpha(handle.get())) {
    // This only relabels the bytes; the conversion after it divides the colour by alpha. Red 64 at
    // alpha 128 comes out near 128.
    picture.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied);
    picture = picture.convertToFormat(QImage::Format_RGBA8888);
  }
  // The target comes from the full size, so the scale ignores the aspect ratio to land on exactly
  // these sides.
  const QSize target = FitWithin(result.fullSize, maxSide);
  if (picture.size() != target)
    picture = picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (picture.isNull())
    return Fail(std::move(result), ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  // Colours are converted after scaling, so a reduced picture costs only its own pixels.
  ToSrgb(picture, handle.get());
  result.picture = std::move(picture);
  return result;
}

}  // namespace halvane
