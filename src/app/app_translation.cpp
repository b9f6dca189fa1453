#include "app/app_translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "platform/log.h"

namespace halvane {

namespace {

// The catalogues, built by lrelease and embedded as resources.
constexpr auto kFolder = ":/i18n";

struct Installed {
  std::unique_ptr<QTranslator> app;
  std::unique_ptr<QTranslator> qt;
  QString language;
};

Installed& Current_() {
  static Installed installed;
  return installed;
}

}  // namespace

bool AppTranslation::Install(const QString& language) {
  Remove();
  // QLocale reads "de", "de_AT" and "de-AT" alike; a name it does not know is the C locale, English.
  const QLocale locale = language.isEmpty() ? QLocale::system() : QLocale(language);
  if (locale.language() == QLocale::English) return false;
  auto app = std::make_unique<QTranslator>();
  if (locale.language() == QLocale::C ||
      !app->load(locale, QStringLiteral("halvane"), QStringLiteral("_"), QString::fromLatin1(kFolder))) {
    if (!language.isEmpty())
      qCWarning(lcFlow).noquote() << "Language:" << language << "has no catalogue; the app stays in English";
    return false;
  }
  Installed& installed = Current_();
  QCoreApplication::installTranslator(app.get());
  // Numbers follow the language chosen (a decimal comma in German); the system's locale already is
  // the default.
  if (!language.isEmpty()) QLocale::setDefault(locale);
  installed.app = std::move(app);
  installed.language = QLocale(installed.app->language()).name().section(u'_', 0, 0);
  // Qt's own texts (the file dialog's buttons), where the system has Qt's catalogues; without them
  // those few stay English.
  auto qt = std::make_unique<QTranslator>();
  if (qt->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt.get());
    installed.qt = std::move(qt);
  }
  qCInfo(lcFlow).noquote() << "Language:" << installed.language;
  return true;
}

void AppTranslation::Remove() {
  Installed& installed = Current_();
  if (installed.app) QCoreApplication::removeTranslator(installed.app.get());
  if (installed.qt) QCoreApplication::removeTranslator(installed.qt.get());
  if (installed.app) QLocale::setDefault(QLocale::system());
  installed = Installed{};
}

QString AppTranslation::Current() { return Current_().language; }

QStringList AppTranslation::Available() {
  QStringList languages;
  for (const QString& file :
       QDir(QString::fromLatin1(kFolder)).entryList({QStringLiteral("halvane_*.qm")}, QDir::Files))
    languages << file.mid(8, file.size() - 8 - 3);
  languages.sort();
  return languages;
}

}  // namespace halvane
