/*
 * Keeps a recipe's JSON as an XMP property in a JPEG's APP1 segments and finds it there again.
 * Writing wraps the escaped JSON in one packet; if that outgrows a segment, the property moves to
 * a second document cut into chunks, and the main packet keeps only its MD5. Reading goes the
 * other way: the APP1 payloads are collected, the first standard packet is parsed, and only when
 * it holds no recipe but names an extension are the chunks joined, checked and parsed. The two
 * halves must agree on the chunk layout, byte for byte.
 */
#include "platform/recipe_xmp.h"

#include <QCryptographicHash>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/log.h"
#include "platform/recipe_json.h"

namespace halvane {

namespace {

constexpr char kXmpHeader[] = "http://ns.adobe.com/xap/1.0/";  // and its NUL
// sizeof counts the closing NUL, which is part of the header on disk: 29 bytes here, 35 for the
// extended one.
constexpr qsizetype kXmpHeaderSize = sizeof(kXmpHeader);
constexpr char kExtHeader[] = "http://ns.adobe.com/xmp/extension/";
constexpr qsizetype kExtHeaderSize = sizeof(kExtHeader);
constexpr char kNoteNamespace[] = "http://ns.adobe.com/xmp/note/";
// An APP1 payload holds at most 65533 bytes; the standard packet its header less, and an extended
// chunk what Adobe's own writers put in one.
constexpr qsizetype kMaxPacket = 65533 - kXmpHeaderSize;
// With 35 bytes of header and 40 of name, length and offset, a full chunk makes a payload of 65475
// bytes, under the 65533 limit.
constexpr qsizetype kExtChunk = 65400;

// Quotes pass unchanged, so the result fits element text but not an attribute value.
QByteArray EscapeXml(const QByteArray& text) {
  QByteArray out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\r': out += "&#13;"; break;  // XML turns a bare CR into LF
      default: out += c;
    }
  }
  return out;
}

QByteArray RecipeProperty(const QByteArray& json) {
  return "<halvane:recipe>" + EscapeXml(json) + "</halvane:recipe>";
}

// `attributes` follows rdf:about="" directly, so a non-empty one must begin with a space, as
// OurNamespace does.
QByteArray Meta(const QByteArray& attributes, const QByteArray& body) {
  return QByteArray("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                    " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                    "  <rdf:Description rdf:about=\"\"") +
         attributes + ">\n   " + body + "\n  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n";
}

// Wraps the main packet only; the extended document is stored and hashed without these processing
// instructions.
QByteArray Packet(const QByteArray& meta) {
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n" + meta +
         "<?xpacket end=\"w\"?>";
}

QByteArray OurNamespace() { return QByteArray(" xmlns:halvane=\"") + kRecipeXmpNamespace + "\""; }

void AppendBE32(QByteArray& out, quint32 v) {
  out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}
