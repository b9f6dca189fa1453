// The German catalogue: every message finished and sound, and with German on, every screen of the
// real scene shows German only (the texts it shows and the names a screen reader says).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "app/app_controller.h"
#include "app/app_translation.h"
#include "app/app_window.h"
#include "core/swap_palette.h"
#include "studios/studio_publish.h"
#include "support/scene_tour.h"
#include "support/test_paths.h"
#include "support/wait_for.h"
#include "ui/ui_controller.h"

// GoogleTest shows a QString or QStringList as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// GoogleTest finds PrintTo by argument-dependent lookup, so it must stand in the global namespace,
// where Qt's string types live. Moved into the unnamed namespace below, it would no longer be
// picked up.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join(QStringLiteral(", ")).toStdString(); }

using namespace halvane;
using halvane::test::FindIn;
using halvane::test::WaitFor;

namespace {

struct Message {
  QString context;
  QString source;
  QString translation;
  QString type;  // "unfinished", "vanished", "obsolete", or empty when done
  // Set as soon as a translation element is met, even an empty one, so the catalogue test asks for
  // this flag and for text that is not blank.
  bool hasTranslation = false;
};

// Streams through the file once and returns what it read. It writes to error only on failure and
// never clears it, so the caller passes an empty string and tests it afterwards. A file that does
// not open gives no messages; malformed XML gives the messages read before the break, with the
// error set.
std::vector<Message> ReadCatalogue(const QString& path, QString* error) {
  std::vector<Message> messages;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot open ") + path;
    return messages;
  }
  QXmlStreamReader xml(&file);
  QString context;
  // atEnd() is also true after a parse error, so a broken file ends this loop and is reported
  // after it.
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    // A context's name comes before its messages, so the value is kept and given to each message
    // until the next name element.
    if (xml.name() == u"name") {
      context = xml.readElementText();
    } else if (xml.name() == u"message") {
      Message m;
      m.context = context;
      // readNextStartElement() returns false at the next end tag. Each branch must therefore
      // consume its child element whole; otherwise the child's own end tag would end the loop and
      // the rest of the message would be lost.
      while (xml.readNextStartElement()) {
        if (xml.name() == u"source") {
          m.source = xml.readElementText();
        } else if (xml.name() == u"translation") {
          // The attributes belong to the start tag, so they are read before readElementText()
          // moves the reader past it.
          m.type = xml.attributes().value(QStringLiteral("type")).toString();
          m.hasTranslation = true;
          m.translation = xml.readElementText();
        } else {
          xml.skipCurrentElement();
        }
      }
      messages.push_back(m);
    }
  }
  if (xml.hasError()) *error = xml.errorString();
  return messages;
}

const QString kGerman = QStringLiteral(HALVANE_SOURCE_DIR "/translations/halvane_de.ts");

// Texts German keeps as they are in English: names, and words German shares.
const QStringList kSameInGerman{"OK",       "Halvane", "Facebook", "Instagram",
                                "Original", "orange",  "Start",    "Vignette"};

// Sorted, so a translation may reorder its placeholders: "%1 of %2" and "%2 von %1" both give %1,
// %2. Repeats are kept, so one used twice in the source must be used twice in the translation.
QStringList Placeholders(const QString& text) {
  QStringList found;
  static const QRegularExpression arg(QStringLiteral("%\\d"));
  for (auto it = arg.globalMatch(text); it.hasNext();) found << it.next().captured();
  found.sort();
  return found;
}

// Each tag is taken whole, attributes included, so a changed attribute counts as a difference just
// as a dropped tag does. Sorting lets the tags change places with the word order.
QStringList Markup(const QString& text) {
  QStringList found;
  static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
  for (auto it = tag.globalMatch(text); it.hasNext();) found << it.next().captured();
  found.sort();
  return found;
}

// A catalogue text as a pattern of the texts it makes: each %N stands for any text.
QRegularExpression PatternOf(const QString& text) {
  QString pattern;
  static const QRegularExpression arg(QStringLiteral("%\\d"));
  qsizetype from = 0;
  for (auto it = arg.globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    // The text between placeholders is escaped, so a question mark or bracket in a message matches
    // only itself. The ".+" needs at least one character, so a placeholder filled with nothing
    // does not match.
    pattern +=
        QRegularExpression::escape(text.mid(from, match.capturedStart() - from)) + QStringLiteral(".+");
    from = match.capturedEnd();
  }
  pattern += QRegularExpression::escape(text.mid(from));
  // Anchored at both ends, so a short entry cannot match inside a longer text. The dot option lets
  // a placeholder's value contain line breaks.
  return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                            QRegularExpression::DotMatchesEverythingOption);
}

}  // namespace

