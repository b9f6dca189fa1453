/*
 * Turns a recipe into indented JSON and back, giving either a fully checked recipe or one sentence
 * saying what is wrong. RecipeToJson builds the object from small helpers that write floats at
 * their shortest. RecipeFromJson goes from the outside in: byte size, JSON syntax, version, then a
 * Reader that walks the fields. The Reader's methods return false on a bad value and share one
 * fault string, which ends up in the error text. Key names and choice words are spelled out
 * separately for writing and reading, so a change to one side needs the same change on the other.
 */
#include "platform/recipe_json.h"

#include "platform/originals_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <charconv>
#include <cmath>

#include "core/frame_reference.h"

namespace halvane {

namespace {

// Serves as both the file's signature and its version: a JSON object without a whole number of at
// least 1 under this key is refused as not being a recipe.
constexpr const char* kVersionKey = "halvane-recipe";

// These words must match the list given to Choice in Reader::Read, or a written recipe can't be
// read back.
QString ModeName(RecipeMode m) {
  switch (m) {
    case RecipeMode::Splash: return QStringLiteral("splash");
    case RecipeMode::Swap: return QStringLiteral("swap");
    case RecipeMode::Frame: return QStringLiteral("frame");
  }
  // Reached only by a value outside the enum. It is written as an empty string, which Choice then
  // refuses on reading.
  return {};
}

// Paired with the corner list in Reader::Read in the same way as the mode names.
QString CornerName(LogoCorner c) {
  switch (c) {
    case LogoCorner::BottomRight: return QStringLiteral("bottom-right");
    case LogoCorner::BottomLeft: return QStringLiteral("bottom-left");
    case LogoCorner::TopRight: return QStringLiteral("top-right");
    case LogoCorner::TopLeft: return QStringLiteral("top-left");
  }
  return {};
}

// A float as the double of its shortest decimal that reads back as the same float ("0.5529412",
// not "0.5529412031173706"), so the file is as short as it can be and still exact.
double Short(float v) {
  // to_chars and from_chars ignore the locale, which a Qt program sets from the environment.
  char text[32];
  // to_chars writes no terminating zero, so the end pointer it returns is what tells from_chars
  // where the text stops. The shortest form of any float fits well within 32 characters.
  const auto end = std::to_chars(text, text + sizeof(text), v).ptr;
  // Starts as the plainly widened value, because from_chars leaves its target alone when it can't
  // parse.
  double d = double(v);
  std::from_chars(text, end, d);
  return d;
}

QJsonArray Numbers(std::initializer_list<float> values) {
  QJsonArray a;
  for (float v : values) a.append(Short(v));
  return a;
}

QJsonArray Points(const std::vector<Vec2>& points) {
  QJsonArray a;
  for (const Vec2& p : points) a.append(Numbers({p.x, p.y}));
  return a;
}

// The destination colour is written only when the caller asks for it, which RecipeToJson does in
// swap mode. ReadFilter is given the same condition and passes over a destination in other modes.
// An empty point list gets no key, and reading then keeps the Filter's own default.
QJsonObject FilterObject(const Filter& f, bool withDestination) {
  QJsonObject o;
  o[QStringLiteral("color")] = Numbers({f.color.r, f.color.g, f.color.b, f.color.a});
  o[QStringLiteral("spread")] = Short(f.spread);
  if (withDestination)
    o[QStringLiteral("destination")] =
        Numbers({f.destination.r, f.destination.g, f.destination.b, f.destination.a});
  o[QStringLiteral("scope")] =
      f.scope == FilterScope::OnlyHere ? QStringLiteral("only-here") : QStringLiteral("everywhere");
  if (!f.points.empty()) o[QStringLiteral("points")] = Points(f.points);
  return o;
}

}  // namespace

// The order of the assignments doesn't shape the file, since QJsonObject keeps its keys sorted.
// Values are written as they are, without range checks; the limits are applied on reading.
QByteArray RecipeToJson(const Recipe& r) {
  QJsonObject o;
  o[QLatin1String(kVersionKey)] = Recipe::kVersion;
  o[QStringLiteral("mode")] = ModeName(r.mode);
  QJsonArray filters;
  for (const Filter& f : r.filters) filters.append(FilterObject(f, r.mode == RecipeMode::Swap));
  o[QStringLiteral("filters")] = filters;
  o[QStringLiteral("blackAndWhite")] = r.blackAndWhite;
  o[QStringLiteral("cleanEdges")] = r.cleanEdges;
  // Left out at its default, so a recipe of the plain grey reads as it always has.
  if (r.grey != 1.f) o[QStringLiteral("grey")] = Short(r.grey);
  if (r.mode == RecipeMode::Frame) {
    QJsonObject frame;
    frame[QStringLiteral("name")] = QString::fromStdString(r.frame.name);
    frame[QStringLiteral("offset")] = Numbers({r.frame.offset.x, r.frame.offset.y});
    frame[QStringLiteral("scale")] = Short(r.frame.scale);
    frame[QStringLiteral("swapped")] = r.frame.swapped;
    o[QStringLiteral("frame")] = frame;
  }
  // A drawn size is enough to write this part, so the size survives a round trip even when the
  // stroke list is empty.
  if (!r.strokes.list.empty() || r.strokes.drawnWidth > 0) {
    QJsonObject strokes;
    QJsonArray drawnOn;
    drawnOn.append(r.strokes.drawnWidth);
    drawnOn.append(r.strokes.drawnHeight);
    strokes[QStringLiteral("drawnOn")] = drawnOn;
    QJsonArray list;
    for (const RecipeStroke& s : r.strokes.list) {
      QJsonObject stroke;
      stroke[QStringLiteral("mode")] =
          s.mode == BrushStroke::Mode::Paint ? QStringLiteral("paint") : QStringLiteral("erase");
      stroke[QStringLiteral("size")] = Short(s.size);
      stroke[QStringLiteral("points")] = Points(s.points);
      stroke[QStringLiteral("hardness")] = Short(s.hardness);
      stroke[QStringLiteral("opacity")] = Short(s.opacity);
      stroke[QStringLiteral("smart")] = s.smart;
      list.append(stroke);
    }
    strokes[QStringLiteral("list")] = list;
    o[QStringLiteral("strokes")] = strokes;
  }
  QJsonObject logo;
  logo[QStringLiteral("shown")] = r.logo.shown;
  logo[QStringLiteral("corner")] = CornerName(r.logo.corner);
  o[QStringLiteral("logo")] = logo;
  // Zero and negative limits both become "full", which reads back as 0; a maxSide of -5 therefore
  // returns as 0.
  if (r.maxSide > 0) o[QStringLiteral("size")] = r.maxSide;
  else o[QStringLiteral("size")] = QStringLiteral("full");
  // Written only when set. On reading, a missing key leaves the Recipe's default in place.
  if (r.alphaMask) o[QStringLiteral("alphaMask")] = true;
  if (!r.original.empty()) o[QStringLiteral("original")] = QString::fromStdString(r.original);
  return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

namespace {

// Reads one object's fields, each checked; the first fault names its place and stops the read.
class Reader {
 public:
  // Empty means that nothing has failed so far. It is never cleared, so each read needs a new
  // Reader.
  QString fault;

  bool Failed() const { return !fault.isEmpty(); }
  // Returns false in every case, so a check can record its fault and leave in one statement. Later
  // faults don't replace the first. The space in the pattern keeps the text non-empty even if both
  // parts are empty, which Failed depends on.
  bool Fail(const QString& where, const QString& why) {
    if (fault.isEmpty()) fault = QStringLiteral("%1 %2").arg(where, why);
    return false;
  }

  // Both ends of the range are allowed. The check is made on the double, before narrowing: with a
  // limit of 1, 1.00000001 is refused although it would round to the float 1. The target is
  // written only on success.
  bool Number(const QJsonValue& v, const QString& where, double lo, double hi, float* out) {
    if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < lo || v.toDouble() > hi)
      return Fail(where, QStringLiteral("must be a number from %1 to %2").arg(lo).arg(hi));
    *out = float(v.toDouble());
    return true;
  }
  // JSON has a single number type, so 3.0 passes as 3 while 3.5 fails because its floor is 3.
  // Testing the range before the cast keeps the conversion to int from overflowing.
  bool Integer(const QJsonValue& v, const QString& where, int lo, int hi, int* out) {
    const double d = v.toDouble();
    if (!v.isDouble() || d != std::floor(d) || d < lo || d > hi)
      return Fail(where, QStringLiteral("must be a whole number from %1 to %2").arg(lo).arg(hi));
    *out = int(d);
    return true;
  }
  // A missing key counts as success and leaves the target as it was, so the caller's default
  // stands. The place is a prefix that carries its own dot: "logo." and "shown" give "logo.shown"
  // in the message.
  bool Bool(const QJsonObject& o, const QString& key, const QString& where, bool* out) {
    if (!o.contains(key)) return true;
    if (!o[key].isBool()) return Fail(where + key, QStringLiteral("must be true or false"));
    *out = o[key].toBool();
    return true;
  }
  // Three numbers mean an opaque colour: [1, 0.5, 0] becomes 1, 0.5, 0 with alpha 1. The size test
  // also keeps the loop within the four slots of c. The target is assigned only after every number
  // has passed.
  bool Colour(const QJsonValue& v, const QString& where, Color* out) {
    const QJsonArray a = v.toArray();
    if (!v.isArray() || (a.size() != 3 && a.size() != 4))
      return Fail(where, QStringLiteral("must be a list of 3 or 4 numbers from 0 to 1 (R, G, B, alpha)"));
    float c[4] = {0.f, 0.f, 0.f, 1.f};
    for (qsizetype i = 0; i < a.size(); ++i)
      if (!Number(a[i], QStringLiteral("%1[%2]").arg(where).arg(i), 0., 1., &c[i])) return false;
    *out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  // x is stored before y is checked, so after a false return the target may be half filled and
  // must not be used.
  bool Pair(const QJsonValue& v, const QString& where, double lo, double hi, Vec2* out) {
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 2) return Fail(where, QStringLiteral("must be a list of 2 numbers"));
    return Number(a[0], where + QStringLiteral("[0]"), lo, hi, &out->x) &&
           Number(a[1], where + QStringLiteral("[1]"), lo, hi, &out->y);
  }
  // Touched points and stroke points may lie a little past the photo's edges.
  bool PointList(const QJsonValue& v, const QString& where, std::vector<Vec2>* out) {
    if (!v.isArray()) return Fail(where, QStringLiteral("must be a list of points [x, y]"));
    const QJsonArray a = v.toArray();
    out->reserve(std::size_t(a.size()));
    for (qsizetype i = 0; i < a.size(); ++i) {
      Vec2 p;
      // The place grows with the nesting, so a bad y in the fourth point of the first filter is
      // reported at "filters[0].points[3][1]".
      if (!Pair(a[i], QStringLiteral("%1[%2]").arg(where).arg(i), -1., 2., &p)) return false;
      out->push_back(p);
    }
    return true;
  }
  // Matches the whole word, case included. As with Bool, a missing key succeeds and leaves the
  // target unchanged, so a required choice needs its own contains test, as Read does for the mode.
  // Words that don't match are collected on the way to list the allowed ones in the message.
  template <typename E>
  bool Choice(const QJsonObject& o, const QString& key, const QString& where,
              std::initializer_list<std::pair<const char*, E>> names, E* out) {
    if (!o.contains(key)) return true;
    const QString text = o[key].toString();
    QStringList all;
    for (const auto& [name, value] : names) {
      if (o[key].isString() && text == QLatin1String(name)) {
        *out = value;
        return true;
      }
      all << QStringLiteral("\"%1\"").arg(QLatin1String(name));
    }
    return Fail(where + key, QStringLiteral("must be one of %1").arg(all.join(QStringLiteral(", "))));
  }
  // False has two meanings here: the key is missing, which is no fault, or its value is not an
  // object, which records one. Callers join it with && and so skip the part in both cases; they
  // must test Failed afterwards to tell the two apart.
  bool Object(const QJsonObject& o, const QString& key, QJsonObject* out) {
    if (!o.contains(key)) return false;
    if (!o[key].isObject()) return Fail(key, QStringLiteral("must be an object"));
    *out = o[key].toObject();
    return true;
  }

  // Only the colour is required. Each other field, when missing, keeps the value the Filter was
  // constructed with.
  bool ReadFilter(const QJsonValue& v, const QString& where, bool withDestination, Filter* f) {
    if (!v.isObject()) return Fail(where, QStringLiteral("must be an object"));
    const QJsonObject o = v.toObject();
    if (!o.contains(QStringLiteral("color"))) return Fail(where, QStringLiteral("has no color"));
    if (!Colour(o[QStringLiteral("color")], where + QStringLiteral(".color"), &f->color)) return false;
    if (o.contains(QStringLiteral("spread")) &&
        !Number(o[QStringLiteral("spread")], where + QStringLiteral(".spread"), 0., 1., &f->spread))
      return false;
    if (withDestination && o.contains(QStringLiteral("destination")) &&
        !Colour(o[QStringLiteral("destination")], where + QStringLiteral(".destination"), &f->destination))
      return false;
    if (!Choice<FilterScope>(o, QStringLiteral("scope"), where + u'.',
                             {{"everywhere", FilterScope::Everywhere}, {"only-here", FilterScope::OnlyHere}},
                             &f->scope))
      return false;
    if (o.contains(QStringLiteral("points")) &&
        !PointList(o[QStringLiteral("points")], where + QStringLiteral(".points"), &f->points))
      return false;
    // PointList sets no limit on the count, so the filter's own limit is applied here, once the
    // points are in.
    if (f->points.size() > static_cast<std::size_t>(kMaxFilterPoints))
      return Fail(where + QStringLiteral(".points"), QStringLiteral("holds more than %1 points").arg(kMaxFilterPoints));
    return true;
  }

  bool ReadStrokes(const QJsonObject& o, RecipeStrokes* s) {
    if (o.contains(QStringLiteral("drawnOn"))) {
      const QJsonArray a = o[QStringLiteral("drawnOn")].toArray();
      if (!o[QStringLiteral("drawnOn")].isArray() || a.size() != 2)
        return Fail(QStringLiteral("strokes.drawnOn"), QStringLiteral("must be [width, height]"));
      if (!Integer(a[0], QStringLiteral("strokes.drawnOn[0]"), 0, 1'000'000, &s->drawnWidth) ||
          !Integer(a[1], QStringLiteral("strokes.drawnOn[1]"), 0, 1'000'000, &s->drawnHeight))
        return false;
      // A size with one side zero is no size: [0, 600] is refused, while [0, 0] and [800, 600]
      // pass.
      if ((s->drawnWidth == 0) != (s->drawnHeight == 0))
        return Fail(QStringLiteral("strokes.drawnOn"), QStringLiteral("must be both 0 or both more"));
    }
    if (!o.contains(QStringLiteral("list"))) return true;
    if (!o[QStringLiteral("list")].isArray()) return Fail(QStringLiteral("strokes.list"), QStringLiteral("must be a list"));
    const QJsonArray list = o[QStringLiteral("list")].toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
      const QString where = QStringLiteral("strokes.list[%1]").arg(i);
      if (!list[i].isObject()) return Fail(where, QStringLiteral("must be an object"));
      const QJsonObject so = list[i].toObject();
      RecipeStroke stroke;
      if (!Choice<BrushStroke::Mode>(so, QStringLiteral("mode"), where + u'.',
                                     {{"paint", BrushStroke::Mode::Paint}, {"erase", BrushStroke::Mode::Erase}},
                                     &stroke.mode))
        return false;
      // Size and points have no default to fall back on, so a stroke without either is refused,
      // while a missing mode is accepted.
      if (!so.contains(QStringLiteral("size"))) return Fail(where, QStringLiteral("has no size"));
      if (!Number(so[QStringLiteral("size")], where + QStringLiteral(".size"), 0., 1., &stroke.size)) return false;
      if (!so.contains(QStringLiteral("points"))) return Fail(where, QStringLiteral("has no points"));
      if (!PointList(so[QStringLiteral("points")], where + QStringLiteral(".points"), &stroke.points)) return false;
      // Older files have none of these: the hard, opaque, ordinary brush.
      for (const auto& [key, value] : {std::pair{QStringLiteral("hardness"), &stroke.hardness},
                                       std::pair{QStringLiteral("opacity"), &stroke.opacity}})
        if (so.contains(key) && !Number(so[key], where + u'.' + key, 0., 1., value)) return false;
      if (!Bool(so, QStringLiteral("smart"), where + u'.', &stroke.smart)) return false;
      s->list.push_back(std::move(stroke));
    }
    return true;
  }

  bool ReadFrame(const QJsonObject& o, RecipeFrame* f) {
    if (!o[QStringLiteral("name")].isString() || o[QStringLiteral("name")].toString().isEmpty())
      return Fail(QStringLiteral("frame.name"), QStringLiteral("must be a frame's name"));
    f->name = o[QStringLiteral("name")].toString().toStdString();
    // The scale has to be read before the offset, because the allowed offset is worked out from
    // it. Without a scale in the file, the RecipeFrame's default is used.
    if (o.contains(QStringLiteral("scale")) &&
        !Number(o[QStringLiteral("scale")], QStringLiteral("frame.scale"), kFrameMinScale, kFrameMaxScale, &f->scale))
      return false;
    // As the frame screen keeps it, in floats; said and checked as the shortest decimal of that.
    const double reach = Short(kFrameMaxOffset * f->scale);
    // The writer shortens offsets, so the limit must be shortened too. For a reach of 0.7f, the
    // file holds 0.7, but the float widened to a double is about 0.69999999, and comparing with
    // that would refuse an offset lying exactly on the limit.
    if (o.contains(QStringLiteral("offset")) &&
        !Pair(o[QStringLiteral("offset")], QStringLiteral("frame.offset"), -reach, reach, &f->offset))
      return false;
    return Bool(o, QStringLiteral("swapped"), QStringLiteral("frame."), &f->swapped);
  }

  // The mode comes first because it decides whether destinations and the frame part are read at
  // all. Keys that no check asks for are ignored without a fault.
  std::optional<Recipe> Read(const QJsonObject& o) {
    Recipe r;
    if (!Choice<RecipeMode>(o, QStringLiteral("mode"), QString(),
                            {{"splash", RecipeMode::Splash}, {"swap", RecipeMode::Swap}, {"frame", RecipeMode::Frame}},
                            &r.mode))
      return std::nullopt;
    // Choice accepts a missing key, so its absence is caught here. The comma operator records the
    // fault and then yields nullopt as the returned value.
    if (!o.contains(QStringLiteral("mode"))) return Fail(QStringLiteral("mode"), QStringLiteral("is missing")), std::nullopt;
    if (o.contains(QStringLiteral("filters"))) {
      if (!o[QStringLiteral("filters")].isArray())
        return Fail(QStringLiteral("filters"), QStringLiteral("must be a list")), std::nullopt;
      const QJsonArray filters = o[QStringLiteral("filters")].toArray();
      // Checked before the loop, so an overlong list is refused without reading any of its
      // filters.
      if (filters.size() > MAX_COLORS)
        return Fail(QStringLiteral("filters"), QStringLiteral("may hold at most %1").arg(MAX_COLORS)), std::nullopt;
      for (qsizetype i = 0; i < filters.size(); ++i) {
        Filter f;
        if (!ReadFilter(filters[i], QStringLiteral("filters[%1]").arg(i), r.mode == RecipeMode::Swap, &f))
          return std::nullopt;
        r.filters.push_back(std::move(f));
      }
    }
    if (!Bool(o, QStringLiteral("blackAndWhite"), QString(), &r.blackAndWhite) ||
        !Bool(o, QStringLiteral("cleanEdges"), QString(), &r.cleanEdges) ||
        !Bool(o, QStringLiteral("alphaMask"), QString(), &r.alphaMask))
      return std::nullopt;
    if (o.contains(QStringLiteral("grey")) && !Number(o[QStringLiteral("grey")], QStringLiteral("grey"), 0., 1., &r.grey))
      return std::nullopt;
    // Shared by the frame, strokes and logo parts. Each use follows a true result from Object,
    // which has just replaced the contents, so nothing carries over from the part before.
    QJsonObject part;
    // A mode's own parts are read in that mode only, as they are written.
    if (r.mode == RecipeMode::Frame && Object(o, QStringLiteral("frame"), &part) && !ReadFrame(part, &r.frame))
      return std::nullopt;
    // Catches a "frame" that is not an object, which the condition above passes over because
    // Object returned false.
    if (Failed()) return std::nullopt;
    // ReadFrame refuses an empty name, so a name still empty at this point means the frame part
    // was missing.
    if (r.mode == RecipeMode::Frame && r.frame.name.empty())
      return Fail(QStringLiteral("frame"), QStringLiteral("is missing for mode \"frame\"")), std::nullopt;
    if (Object(o, QStringLiteral("strokes"), &part) && !ReadStrokes(part, &r.strokes)) return std::nullopt;
    if (Object(o, QStringLiteral("logo"), &part) &&
        (!Bool(part, QStringLiteral("shown"), QStringLiteral("logo."), &r.logo.shown) ||
         !Choice<LogoCorner>(part, QStringLiteral("corner"), QStringLiteral("logo."),
                             {{"bottom-right", LogoCorner::BottomRight},
                              {"bottom-left", LogoCorner::BottomLeft},
                              {"top-right", LogoCorner::TopRight},
                              {"top-left", LogoCorner::TopLeft}},
                             &r.logo.corner)))
      return std::nullopt;
    // Does the same for "strokes" and "logo". If both are of the wrong type, the message names the
    // strokes, as the first fault is kept.
    if (Failed()) return std::nullopt;
    // Either the word "full" or a whole number from 1 to 1,000,000. A 0 is refused even though it
    // is the value "full" is stored as, and a missing key leaves the default.
    if (o.contains(QStringLiteral("size"))) {
      const QJsonValue size = o[QStringLiteral("size")];
      const double side = size.toDouble();
      if (size.isString() && size.toString() == QLatin1String("full")) {
        r.maxSide = 0;
      } else if (size.isDouble() && side == std::floor(side) && side >= 1 && side <= 1'000'000) {
        r.maxSide = int(side);
      } else {
        Fail(QStringLiteral("size"), QStringLiteral("must be \"full\" or a whole number of pixels from 1"));
        return std::nullopt;
      }
    }
    if (o.contains(QStringLiteral("original"))) {
      const QString name = o[QStringLiteral("original")].toString();
      // The name is checked before it enters the recipe, so one taken from a file has always
      // passed OriginalsStore::IsName.
      if (!o[QStringLiteral("original")].isString() || !OriginalsStore::IsName(name)) {
        Fail(QStringLiteral("original"), QStringLiteral("must be a kept photo's content name (64 hex digits)"));
        return std::nullopt;
      }
      r.original = name.toStdString();
    }
    return r;
  }
};

}  // namespace

