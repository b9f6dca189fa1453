#pragma once

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace halvane::fuzz {

// One application for the whole run (image plugins and settings need it), with logging silenced:
// a fuzzer's inputs are bad on purpose, and a line per input would cost more than the input.
inline void Start() {
  static int argc = 1;
  static char name[] = "halvane-fuzz";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  static QGuiApplication app(argc, argv);
}

// A folder of the run's own, and `bytes` written to `name` in it (the same file each input).
inline const QTemporaryDir& Scratch() {
  static QTemporaryDir dir;
  if (!dir.isValid()) std::abort();
  return dir;
}

inline QString WriteScratch(const QString& name, const std::uint8_t* data, std::size_t size) {
  const QString path = Scratch().filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  return path;
}

}  // namespace halvane::fuzz
