#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <cstdlib>

namespace halvane::test {

// Points HOME and every XDG folder at `home`, before any Qt object asks where they are.
inline bool UseHome(const QString& home) {
  const QByteArray root = QDir(home).absolutePath().toLocal8Bit();
  const struct {
    const char* name;
    const char* sub;
  } vars[] = {{"HOME", ""},
              {"XDG_CONFIG_HOME", "/.config"},
              {"XDG_CACHE_HOME", "/.cache"},
              {"XDG_DATA_HOME", "/.local/share"},
              {"XDG_STATE_HOME", "/.local/state"},
              {"XDG_PICTURES_DIR", "/Pictures"}};
  for (const auto& v : vars) {
    const QByteArray path = root + v.sub;
    if (!QDir().mkpath(QString::fromLocal8Bit(path))) return false;
    if (setenv(v.name, path.constData(), 1) != 0) return false;
  }
  return true;
}

}  // namespace halvane::test
