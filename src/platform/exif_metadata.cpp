#include "platform/exif_metadata.h"

#include <libexif/exif-data.h>
#include <libexif/exif-log.h>
#include <libexif/exif-utils.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/log.h"

namespace halvane {

namespace {

// Six bytes before the literal's own terminator. The two NULs inside would end a string comparison
// early, hence the separate length and memcmp.
constexpr char kHeader[] = "Exif\0\0";
constexpr qsizetype kHeaderBytes = 6;
// A text tag longer than this is not a camera's name or a date: left out rather than carried.
constexpr unsigned int kMaxTextBytes = 256;
// GPS entries are a few numbers each; anything larger, or more of them, is not a location.
constexpr unsigned int kMaxGpsEntryBytes = 1024;
constexpr unsigned int kMaxGpsEntries = 64;

struct DataUnref {
  void operator()(ExifData* d) const { exif_data_unref(d); }
};
using DataPtr = std::unique_ptr<ExifData, DataUnref>;

struct LogUnref {
  void operator()(ExifLog* l) const { exif_log_unref(l); }
};

struct Problems {
  bool corrupt = false;
  // Parse may hand out a pointer into this buffer as its reason, so a Problems must outlive the
  // use of that text.
  char first[160] = {};
};

// Maker notes are each maker's private format and often odd; libexif's complaints about them say
// nothing about the tags a save keeps.
void OnLog(ExifLog*, ExifLogCode code, const char* domain, const char* format, va_list args, void* data) {
  if (code != EXIF_LOG_CODE_CORRUPT_DATA && code != EXIF_LOG_CODE_NO_MEMORY) return;
  // 9 is the length of the prefix, so a domain that merely begins with it is passed over too.
  if (domain && std::strncmp(domain, "ExifMnote", 9) == 0) return;
  auto* problems = static_cast<Problems*>(data);
  // Keeps the first complaint only, cut to 159 characters and a terminator.
  if (!problems->corrupt) std::vsnprintf(problems->first, sizeof problems->first, format, args);
  problems->corrupt = true;
}

// The block read by libexif, or null (with `reason` set) when it is missing, too large or damaged.
DataPtr Parse(QByteArrayView exif, const char** reason, Problems& problems) {
  *reason = nullptr;
  if (exif.isEmpty()) return nullptr;
  if (exif.size() > kMaxExifBytes) {
    *reason = "larger than an APP1 segment can be";
    return nullptr;
  }
  // Eight bytes are the length of a TIFF header: a block of 13 bytes is refused here, one of 14
  // goes on to libexif.
  if (exif.size() < kHeaderBytes + 8 || std::memcmp(exif.data(), kHeader, kHeaderBytes) != 0) {
    *reason = "not an EXIF block";
    return nullptr;
  }
  DataPtr data(exif_data_new());
  std::unique_ptr<ExifLog, LogUnref> log(exif_log_new());
  if (!data || !log) {
    *reason = "out of memory";
    return nullptr;
  }
  // Reading must not invent entries (a date of now, default resolutions) the photo never had.
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  // Attached before the load, which returns nothing: OnLog setting problems.corrupt is how damage
  // is noticed.
  exif_log_set_func(log.get(), OnLog, &problems);
  exif_data_log(data.get(), log.get());
  exif_data_load_data(data.get(), reinterpret_cast<const unsigned char*>(exif.data()),
                      static_cast<unsigned int>(exif.size()));
  // OnLog writes into the caller's Problems, which can be gone before the returned data is, so the
  // log is detached first.
  exif_data_log(data.get(), nullptr);
  if (problems.corrupt) {
    *reason = problems.first[0] ? problems.first : "damaged";
    return nullptr;
  }
  // Only these two directories count: a block with nothing but GPS entries is refused as well.
  if (data->ifd[EXIF_IFD_0]->count == 0 && data->ifd[EXIF_IFD_EXIF]->count == 0) {
    *reason = "no readable entries";
    return nullptr;
  }
  return data;
}

// An empty block leaves reason null, so a photo without EXIF logs nothing, while a refused one
// logs a single line. Problems lives here, not in Parse, because reason may point into it when the
// line is written.
DataPtr ParseOrLog(QByteArrayView exif, const char* when) {
  const char* reason = nullptr;
  Problems problems;
  DataPtr data = Parse(exif, &reason, problems);
  if (!data && reason)
    qCWarning(lcPlatform, "EXIF: the photo's EXIF block is dropped (%s); the %s goes on without it", reason,
              when);
  return data;
}

// The preferred directory wins when a tag occurs in several; after it the others are tried in
// index order. The entry found still belongs to data.
ExifEntry* Find(ExifData* data, ExifIfd preferred, ExifTag tag) {
  if (ExifEntry* e = exif_content_get_entry(data->ifd[preferred], tag)) return e;
  for (int ifd = 0; ifd < EXIF_IFD_COUNT; ++ifd)
    if (ifd != preferred)
      if (ExifEntry* e = exif_content_get_entry(data->ifd[ifd], tag)) return e;
  return nullptr;
}

// Makes an entry around its own copy of the bytes, so out doesn't depend on the source staying
// alive. The entry and its buffer come from the same ExifMem, because libexif frees an entry's
// data through the allocator the entry was made with.
bool Add(ExifData* out, ExifIfd ifd, ExifTag tag, ExifFormat format, unsigned long components,
         const unsigned char* bytes, unsigned int size) {
  ExifMem* mem = exif_mem_new_default();
  if (!mem) return false;
  ExifEntry* entry = exif_entry_new_mem(mem);
  void* buffer = size ? exif_mem_alloc(mem, size) : nullptr;
  // An entry of size 0 has no buffer, so a null buffer is a failure only when there are bytes to
  // hold.
  const bool ok = entry && (buffer || !size);
  if (ok) {
    if (size) std::memcpy(buffer, bytes, size);
    entry->data = static_cast<unsigned char*>(buffer);
    entry->size = size;
    entry->tag = tag;
    entry->components = components;
    entry->format = format;
    exif_content_add_entry(out->ifd[ifd], entry);
  } else if (buffer) {
    // The entry never took the buffer over, so its own release would not free it.
    exif_mem_free(mem, buffer);
  }
  // The directory took its own reference when the entry was added; dropping this one leaves it the
  // owner. After a failure this frees the entry.
  if (entry) exif_entry_unref(entry);
  exif_mem_unref(mem);
  return ok;
}

// A text tag copied when it is one: ASCII, its size what its count says, short enough.
void CopyText(ExifData* source, ExifData* out, ExifIfd ifd, ExifTag tag) {
  const ExifEntry* e = Find(source, ifd, tag);
  if (!e || e->format != EXIF_FORMAT_ASCII || !e->data || e->size == 0 || e->size != e->components) return;
  if (e->size > kMaxTextBytes) {
    qCWarning(lcPlatform, "EXIF: %s is %u bytes long; it is left out of the save", exif_tag_get_name(tag),
              e->size);
    return;
  }
  Add(out, ifd, tag, EXIF_FORMAT_ASCII, e->components, e->data, e->size);
}

void CopyGps(ExifData* source, ExifData* out) {
  const ExifContent* gps = source->ifd[EXIF_IFD_GPS];
  if (!gps || gps->count == 0) return;
  if (gps->count > kMaxGpsEntries) {
    qCWarning(lcPlatform, "EXIF: %u GPS entries; the location is left out of the save", gps->count);
    return;
  }
  for (unsigned int i = 0; i < gps->count; ++i) {
    const ExifEntry* e = gps->entries[i];
    // A bad entry is skipped alone and the rest of the location is still copied, unlike too many
    // entries above, which drop it whole.
    if (!e || e->size > kMaxGpsEntryBytes || (e->size && !e->data)) continue;
    // The size must match what format and count say: three rationals of 8 bytes make 24, so a size
    // of 20 is skipped.
    if (exif_format_get_size(e->format) * e->components != e->size) continue;
    Add(out, EXIF_IFD_GPS, e->tag, e->format, e->components, e->data, e->size);
  }
}

}  // namespace

int ExifOrientation(QByteArrayView exif) {
  const DataPtr data = ParseOrLog(exif, "load");
  if (!data) return 1;
  // Looks in IFD 0 alone, not through Find: the thumbnail's directory can hold an orientation of
  // its own.
  const ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (!e || e->format != EXIF_FORMAT_SHORT || e->components < 1 || e->size < 2 || !e->data) return 1;
  // The value lies in the block's byte order: bytes 06 00 are 6 in Intel order, but 1536 in
  // Motorola order, which the range check would turn into 1.
  const int value = exif_get_short(e->data, exif_data_get_byte_order(data.get()));
  return value >= 1 && value <= 8 ? value : 1;
}

QByteArray ExifForSave(QByteArrayView sourceExif, bool keepLocation) {
  const DataPtr source = ParseOrLog(sourceExif, "save");
  DataPtr out(exif_data_new());
  if (!out) return {};
  exif_data_unset_option(out.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_set_data_type(out.get(), EXIF_DATA_TYPE_COMPRESSED);
  // Copied entries keep their bytes as they are, so the block takes the source's byte order.
  const ExifByteOrder order = source ? exif_data_get_byte_order(source.get()) : EXIF_BYTE_ORDER_INTEL;
  exif_data_set_byte_order(out.get(), order);

  unsigned char upright[2];
  exif_set_short(upright, order, 1);
  Add(out.get(), EXIF_IFD_0, EXIF_TAG_ORIENTATION, EXIF_FORMAT_SHORT, 1, upright, sizeof upright);
  if (source) {
    CopyText(source.get(), out.get(), EXIF_IFD_0, EXIF_TAG_MAKE);
    CopyText(source.get(), out.get(), EXIF_IFD_0, EXIF_TAG_MODEL);
    CopyText(source.get(), out.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL);
    if (keepLocation) CopyGps(source.get(), out.get());
  }
  // The pixels are sRGB whatever the source's profile was: they were converted when decoded.
  unsigned char srgb[2];
  exif_set_short(srgb, order, 1);
  Add(out.get(), EXIF_IFD_EXIF, EXIF_TAG_COLOR_SPACE, EXIF_FORMAT_SHORT, 1, srgb, sizeof srgb);
  static const unsigned char kVersion[] = {'0', '2', '3', '2'};
  Add(out.get(), EXIF_IFD_EXIF, EXIF_TAG_EXIF_VERSION, EXIF_FORMAT_UNDEFINED, 4, kVersion, 4);

  unsigned char* bytes = nullptr;
  unsigned int size = 0;
  exif_data_save_data(out.get(), &bytes, &size);
  QByteArray block;
  if (bytes && size > 0 && size <= kMaxExifBytes)
    block = QByteArray(reinterpret_cast<const char*>(bytes), size);
  std::free(bytes);
  if (block.isEmpty())
    qCWarning(lcPlatform, "EXIF: the save's EXIF block could not be built; the save has none");
  return block;
}

}  // namespace halvane