// Returns nullopt on any failure, with the reason in error if the caller gave a place for it; on
// success error is left untouched.
std::optional<Recipe> RecipeFromJson(const QByteArray& bytes, QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return std::nullopt;
  };
  // Tested before parsing, so the size of the input also bounds the work and memory spent on the
  // lists inside it, such as stroke points. A file of exactly kMaxRecipeBytes is accepted.
  if (bytes.size() > kMaxRecipeBytes) return fail(QStringLiteral("the recipe is damaged: it is too large"));
  QJsonParseError parse;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
  if (parse.error != QJsonParseError::NoError)
    return fail(QStringLiteral("the recipe is damaged: not JSON (%1 at byte %2)").arg(parse.errorString()).arg(parse.offset));
  if (!doc.isObject()) return fail(QStringLiteral("the recipe is damaged: not a JSON object"));
  const QJsonObject o = doc.object();
  const QJsonValue version = o[QLatin1String(kVersionKey)];
  // A missing key gives an undefined value, which is not a number and so ends here too, as do 0
  // and 1.5.
  if (!version.isDouble() || version.toDouble() != std::floor(version.toDouble()) || version.toDouble() < 1)
    return fail(QStringLiteral("this is not a Halvane recipe: it has no \"%1\" version number").arg(QLatin1String(kVersionKey)));
  // Decided before any field is read, so a newer recipe is reported as newer and not as damaged
  // over a field this reader doesn't accept. Older versions go through the same Reader as the
  // current one.
  if (version.toDouble() > Recipe::kVersion)
    return fail(QStringLiteral("the recipe is of version %1, newer than this Halvane reads (%2 and older); "
                               "a newer Halvane applies it")
                    .arg(version.toDouble())
                    .arg(Recipe::kVersion));
  Reader reader;
  std::optional<Recipe> r = reader.Read(o);
  // The fault completes the sentence: a spread of 2 in the first filter gives "the recipe is
  // damaged: filters[0].spread must be a number from 0 to 1".
  if (!r || reader.Failed()) return fail(QStringLiteral("the recipe is damaged: %1").arg(reader.fault));
  return r;
}

}  // namespace halvane