quint32 BE32(const char* p) {
  // Plain char may be signed, and a byte of 0x80 or more would then spread its sign over the
  // higher bits.
  const auto* u = reinterpret_cast<const uchar*>(p);
  return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

// The APP1 payloads before the first scan: the image data after it holds no metadata.
QList<QByteArrayView> App1Payloads(QByteArrayView data) {
  // These are views into `data`, not copies, so the bytes must outlive the list. Broken structure
  // ends the walk but keeps what was found before it.
  QList<QByteArrayView> found;
  const auto* p = reinterpret_cast<const uchar*>(data.data());
  const qsizetype n = data.size();
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return found;
  qsizetype i = 2;
  while (i + 4 <= n) {
    if (p[i] != 0xFF) return found;
    const uchar marker = p[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return found;
    // These markers stand alone; reading a length after them would jump to a wrong place.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker. With length 16 the payload is the 14
    // bytes from i + 4, and the next marker is at i + 18.
    const qsizetype length = (p[i + 2] << 8) | p[i + 3];
    if (length < 2 || i + 2 + length > n) return found;
    if (marker == 0xE1) found.append(data.sliced(i + 4, length - 2));
    i += 2 + length;
  }
  return found;
}

// `ok` means only that the XML was read to its end; both texts may still be empty.
struct Parsed {
  bool ok = false;
  QByteArray recipe;     // the property's text; empty when the packet has none
  QByteArray extension;  // xmpNote:HasExtendedXMP, empty when none
  QString error;
};

// The packet read as XML, without a DTD (no entities of its own). Both properties are taken as
// elements or attributes, as XMP allows either.
Parsed ParsePacket(QByteArrayView xml) {
  Parsed out;
  QXmlStreamReader reader(xml.toByteArray());
  const QString ours = QString::fromLatin1(kRecipeXmpNamespace);
  const QString note = QString::fromLatin1(kNoteNamespace);
  // The first recipe property wins, even an empty one.
  bool haveRecipe = false;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::DTD) {
      out.error = QStringLiteral("the XMP packet declares a DTD");
      return out;
    }
    if (token != QXmlStreamReader::StartElement) continue;
    for (const QXmlStreamAttribute& a : reader.attributes()) {
      if (a.namespaceUri() == note && a.name() == u"HasExtendedXMP") out.extension = a.value().toLatin1();
      if (a.namespaceUri() == ours && a.name() == u"recipe" && !haveRecipe) {
        out.recipe = a.value().toUtf8();
        haveRecipe = true;
      }
    }
    if (reader.namespaceUri() == note && reader.name() == u"HasExtendedXMP") {
      // A child element inside the property makes readElementText raise a reader error, which the
      // check after the loop turns into a failure.
      out.extension = reader.readElementText().toLatin1();
    } else if (reader.namespaceUri() == ours && reader.name() == u"recipe" && !haveRecipe) {
      out.recipe = reader.readElementText().toUtf8();
      haveRecipe = true;
    }
  }
  // atEnd() is also true after an error, so without this check a truncated packet would pass as
  // complete.
  if (reader.hasError()) {
    out.error = QStringLiteral("the XMP packet is not well-formed (%1)").arg(reader.errorString());
    return out;
  }
  out.ok = true;
  return out;
}

// The extended packet whose MD5 is `guid`, joined from its chunks; empty with `error` set otherwise.
QByteArray JoinExtension(const QList<QByteArrayView>& app1, const QByteArray& guid, qsizetype fileSize,
                         QString* error) {
  // Sorted by offset, so the chunks may stand in the file in any order; of two with the same
  // offset the first is kept.
  std::map<quint32, QByteArrayView> chunks;
  quint32 full = 0;
  for (QByteArrayView s : app1) {
    // After the header come 32 digits of MD5, 4 bytes of full length and 4 of offset, then the
    // data.
    if (s.size() < kExtHeaderSize + 40 || std::memcmp(s.data(), kExtHeader, kExtHeaderSize) != 0) continue;
    if (s.sliced(kExtHeaderSize, 32) != QByteArrayView(guid)) continue;
    const quint32 length = BE32(s.data() + kExtHeaderSize + 32);
    if (full != 0 && length != full) return *error = QStringLiteral("the extended XMP chunks disagree"), QByteArray();
    full = length;
    chunks.emplace(BE32(s.data() + kExtHeaderSize + 36), s.sliced(kExtHeaderSize + 40));
  }
  if (chunks.empty()) return *error = QStringLiteral("the extended XMP is missing"), QByteArray();
  // The chunks are in the file, so a true length is below its size.
  if (qsizetype(full) > fileSize) return *error = QStringLiteral("the extended XMP is longer than the file"), QByteArray();
  QByteArray joined;
  joined.reserve(qsizetype(full));
  for (const auto& [offset, chunk] : chunks) {
    // Each chunk must begin where the last ended. With 65400 bytes joined, an offset of 65401 is a
    // gap and 65399 an overlap.
    if (offset != quint32(joined.size()) || qsizetype(offset) + chunk.size() > qsizetype(full))
      return *error = QStringLiteral("the extended XMP has a chunk missing or out of place"), QByteArray();
    joined.append(chunk);
  }
  // A missing last chunk leaves no gap for the loop to notice, only a short total.
  if (joined.size() != qsizetype(full))
    return *error = QStringLiteral("the extended XMP is cut short"), QByteArray();
  if (QCryptographicHash::hash(joined, QCryptographicHash::Md5).toHex().toUpper() != guid)
    return *error = QStringLiteral("the extended XMP does not match its checksum"), QByteArray();
  return joined;
}

