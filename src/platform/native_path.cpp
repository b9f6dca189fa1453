/*
 * Turns file-name bytes into a QString and back without losing bytes that are not UTF-8.
 * Utf8Length picks out each valid sequence when reading; a byte outside one becomes a lone low
 * surrogate, which IsEscapedByte recognises when the path goes back to bytes or into a message.
 * The two directions must agree on that range, or a path would name another file.
 */
#include "platform/native_path.h"

namespace halvane {

namespace {

// ASCII bytes are valid UTF-8, so just 0x80 to 0xFF are escaped, landing on U+DC80 to U+DCFF: 0xE9
// becomes U+DCE9.
constexpr char16_t kEscapeBase = 0xDC00;

bool IsEscapedByte(const QString& s, qsizetype i) {
  const char16_t c = s[i].unicode();
  if (c < 0xDC80 || c > 0xDCFF) return false;
  // The low half of a real surrogate pair follows a high half.
  return i == 0 || !s[i - 1].isHighSurrogate();
}

// The length of the valid UTF-8 sequence at p (1..4), or 0 when it is not one: overlong forms,
// surrogates and code points past U+10FFFF are not valid.
int Utf8Length(const unsigned char* p, qsizetype left) {
  const unsigned char b = p[0];
  if (b < 0x80) return 1;
  int n = 0;
  char32_t cp = 0;
  if ((b & 0xE0) == 0xC0) n = 2, cp = b & 0x1F;
  else if ((b & 0xF0) == 0xE0) n = 3, cp = b & 0x0F;
  else if ((b & 0xF8) == 0xF0) n = 4, cp = b & 0x07;
  else return 0;
  // A sequence cut off by the end counts as invalid, so its bytes are escaped one by one.
  if (left < n) return 0;
  for (int k = 1; k < n; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[k] & 0x3F);
  }
  // The smallest code point each length may hold, indexed by n. The bytes C0 AF give 0x2F, below
  // 0x80, and are refused as overlong.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

QString PathFromNative(QByteArrayView bytes) {
  QString out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n;) {
    const int length = Utf8Length(p + i, n - i);
    if (length == 0) {
      out += QChar(char16_t(kEscapeBase + p[i]));
      ++i;
      continue;
    }
    out += QString::fromUtf8(reinterpret_cast<const char*>(p + i), length);
    i += length;
  }
  return out;
}

QByteArray NativePath(const QString& path) {
  QByteArray out;
  out.reserve(path.size());
  // Start of the ordinary text not yet converted; it is converted in whole runs, so surrogate
  // pairs stay together.
  qsizetype plainFrom = 0;
  const auto flush = [&](qsizetype to) {
    if (to > plainFrom) out += QStringView(path).mid(plainFrom, to - plainFrom).toUtf8();
  };
  for (qsizetype i = 0; i < path.size(); ++i) {
    if (!IsEscapedByte(path, i)) continue;
    flush(i);
    out += char(path[i].unicode() - kEscapeBase);
    plainFrom = i + 1;
  }
  flush(path.size());
  return out;
}

QString PathForMessage(const QString& path) {
  QString out;
  for (qsizetype i = 0; i < path.size(); ++i) {
    if (IsEscapedByte(path, i))
      out += QStringLiteral("\\x%1").arg(path[i].unicode() - kEscapeBase, 2, 16, QLatin1Char('0'));
    else
      out += path[i];
  }
  return out;
}

}  // namespace halvane
