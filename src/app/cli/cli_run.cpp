#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "app/cli/cli.h"
#include "app/cli/cli_batch.h"
#include "app/cli/cli_frames.h"
#include "app/cli/cli_parser.h"
#include "app/cli_output.h"
#include "app/png_encode.h"
#include "core/recipe_render.h"
#include "platform/jpeg_codec.h"
#include "platform/qt_image_loader.h"
#include "platform/recipe_json.h"
#include "platform/recipe_xmp.h"

namespace halvane {

namespace {

// RGB unless the picture needs its alpha (the mask, or a translucent IN kept so): the same pixels
// either way, a quarter fewer bytes to compress.
QString WritePng(const Image& picture, bool keepAlpha, const QString& path) {
  if (picture.IsEmpty()) return QStringLiteral("out of memory");
  // Image rows run bottom-up; PNG's top-down.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture.Pixels32().data());
  const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(picture.Width()) * sizeof(Color32);
  const PngSource source{bytes + (picture.Height() - 1) * stride, -stride, picture.Width(), picture.Height()};
  const PngChannels channels =
      keepAlpha || PngHasTranslucency(source) ? PngChannels::Rgba : PngChannels::Rgb;
  return WriteOutputFile(path, [&](const ByteSink& sink) { return EncodePng(source, channels, sink); });
}

// Exactly the JPEG the app saves (encoder, quality, sampling, EXIF rules, the location left out
// as by default), through a temporary file as for PNG.
// The recipe goes into its XMP, as the app's save puts it there.
// The picture is spent by the write: its memory goes back as its rows are encoded.
QString WriteJpeg(Image& picture, const QByteArray& sourceExif, const Recipe& recipe, const QString& path) {
  SaveMetadata metadata;
  metadata.sourceExif = sourceExif;
  metadata.recipeJson = RecipeToJson(recipe);
  // Written as it is encoded: no whole encoded copy beside the picture.
  QString error;
  bool stopped = false;
  const QString written = WriteOutputFile(path, [&](const ByteSink& sink) {
    error = WriteSaveJpegLettingGo(picture, metadata, [&](std::span<const std::uint8_t> bytes) {
      if (!sink(bytes)) stopped = true;
      return !stopped;
    });
    return error.isEmpty();
  });
  // The file's reason (a full disk) where the writing stopped, else the encoder's own.
  return stopped || error.isEmpty() ? written : error;
}

// The pixel count of IN, refused past kCliMaxPixels. The header is read before the decode, so a
// picture too large is turned away before it takes its memory; the loaded size is checked again
// for formats whose header gives none.
QString TooLarge(const QString& path, QSize size) {
  if (!size.isValid() || qint64(size.width()) * size.height() <= kCliMaxPixels) return {};
  return QStringLiteral("cannot load %1: %2 x %3 is %4 megapixels, more than the %5 a photo may have")
      .arg(path)
      .arg(size.width())
      .arg(size.height())
      .arg(double(size.width()) * size.height() / 1e6, 0, 'f', 2)
      .arg(kCliMaxPixels / 1'000'000);
}

// The largest file `recipe` and apply's RECIPE read: a JPEG at the largest size a photo may have,
// with room to spare.
constexpr qint64 kMaxRecipeSourceBytes = 512LL * 1024 * 1024;

bool LooksLikeJpeg(const QByteArray& bytes) { return bytes.startsWith("\xFF\xD8"); }

// apply's RECIPE and `recipe`'s FILE: a recipe file read whole, or the recipe a saved JPEG
// carries (by its bytes, whatever its name); nullopt with the message said on `err` otherwise.
std::optional<Recipe> ReadRecipeFile(const QString& path, QTextStream& err, int& status, const char* verb = "apply") {
  status = kCliIoError;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    CliFail(err, kCliIoError, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return std::nullopt;
  }
  const QByteArray head = file.peek(2);
  const QByteArray bytes = file.read(LooksLikeJpeg(head) ? kMaxRecipeSourceBytes + 1 : kMaxRecipeBytes + 1);
  QString error;
  std::optional<Recipe> recipe;
  if (LooksLikeJpeg(bytes)) {
    if (bytes.size() > kMaxRecipeSourceBytes)
      error = QStringLiteral("the file is larger than a saved picture may be");
    else
      recipe = ReadJpegRecipe(bytes, &error);
  } else {
    recipe = RecipeFromJson(bytes, &error);
  }
  if (!recipe) CliFail(err, kCliIoError, QStringLiteral("cannot %1 %2: %3").arg(QLatin1String(verb), path, error));
  return recipe;
}

// The pictures a recipe names: its frame's, found among the app's frames.
struct Assets {
  ImagePtr framePicture;
  bool frameRepeats = false;
};
std::optional<Assets> FindAssets(const Recipe& recipe, QTextStream& err, int& status) {
  Assets a;
  if (recipe.mode != RecipeMode::Frame) return a;
  const std::vector<FrameDefinitionPtr> frames = AppFrames();
  const QString name = QString::fromStdString(recipe.frame.name);
  const FrameDefinitionPtr frame = FindFrame(frames, name);
  status = kCliIoError;
  if (!frame) {
    CliFail(err, kCliIoError, QStringLiteral("unknown frame '%1': one of %2").arg(name, FrameNames(frames)));
    return std::nullopt;
  }
  a.framePicture = frame->FrameTexture();
  a.frameRepeats = frame->Repeats;
  if (!a.framePicture) {
    CliFail(err, kCliIoError, QStringLiteral("cannot read the picture of frame '%1'").arg(frame->FrameName));
    return std::nullopt;
  }
  return a;
}

bool SamePath(const QString& a, const QString& b) {
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// The same file by any path or link (stat follows links): the same device and inode.
bool SameFile(const QString& a, const QString& b) {
  struct stat sa {}, sb {};
  return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// IN loaded, the recipe rendered into it by the save's road, written to OUT; the one-line reason
// it failed, or empty. Holds nothing shared, so several run at once.
// IN through the recipe into OUT; the error's line, with `status` its exit status. --stroke and
// --filter points whose places wait for IN's size (`pending`) join the recipe once it is decoded.
struct PendingPlaces {
  QStringList strokes;
  std::vector<std::pair<std::size_t, QString>> filterPoints;
  std::vector<CliBrush> brushes;  // one for each of strokes
};
QString ApplyTo(Recipe& recipe, const Assets& assets, const QString& in, const QString& out, bool jpeg,
                const PendingPlaces& pending = {}, int* status = nullptr) {
  if (status) *status = kCliIoError;
  // Only IN's EXIF is kept of its file.
  ImageLoadResult loaded = QtImageLoader().LoadFileUnkept(in, recipe.maxSide);
  if (!loaded.Ok()) return loaded.error;
  if (!pending.strokes.isEmpty() || !pending.filterPoints.empty()) {
    const QSize shown = loaded.source && loaded.source->size.isValid()
                            ? loaded.source->size
                            : QSize(loaded.image->Width(), loaded.image->Height());
    QString error;
    if (!PlaceCliStrokes(pending.strokes, shown, recipe, &error, pending.brushes) ||
        !PlaceCliFilterPoints(pending.filterPoints, shown, recipe, &error)) {
      if (status) *status = kCliUsage;
      return error + QStringLiteral(" (see --help)");
    }
  }
  if (recipe.maxSide == 0) {
    const QString e = TooLarge(in, QSize(loaded.image->Width(), loaded.image->Height()));
    if (!e.isEmpty()) return e;
  }
  // Of IN's file only its EXIF is needed now: its bytes go before the encode needs room.
  const QByteArray sourceExif = loaded.source ? loaded.source->exif : QByteArray();
  loaded.source.reset();
  // The loaded picture is this call's own: the edit goes straight into it.
  Image& picture = *loaded.image;
  RenderRecipeInPlace(picture, recipe, {assets.framePicture.get(), assets.frameRepeats, nullptr});
  const QString writeError =
      jpeg ? WriteJpeg(picture, sourceExif, recipe, out) : WritePng(picture, recipe.alphaMask, out);
  if (!writeError.isEmpty()) return QStringLiteral("cannot write %1: %2").arg(out, writeError);
  return {};
}

}  // namespace

int CheckCliArguments(const QStringList& args, QTextStream& out, QTextStream& err) {
  int status = kCliOk;
  ParseCliRequest(args, out, err, status);
  return status;
}

int RunCli(const QStringList& args, QTextStream& out, QTextStream& err, bool terminal) {
  int status = kCliOk;
  std::optional<CliRequest> request = ParseCliRequest(args, out, err, status);
  if (!request) return status;
  CliRequest& r = *request;
  if (r.command == QLatin1String("recipe")) {
    const std::optional<Recipe> read = ReadRecipeFile(r.inPath, err, status, "read the recipe of");
    if (!read) return status;
    out << RecipeToJson(*read) << Qt::flush;
    return kCliOk;
  }
  if (!r.recipePath.isEmpty()) {
    std::optional<Recipe> read = ReadRecipeFile(r.recipePath, err, status);
    if (!read) return status;
    r.recipe = std::move(*read);
    // The outputs start from other photos: none of them reopens on the recipe's own.
    r.recipe.original.clear();
  }
  Recipe& recipe = r.recipe;
  const std::optional<Assets> assets = FindAssets(recipe, err, status);
  if (!assets) return status;
  if (!r.outDir.isEmpty())
    return RunApplyMany(
        r,
        [&](const QString& in, const QString& out, bool jpeg) {
          Recipe own = recipe;  // each photo's run its own copy, on its own thread
          return ApplyTo(own, *assets, in, out, jpeg);
        },
        terminal, out, err);

  if (const QString refused = RefuseOutput(r.inPath, r.outPath); !refused.isEmpty())
    return CliFail(err, kCliIoError, QStringLiteral("will not write %1: %2").arg(r.outPath, refused));
  // OUT over the recipe it was made by would lose the recipe.
  if (!r.recipePath.isEmpty() && SameFile(r.recipePath, r.outPath))
    return CliFail(err, kCliIoError, QStringLiteral("will not write %1: it is RECIPE").arg(r.outPath));
  if (!r.saveRecipePath.isEmpty()) {
    QString refused = RefuseOutput(r.inPath, r.saveRecipePath);
    if (refused.isEmpty() && (SamePath(r.outPath, r.saveRecipePath) || SameFile(r.outPath, r.saveRecipePath)))
      refused = QStringLiteral("it is OUT");
    if (!refused.isEmpty())
      return CliFail(err, kCliIoError, QStringLiteral("will not write %1: %2").arg(r.saveRecipePath, refused));
  }
  int applied = kCliIoError;
  const PendingPlaces pending{r.pendingStrokes, r.pendingFilterPoints, r.pendingBrushes};
  if (const QString e = ApplyTo(recipe, *assets, r.inPath, r.outPath, r.jpeg, pending, &applied); !e.isEmpty())
    return CliFail(err, applied, e);
  if (!r.saveRecipePath.isEmpty()) {
    const QByteArray json = RecipeToJson(recipe);
    const QString e = WriteOutputFile(r.saveRecipePath, [&](const ByteSink& sink) {
      return sink({reinterpret_cast<const std::uint8_t*>(json.constData()), static_cast<std::size_t>(json.size())});
    });
    if (!e.isEmpty())
      return CliFail(err, kCliIoError, QStringLiteral("cannot write %1: %2").arg(r.saveRecipePath, e));
  }
  return kCliOk;
}

}  // namespace halvane