// Every catalogue, German and any added later; only German's texts are checked for English left in.
TEST(Catalogues, EveryMessageIsFinishedAndKeepsItsPlaceholdersAndMarkup) {
  const QDir folder(QStringLiteral(HALVANE_SOURCE_DIR "/translations"));
  const QStringList files = folder.entryList({QStringLiteral("halvane_*.ts")}, QDir::Files);
  // Without this, a wrong folder or name filter would leave the loop with nothing to test, and the
  // test would pass.
  ASSERT_TRUE(files.contains("halvane_de.ts")) << files.join(", ").toStdString();
  for (const QString& file : files) {
    // A fresh string for each file, because ReadCatalogue leaves an earlier error in place.
    QString error;
    const std::vector<Message> messages = ReadCatalogue(folder.filePath(file), &error);
    ASSERT_TRUE(error.isEmpty()) << file.toStdString() << ": " << error.toStdString();
    // A floor against a catalogue that parses without error but yields few or no messages, which
    // the checks below would pass.
    ASSERT_GT(messages.size(), 100u) << file.toStdString();
    const bool german = file == "halvane_de.ts";
    for (const Message& m : messages) {
      const std::string where = (file + ": " + m.context + " / " + m.source).toStdString();
      EXPECT_TRUE(m.type.isEmpty()) << where << ": " << m.type.toStdString()
                                    << " (make translations, then translate)";
      EXPECT_TRUE(m.hasTranslation && !m.translation.trimmed().isEmpty()) << where << ": no translation";
      EXPECT_EQ(Placeholders(m.translation), Placeholders(m.source)) << where;
      EXPECT_EQ(Markup(m.translation), Markup(m.source)) << where;
      if (german && !kSameInGerman.contains(m.source)) {
        EXPECT_NE(m.translation, m.source) << where << ": still English";
      }
    }
  }
}

TEST(AppTranslationTest, InstallsGermanFromALanguageOrLocaleNameAndFallsBackToEnglish) {
  EXPECT_TRUE(AppTranslation::Available().contains("de"))
      << AppTranslation::Available().join(", ").toStdString();
  struct Case {
    const char* language;
    bool german;
  };
  // The order matters: "en" runs while German from "de-CH" is still installed, so it also shows
  // that Install takes the previous language out when it returns false.
  for (const Case& c : {Case{"de", true}, Case{"de_AT", true}, Case{"de-CH", true}, Case{"en", false},
                        Case{"en_GB", false}, Case{"xx", false}, Case{"fr", false}}) {
    EXPECT_EQ(AppTranslation::Install(QString::fromLatin1(c.language)), c.german) << c.language;
    EXPECT_EQ(AppTranslation::Current(), c.german ? "de" : "") << c.language;
    // A text from C++ and one from the scene's catalogue context, both through the installed catalogue.
    EXPECT_EQ(QCoreApplication::translate("halvane::UIFilterScreen", "Next"), c.german ? "Weiter" : "Next")
        << c.language;
    EXPECT_EQ(QCoreApplication::translate("StartScreen", "Settings"), c.german ? "Einstellungen" : "Settings")
        << c.language;
  }
  // A language chosen by name sets the numbers' format too; removed, the system's is back.
  ASSERT_TRUE(AppTranslation::Install("de"));
  // QLocale() is the process-wide default, so this shows that Install changes the number format
  // for the whole program and not just the texts.
  EXPECT_EQ(QLocale().toString(2.5, 'f', 1), "2,5");
  AppTranslation::Remove();
  EXPECT_EQ(QLocale(), QLocale::system());
  EXPECT_EQ(QCoreApplication::translate("halvane::UIFilterScreen", "Next"), "Next");
}

