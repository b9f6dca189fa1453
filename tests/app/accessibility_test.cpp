// The real scene as a screen reader meets it: on every screen each control has a role and a name.
#include <gtest/gtest.h>

#include "support/scene_tour.h"
#include "core/swap_palette.h"

#include <QAccessible>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "app/app_controller.h"
#include "app/app_window.h"
#include "studios/studio_publish.h"
#include "support/pictures.h"
#include "support/test_paths.h"
#include "support/wait_for.h"
#include "ui/ui_controller.h"

using namespace halvane;
using halvane::test::FindIn;
using halvane::test::WaitFor;

namespace {

// QObject::isSignalConnected is protected; a pointer to it taken through a class of our own calls it on
// any object. It also sees QML's own handlers (onClicked: ...).
struct SignalPeek : QObject {
  static bool Connected(const QObject* object, const QMetaMethod& signal) {
    bool (QObject::*connected)(const QMetaMethod&) const = &SignalPeek::isSignalConnected;
    return (object->*connected)(signal);
  }
};

bool HasHandler(QQuickItem* item, const char* signature) {
  const QMetaObject* meta = item->metaObject();
  const int index = meta->indexOfSignal(QMetaObject::normalizedSignature(signature).constData());
  return index >= 0 && SignalPeek::Connected(item, meta->method(index));
}

// An item a finger can use that is not a control of its own: a mouse area with a handler, or the
// photo's touch area.
bool TakesTouches(QQuickItem* item) {
  if (item->inherits("halvane::PointerArea")) return true;
  if (!item->inherits("QQuickMouseArea")) return false;
  return HasHandler(item, "clicked(QQuickMouseEvent*)") || HasHandler(item, "pressed(QQuickMouseEvent*)") ||
         HasHandler(item, "released(QQuickMouseEvent*)");
}

bool IsControlRole(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::PageTab:
    case QAccessible::ListItem:
    case QAccessible::Cell:
    case QAccessible::ComboBox:
    case QAccessible::Graphic:
      return true;
    default:
      return false;
  }
}

QString Describe(QQuickItem* item) {
  QStringList path;
  for (QQuickItem* i = item; i; i = i->parentItem())
    if (!i->objectName().isEmpty()) path.prepend(i->objectName());
  return QStringLiteral("%1 \"%2\" (in %3)")
      .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName(), path.join(u'/'));
}

QString NameOf(QAccessibleInterface* iface) { return iface->text(QAccessible::Name).trimmed(); }

// What a screen reader finds on the screen now: every shown element of a control's role without a
// name, every touch-taking item with no named control over it, and the names it does find.
struct Walk {
  QStringList unnamed;
  QStringList names;

  void Accessible(QAccessibleInterface* iface, int depth = 0) {
    if (!iface || depth > 200) return;
    if (iface->state().invisible) return;
    if (IsControlRole(iface->role())) {
      const QString name = NameOf(iface);
      auto* item = qobject_cast<QQuickItem*>(iface->object());
      if (name.isEmpty())
        unnamed << QStringLiteral("%1 without a name: %2")
                       .arg(QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(iface->role())),
                            item ? Describe(item) : QStringLiteral("?"));
      else
        names << name;
    }
    for (int i = 0; i < iface->childCount(); ++i) Accessible(iface->child(i), depth + 1);
  }

  void Items(QQuickItem* item) {
    if (!item->isVisible()) return;
    if (item->isEnabled() && TakesTouches(item)) {
      QAccessibleInterface* over = nullptr;
      for (QQuickItem* i = item; i && !over; i = i->parentItem()) over = QAccessible::queryAccessibleInterface(i);
      if (!over || !IsControlRole(over->role()) || NameOf(over).isEmpty())
        unnamed << QStringLiteral("touch area with no named control over it: %1").arg(Describe(item));
    }
    for (QQuickItem* child : item->childItems()) Items(child);
  }
};


}  // namespace

class AccessibilityTest : public test::SceneTour {
 protected:
  void SetUp() override { OpenApp(); }
  void TearDown() override { app.reset(); }

  // Walks the window's accessibility tree and its items; every finding fails the test, named.
  Walk Check(const char* screen) {
    // As an assistive technology's bridge does when it connects: the controls made since the
    // last check take their roles and names (this headless test has no bridge of its own).
    QAccessible::setActive(true);
    QTest::qWait(50);  // delegates and bindings settle
    Walk walk;
    walk.Accessible(QAccessible::queryAccessibleInterface(app->Window()));
    walk.Items(app->Window()->contentItem());
    EXPECT_TRUE(walk.unnamed.isEmpty()) << screen << ":\n  " << walk.unnamed.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_FALSE(walk.names.isEmpty()) << screen << ": no named control at all";
    return walk;
  }

};

