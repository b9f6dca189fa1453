#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace halvane {

// Captures every log message while alive, as "category: message" lines, and still prints them.
// Captures nest: the innermost receives the lines.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  QStringList Lines() const { return lines_; }
  // True when some line contains `text`.
  bool Contains(const QString& text) const;
  // Lines logged at warning level or above (the error log).
  QStringList Errors() const { return errors_; }
  void Clear();

 private:
  static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

  QStringList lines_;
  QStringList errors_;
  LogCapture* previous_ = nullptr;
  QtMessageHandler previousHandler_ = nullptr;
};

}  // namespace halvane