// Builds its patterns from the catalogue file, then runs the scene in German. Each test drives the
// app from screen to screen, waits for a sign that the screen is there, and calls Check on it.
class GermanSceneTest : public test::SceneTour {
 protected:
  void SetUp() override {
    QString error;
    for (const Message& m : ReadCatalogue(kGerman, &error)) {
      // Every translation counts as German, including those equal to their source.
      german.push_back(PatternOf(m.translation));
      // Texts that are the same in both languages stay out, so they are never named as English.
      // The source is kept beside its pattern for the fault message.
      if (m.translation != m.source && !kSameInGerman.contains(m.source))
        english.push_back({PatternOf(m.source), m.source});
    }
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Installed before OpenApp, so the scene is built with German already in place.
    ASSERT_TRUE(AppTranslation::Install(QStringLiteral("de")));
    OpenApp();
  }
  void TearDown() override {
    // The scene goes first, while German is still installed. Remove then resets the process-wide
    // language, which would otherwise carry over into later tests.
    app.reset();
    AppTranslation::Remove();
  }

  // What is wrong with one text the user meets: English, or not from the catalogue at all.
  QString Fault(const QString& text) const {
    // Numbers, punctuation, signs and the letter v need no translation: "2,5×" and "v1.2" pass
    // without a catalogue entry.
    static const QRegularExpression neutral(QStringLiteral("^[\\d\\s.,:;+\\-−×·%v()]*$"));
    const QString t = text.trimmed();
    if (t.isEmpty() || neutral.match(t).hasMatch() || kSameInGerman.contains(t)) return {};
    // German is tried first, so a text that fits both lists is accepted.
    for (const QRegularExpression& p : german)
      if (p.match(t).hasMatch()) return {};
    // Only names the kind of fault: a known source text left in English, or else a text that never
    // came from the catalogue.
    for (const auto& [pattern, source] : english)
      if (pattern.match(t).hasMatch()) return QStringLiteral("English \"%1\" (from \"%2\")").arg(t, source);
    return QStringLiteral("not in the catalogue: \"%1\"").arg(t);
  }

  // Every shown text and every name a screen reader finds on the screen now; a fault fails the test.
  void Check(const char* screen) {
    // Qt keeps accessibility inactive until a client asks for it, so the test turns it on, ahead
    // of the wait below.
    QAccessible::setActive(true);
    QTest::qWait(50);  // delegates and bindings settle
    QStringList faults;
    int texts = 0;
    std::function<void(QQuickItem*)> items = [&](QQuickItem* item) {
      // isVisible() is false for everything below a hidden item, so the whole branch can be
      // skipped. Opacity does not affect it, so texts faded out are still checked.
      if (!item->isVisible()) return;
      for (const char* property : {"text", "placeholderText", "title"}) {
        const QVariant value = item->property(property);
        // An item without the property gives an invalid QVariant. This skips it, and also a
        // property of the same name that holds something other than a string.
        if (value.metaType() != QMetaType::fromType<QString>()) continue;
        const QString fault = Fault(value.toString());
        // The three values go into one arg() call, so a "%1" quoted inside the fault is not itself
        // replaced.
        if (!fault.isEmpty())
          faults
              << QStringLiteral("%1 %2 of %3").arg(fault, QString::fromLatin1(property), item->objectName());
        // Counts empty strings too; it shows that the walk reached items with text, not how many
        // were judged.
        ++texts;
      }
      for (QQuickItem* child : item->childItems()) items(child);
    };
    items(app->Window()->contentItem());
    std::function<void(QAccessibleInterface*, int)> names = [&](QAccessibleInterface* iface, int depth) {
      // The depth limit keeps the recursion bounded whatever the accessible tree looks like.
      if (!iface || depth > 200 || iface->state().invisible) return;
      const QString fault = Fault(iface->text(QAccessible::Name));
      if (!fault.isEmpty()) faults << QStringLiteral("%1 (accessible name)").arg(fault);
      for (int i = 0; i < iface->childCount(); ++i) names(iface->child(i), depth + 1);
    };
    names(QAccessible::queryAccessibleInterface(app->Window()), 0);
    // The window is not an item, so the walk over its content does not see its title.
    const QString title = Fault(app->Window()->title());
    if (!title.isEmpty()) faults << title + QStringLiteral(" (window title)");
    // Repeated delegates can report the same text under the same object name.
    faults.removeDuplicates();
    // An EXPECT, so the test goes on and one run lists the faults of later screens too.
    EXPECT_TRUE(faults.isEmpty()) << screen << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_GT(texts, 0) << screen << ": no text at all";
  }

  std::vector<QRegularExpression> german;
  std::vector<std::pair<QRegularExpression, QString>> english;
};