TEST_F(AccessibilityTest, EveryScreensControlsHaveARoleAndAName) {
  UIController& ui = app->Ui();
  UIStudioStart& start = *ui.uiStudioStart;
  ASSERT_TRUE(WaitFor([&] { return Find("modeSplash") != nullptr; }));
  const Walk home = Check("start section");
  EXPECT_TRUE(home.names.contains("Color Splash")) << home.names.join(", ").toStdString();

  start.startSection->editModeSplashButton->click();
  ASSERT_TRUE(WaitFor([&] { return Find("takePhoto") != nullptr; }));
  Check("select-photo panel");
  start.startSection->selectPhotoPanel_CloseButton->click();

  start.startSection->infoButton->click();
  ASSERT_TRUE(WaitFor([&] { return ui.uiInfo->IsActive(); }));
  Check("info panel");
  ui.uiInfo->Hide();

  // A saved edit in the album: the gallery's grid has a cell to name.
  const QString saved = gallery.path() + "/" + StudioPublish::kAlbum + "/Halvane_edit.jpg";
  ASSERT_TRUE(QFile::copy(PhotoPath("rocket.jpg"), saved));
  start.gallerySectionButton->click();
  ASSERT_TRUE(WaitFor([&] { return Find("galleryBox0") != nullptr; }));
  const Walk galleryWalk = Check("gallery section");
  EXPECT_TRUE(galleryWalk.names.contains("Open Halvane_edit")) << galleryWalk.names.join(", ").toStdString();
  start.gallerySection->Box(0)->openButton->click();
  ASSERT_TRUE(WaitFor([&] { return Find("editPhoto") != nullptr; }));
  Check("big-photo panel");
  start.gallerySection->editButton->click();
  ASSERT_TRUE(WaitFor([&] { return Find("editFrame") != nullptr; }));
  const Walk modes = Check("big-photo panel's mode choice");
  EXPECT_TRUE(modes.names.contains("Edit in Color Frame")) << modes.names.join(", ").toStdString();
  start.gallerySection->ClosePhotoPanel();

  start.settingsSectionButton->click();
  ASSERT_TRUE(WaitFor([&] { return start.settingsSection->IsActive(); }));
  Check("settings section");
  start.startSectionButton->click();

  OpenWithAFilter(StudioEditMode::Splash, "removeButton");
  Check("splash screen with a filter");
  Click("removeButton");
  ASSERT_TRUE(WaitFor([&] { return ui.uiAlerts->IsShowingConfirmation(); }));
  Check("confirmation dialog");
  Click("acceptButton");
  ASSERT_TRUE(WaitFor([&] { return !ui.uiAlerts->IsShowingConfirmation(); }));

  app->Controller().Next();
  ASSERT_TRUE(WaitFor([&] { return ui.uiStudioManual->IsActive() && Settled(); }));
  Check("manual screen");
  app->Controller().Next();
  ASSERT_TRUE(WaitFor([&] { return ui.uiStudioPublish->IsActive() && Settled(); }));
  Check("publish screen");
}

TEST_F(AccessibilityTest, TheSwapAndFrameScreensAndThePickerHaveNamedControls) {
  UIController& ui = app->Ui();
  OpenWithAFilter(StudioEditMode::SwapColor, "destinySwatch");
  Check("swap screen with a filter");
  OpenThePickerOnBlue();
  Check("colour picker");
  Click(kBlueCell.c_str());
  // The scene keeps the picker once made (made on first use), hidden.
  ASSERT_TRUE(WaitFor([&] {
    QQuickItem* sheet = Find("pickerSheet");
    return sheet == nullptr || !sheet->isVisible();
  }));

  app->Controller().Back();
  ASSERT_TRUE(WaitFor([&] { return ui.uiStudioStart->IsActive() && Settled(); }));
  app->StartEditing(StudioEditMode::Frame);
  ASSERT_TRUE(WaitFor([&] { return ui.uiStudioFrame->IsActive() && Settled(); }));
  ASSERT_TRUE(WaitFor([&] { return Find("frame1") != nullptr; }));
  Check("frame screen");
}
