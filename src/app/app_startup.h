#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace halvane {

// What the app and the demo set up the same way, so the demo walks the very app a user starts.

// Before the QGuiApplication: large buffers go back to the system when freed, and the GPU layer
// shares its textures with Qt Quick's OpenGL contexts.
void PrepareProcess();
// After it: the names the settings, the desktop entry and the shell know the app by.
void NameApplication();

// The options both programs take.
struct CommonOptions {
  CommonOptions();
  void AddTo(QCommandLineParser& parser) const;

  QCommandLineOption galleryDir;
  QCommandLineOption lang;
};

}  // namespace halvane