TEST_F(GermanSceneTest, TheStartScreenItsSectionsAndPanelsAreGerman) {
  UIController& ui = app->Ui();
  UIStudioStart& start = *ui.uiStudioStart;
  ASSERT_TRUE(WaitFor([&] { return Find("modeSplash") != nullptr; }));
  Check("start section");
  // Check accepts any German catalogue text in any place; this pins the right one to this item.
  EXPECT_EQ(Find("modeSplash")->property("title").toString(), "Farbakzent");

  start.startSection->editModeSplashButton->click();
  ASSERT_TRUE(WaitFor([&] { return Find("takePhoto") != nullptr; }));
  Check("select-photo panel");
  start.startSection->selectPhotoPanel_CloseButton->click();

  start.startSection->infoButton->click();
  ASSERT_TRUE(WaitFor([&] { return ui.uiInfo->IsActive(); }));
  Check("start info panel");
  // The info panel is shared by the screens. Left open, it would satisfy the next wait on IsActive
  // at once, and the wrong panel would be checked.
  ui.uiInfo->Hide();

  start.gallerySectionButton->click();
  ASSERT_TRUE(WaitFor([&] { return start.gallerySection->IsActive(); }));
  Check("empty gallery section");
  const QString saved = gallery.path() + "/" + StudioPublish::kAlbum + "/Halvane_edit.jpg";
  // QFile::copy creates no folders and does not overwrite, so the album folder must exist and hold
  // no file of this name yet.
  ASSERT_TRUE(QFile::copy(PhotoPath("rocket.jpg"), saved));
  start.settingsSectionButton->click();
  ASSERT_TRUE(WaitFor([&] { return start.settingsSection->IsActive(); }));
  Check("settings section");
  start.settingsSection->infoButton->click();
  ASSERT_TRUE(WaitFor([&] { return ui.uiInfo->IsActive(); }));
  Check("settings info panel");
  ui.uiInfo->Hide();

  // Coming back from the settings section, the gallery has to show the file copied in meanwhile;
  // the wait for its first box proves that it does, and makes Box(0) below usable.
  start.gallerySectionButton->click();
  ASSERT_TRUE(WaitFor([&] { return Find("galleryBox0") != nullptr; }));
  Check("gallery section with an edit");
  start.gallerySection->Box(0)->openButton->click();
  ASSERT_TRUE(WaitFor([&] { return Find("editPhoto") != nullptr; }));
  Check("big-photo panel");
  start.gallerySection->editButton->click();
  ASSERT_TRUE(WaitFor([&] { return Find("editFrame") != nullptr; }));
  Check("big-photo panel's mode choice");
  start.gallerySection->ClosePhotoPanel();

  // The back key on the start screen's first page asks whether to leave.
  start.startSectionButton->click();
  app->Controller().OnEscape();
  ASSERT_TRUE(WaitFor([&] { return ui.uiAlerts->IsShowingConfirmation(); }));
  Check("exit question");
  EXPECT_EQ(ui.uiAlerts->confirmation->dialogText->text(), "Möchtest du Halvane wirklich beenden?");
}