// The reason is logged even when the caller passes no `why`.
std::optional<Recipe> Refuse(QString* why, const QString& reason) {
  qCInfo(lcPlatform).noquote() << "JPEG recipe: none read," << reason;
  if (why) *why = reason;
  return std::nullopt;
}

}  // namespace

QList<QByteArray> RecipeXmpSegments(const QByteArray& json) {
  if (json.isEmpty()) return {};
  const QByteArray header(kXmpHeader, kXmpHeaderSize);
  const QByteArray whole = Packet(Meta(OurNamespace(), RecipeProperty(json)));
  if (whole.size() <= kMaxPacket) return {header + whole};

  // Too long for one segment: the property goes to the extended packet, named by its MD5.
  const QByteArray extended = Meta(OurNamespace(), RecipeProperty(json));
  // The MD5 covers the whole document before it is cut, in the upper-case hex that JoinExtension
  // compares with.
  const QByteArray guid = QCryptographicHash::hash(extended, QCryptographicHash::Md5).toHex().toUpper();
  QList<QByteArray> segments{
      header + Packet(Meta(QByteArray(" xmlns:xmpNote=\"") + kNoteNamespace + "\" xmpNote:HasExtendedXMP=\"" +
                               guid + "\"",
                           QByteArray()))};
  // A document of 150000 bytes gives offsets 0, 65400 and 130800, the last chunk holding 19200
  // bytes.
  for (qsizetype at = 0; at < extended.size(); at += kExtChunk) {
    QByteArray s(kExtHeader, kExtHeaderSize);
    s += guid;
    // Full length first, then offset, both big-endian: JoinExtension reads them at these places.
    AppendBE32(s, quint32(extended.size()));
    AppendBE32(s, quint32(at));
    s += extended.mid(at, kExtChunk);
    segments.append(s);
  }
  return segments;
}

std::optional<Recipe> ReadJpegRecipe(QByteArrayView jpeg, QString* why) {
  const QList<QByteArrayView> app1 = App1Payloads(jpeg);
  const auto main = std::find_if(app1.begin(), app1.end(), [](QByteArrayView s) {
    return s.size() > kXmpHeaderSize && std::memcmp(s.data(), kXmpHeader, kXmpHeaderSize) == 0;
  });
  if (main == app1.end()) return Refuse(why, QStringLiteral("there is no recipe in it"));
  Parsed parsed = ParsePacket(main->sliced(kXmpHeaderSize));
  if (!parsed.ok) return Refuse(why, QStringLiteral("the recipe is damaged: %1").arg(parsed.error));
  // A recipe in the main packet takes precedence, and the chunks are then not looked at.
  if (parsed.recipe.isEmpty() && !parsed.extension.isEmpty()) {
    if (parsed.extension.size() != 32)
      return Refuse(why, QStringLiteral("the recipe is damaged: a bad extended XMP name"));
    QString error;
    const QByteArray extended = JoinExtension(app1, parsed.extension, jpeg.size(), &error);
    if (extended.isEmpty()) return Refuse(why, QStringLiteral("the recipe is damaged: %1").arg(error));
    // Replaces the first result whole; an extension named inside the extended document is not
    // followed.
    parsed = ParsePacket(extended);
    if (!parsed.ok) return Refuse(why, QStringLiteral("the recipe is damaged: %1").arg(parsed.error));
  }
  if (parsed.recipe.isEmpty()) return Refuse(why, QStringLiteral("there is no recipe in it"));
  QString error;
  std::optional<Recipe> recipe = RecipeFromJson(parsed.recipe, &error);
  // Passed on without a prefix, since RecipeFromJson's line is already a full reason.
  if (!recipe) return Refuse(why, error);
  return recipe;
}

}  // namespace halvane
