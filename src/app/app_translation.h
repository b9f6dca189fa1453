#pragma once

#include <QString>

namespace halvane {

// The user's language for the app's texts. American English is the source language and needs no
// catalogue; another language's catalogue is built into the app from translations/halvane_<lang>.ts.
class AppTranslation {
 public:
  // Installs the catalogue of `language` ("de", "de_AT", "de-DE"), or of the system's locale when it
  // is empty, plus Qt's own for the dialogs Qt draws where the system has it. Call it before the
  // screens are made: their texts are read once, when they are built. A language without a
  // catalogue leaves English and returns false; a second call replaces the first.
  static bool Install(const QString& language = {});
  // Back to English.
  static void Remove();
  // The language of the installed catalogue ("de"), empty for English.
  static QString Current();
  // The languages that have a catalogue, besides English.
  static QStringList Available();
};

}  // namespace halvane