TEST_F(GermanSceneTest, TheSplashManualAndPublishScreensAreGerman) {
  UIController& ui = app->Ui();
  app->StartEditing(StudioEditMode::Splash);
  ASSERT_TRUE(WaitFor([&] { return ui.uiStudio->IsActive() && Settled(); }));
  Check("splash screen");
  Click("imagePointer");
  Click("swatch0");
  ASSERT_TRUE(WaitFor([&] { return Find("removeButton") != nullptr; }));
  Check("splash screen with a filter");
  Click("removeButton");
  ASSERT_TRUE(WaitFor([&] { return ui.uiAlerts->IsShowingConfirmation(); }));
  Check("remove question");
  Click("acceptButton");
  ASSERT_TRUE(WaitFor([&] { return !ui.uiAlerts->IsShowingConfirmation(); }));
  ui.uiStudio->infoButton->click();
  ASSERT_TRUE(WaitFor([&] { return ui.uiInfo->IsActive(); }));
  Check("splash info panel");
  ui.uiInfo->Hide();
  // One call more than MAX_COLORS, so the limit is passed even with no colour box left from
  // before. The first component rises by 1/30 each time, so no two colours are equal.
  for (int i = 0; i < MAX_COLORS + 1; ++i)
    ui.uiStudio->AddNewColorBox({float(i + 1) / 30.f, 0.6f, 0.3f, 1.f});
  ASSERT_TRUE(WaitFor([&] { return ui.uiInfo->IsActive(); }));
  Check("too many colors message");
  ui.uiInfo->Hide();

  app->Controller().Next();
  ASSERT_TRUE(WaitFor([&] { return ui.uiStudioManual->IsActive() && Settled(); }));
  Check("manual screen");
  EXPECT_EQ(ui.uiTopBar->nextText->text(), "Weiter");
  ui.uiStudioManual->selectorMove->click();
  Check("manual screen, moving");
  // The zoom in the hint has German's decimal comma.
  std::function<QString(QQuickItem*)> zoomHint = [&](QQuickItem* item) -> QString {
    // Depth first, returning the first visible text that ends in the multiplication sign. Items
    // without a text property read as an empty string and are passed over.
    if (!item->isVisible()) return {};
    const QString text = item->property("text").toString();
    if (text.endsWith(u'×')) return text;
    for (QQuickItem* child : item->childItems())
      if (QString found = zoomHint(child); !found.isEmpty()) return found;
    return {};
  };
  EXPECT_TRUE(zoomHint(app->Window()->contentItem()).endsWith(QStringLiteral("· 1,0×")))
      << zoomHint(app->Window()->contentItem()).toStdString();
  ui.uiStudioManual->infoButton->click();
  ASSERT_TRUE(WaitFor([&] { return ui.uiInfo->IsActive(); }));
  Check("manual info panel");
  ui.uiInfo->Hide();

  app->Controller().Next();
  ASSERT_TRUE(WaitFor([&] { return ui.uiStudioPublish->IsActive() && Settled(); }));
  Check("publish screen");
  ui.uiStudioPublish->removeLogoCancel->click();
  // Waits for the panel and for its button, with a longer limit than the other waits, because the
  // picture is being saved here.
  ASSERT_TRUE(WaitFor(
      [&] { return ui.uiStudioPublish->sharePanel->active() && Find("shareButton") != nullptr; }, 20000));
  Check("publish screen, saved");
  ui.uiStudioPublish->instagramButton->click();
  ASSERT_TRUE(WaitFor([&] { return ui.uiAlerts->IsShowingConfirmation(); }));
  Check("share question");
  ui.uiAlerts->confirmation->acceptButton->click();
  // This is the controller's own sharePanel, not the publish screen's panel of the same name
  // awaited above.
  ASSERT_TRUE(WaitFor([&] { return ui.sharePanel->IsActive(); }));
  Check("share panel");
  ui.sharePanel->close();
  ui.uiTopBar->nextButton->click();
  ASSERT_TRUE(WaitFor([&] { return ui.uiAlerts->IsShowingConfirmation(); }));
  Check("rating question");
}

TEST_F(GermanSceneTest, TheSwapFrameAndPickerScreensAreGerman) {
  UIController& ui = app->Ui();
  OpenWithAFilter(StudioEditMode::SwapColor, "destinySwatch");
  Check("swap screen with a filter");
  ui.uiStudioSwap->swapBlackAndWhiteMode->click();
  Check("swap screen, black and white");
  OpenThePickerOnBlue();
  Check("colour picker");
  Click(kBlueCell.c_str());
  ui.uiStudioSwap->infoButton->click();
  ASSERT_TRUE(WaitFor([&] { return ui.uiInfo->IsActive(); }));
  Check("swap info panel");
  ui.uiInfo->Hide();

  // The Frame mode is started from the start screen, so the test first goes back and lets it
  // settle.
  app->Controller().Back();
  ASSERT_TRUE(WaitFor([&] { return ui.uiStudioStart->IsActive() && Settled(); }));
  app->StartEditing(StudioEditMode::Frame);
  ASSERT_TRUE(WaitFor([&] { return ui.uiStudioFrame->IsActive() && Settled(); }));
  // The frame boxes must exist before at(1) is asked for.
  ASSERT_TRUE(WaitFor([&] { return Find("frame1") != nullptr; }));
  ui.uiStudioFrame->FrameBoxes().at(1)->actionButton->click();
  Check("frame screen");
  ui.uiStudioFrame->infoButton->click();
  ASSERT_TRUE(WaitFor([&] { return ui.uiInfo->IsActive(); }));
  Check("frame info panel");
}
