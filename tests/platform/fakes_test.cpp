/*
 * Pins down how the in-memory versions of preferences, gallery, camera and sharing behave, so that
 * tests built on them can rely on it. A test scripts an answer first, calls the service, then
 * reads the callback's value and the fake's records. Gallery and camera answers arrive inside the
 * call until SetQueued(true), after which they wait for the event loop. Pictures saved or shared
 * are recorded as copies, so later edits to the caller's image do not reach the record.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include "platform/fakes/fake_camera_service.h"
#include "platform/fakes/fake_gallery_service.h"
#include "platform/fakes/fake_preference_store.h"
#include "platform/fakes/fake_share_service.h"

using namespace halvane;
using Failure = GallerySaveResult::Failure;

namespace {

Image Filled(Color32 c) {
  Image image(2, 2);
  image.ForEachPixel([&](Color32& p) { p = c; });
  image.Apply();
  return image;
}

}  // namespace

TEST(FakePreferenceStore, ReadsValuesOfTheWrongKindAsTheDefault) {
  FakePreferenceStore prefs;
  prefs.SetInt("count", 4);
  prefs.SetString("name", "Tavrinok");
  EXPECT_EQ(prefs.GetInt("count", -1), 4);
  EXPECT_EQ(prefs.GetString("name"), "Tavrinok");
  EXPECT_EQ(prefs.GetInt("missing", -1), -1);

  // What one raw value reads as through each typed getter; -1 and "dflt" are the defaults and mean
  // that the value was refused.
  struct Case {
    const char* name;
    QVariant raw;
    int asInt;
    QString asString;
  };
  // Text that holds a number reads both ways, as 12 and as "12". A bool is refused even as an int,
  // where QVariant's own conversion would turn false into 0.
  const Case cases[] = {
      {"text", QString("abc"), -1, "abc"}, {"number text", QString("12"), 12, "12"},
      {"double", 2.5, -1, "dflt"},         {"list", QStringList{"a"}, -1, "dflt"},
      {"bool", false, -1, "dflt"},
  };
  for (const Case& c : cases) {
    prefs.SetRaw("k", c.raw);
    EXPECT_EQ(prefs.GetInt("k", -1), c.asInt) << c.name;
    EXPECT_EQ(prefs.GetString("k", "dflt"), c.asString) << c.name;
    // Reading with the wrong kind leaves the stored value as it was.
    EXPECT_EQ(prefs.Raw("k"), c.raw) << c.name;
  }
  prefs.DeleteKey("k");
  EXPECT_FALSE(prefs.HasKey("k"));
}

TEST(FakeGalleryService, PlaysEveryPermissionStatePerAccess) {
  FakeGalleryService gallery;
  for (PermissionState state :
       {PermissionState::Denied, PermissionState::ShouldAsk, PermissionState::Granted}) {
    gallery.SetPermission(GalleryAccess::Read, state);
    // Write stays Denied while Read goes through its states, which shows that the two are kept
    // apart.
    gallery.SetPermission(GalleryAccess::Write, PermissionState::Denied);
    EXPECT_EQ(gallery.CheckPermission(GalleryAccess::Read), state);
    EXPECT_EQ(gallery.CheckPermission(GalleryAccess::Write), PermissionState::Denied);
  }
  gallery.SetPermission(GalleryAccess::Write, PermissionState::ShouldAsk);
  gallery.SetRequestAnswer(GalleryAccess::Write, PermissionState::Denied);
  // Empty until the callback has run, so a missing answer differs from any answer given.
  std::optional<PermissionState> answer;
  gallery.RequestPermission(GalleryAccess::Write, [&](PermissionState s) { answer = s; });
  EXPECT_EQ(answer, PermissionState::Denied);  // synchronous by default
  // The answer also becomes the state: ShouldAsk before the request, Denied after it.
  EXPECT_EQ(gallery.CheckPermission(GalleryAccess::Write), PermissionState::Denied);
  EXPECT_EQ(gallery.PermissionRequests(), std::vector<GalleryAccess>{GalleryAccess::Write});
}

TEST(FakeGalleryService, QueuedAnswersWaitForTheEventLoop) {
  FakeGalleryService gallery;
  gallery.SetQueued(true);
  gallery.SetPickPath("/photos/picked.jpg");
  std::optional<QString> picked;
  std::optional<GallerySaveResult> saved;
  gallery.PickImage([&](const QString& p) { picked = p; });
  gallery.SaveImage(Filled({1, 2, 3, 255}), "Album", "a.png", [&](const GallerySaveResult& r) { saved = r; });
  EXPECT_FALSE(picked);
  EXPECT_FALSE(saved);
  // One pass of the event loop delivers both answers.
  QCoreApplication::processEvents();
  EXPECT_EQ(picked, "/photos/picked.jpg");
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->Ok());
}

TEST(FakeGalleryService, RecordsSavesWithACopyAndFailsOnRequest) {
  FakeGalleryService gallery;
  Image image = Filled({10, 20, 30, 255});
  std::optional<GallerySaveResult> result;
  gallery.SaveImage(image, "Album", "one.jpg", [&](const GallerySaveResult& r) { result = r; });
  image.SetPixel32(0, 0, {0, 0, 0, 0});  // the record keeps the picture as it was saved
  ASSERT_TRUE(result && result->Ok());
  EXPECT_EQ(result->savedPath, "Album/one.jpg");

  gallery.FailSaves(Failure::NoSpace, "disk full");
  // result still holds the first save's success, so the checks below show that the callback ran
  // again.
  gallery.SaveImage(image, "Album", "two.jpg", [&](const GallerySaveResult& r) { result = r; });
  EXPECT_EQ(result->failure, Failure::NoSpace);
  EXPECT_EQ(result->error, "disk full");

  // A save that fails is recorded too, with its result.
  ASSERT_EQ(gallery.Saves().size(), 2u);
  const auto& first = gallery.Saves()[0];
  EXPECT_EQ(first.album, "Album");
  EXPECT_EQ(first.fileName, "one.jpg");
  EXPECT_EQ(first.image->GetPixel32(0, 0), (Color32{10, 20, 30, 255}));
  EXPECT_EQ(gallery.Saves()[1].result.failure, Failure::NoSpace);
}

TEST(FakeGalleryService, PickAndLoadAreScripted) {
  FakeGalleryService gallery;
  std::optional<QString> picked;
  gallery.PickImage([&](const QString& p) { picked = p; });
  EXPECT_EQ(picked, QString());  // a cancel unless set
  EXPECT_EQ(gallery.PickCount(), 1);

  // Fails until SetLoadResult gives it a picture.
  EXPECT_FALSE(gallery.LoadImageAtPath("/a.jpg", 100).Ok());
  const ImagePtr picture = Filled({5, 5, 5, 255}).Copy();
  gallery.SetLoadResult({picture, {}});
  // The scripted picture comes back as the same object; the path and the size limit are recorded
  // for the checks below.
  EXPECT_EQ(gallery.LoadImageAtPath("/b.jpg", 2048).image, picture);
  EXPECT_EQ(gallery.LastLoadPath(), "/b.jpg");
  EXPECT_EQ(gallery.LastLoadMaxSide(), 2048);

  EXPECT_TRUE(gallery.CanOpenSettings());
  gallery.SetCanOpenSettings(false);
  EXPECT_FALSE(gallery.CanOpenSettings());
  // Counted although CanOpenSettings() is false by now.
  gallery.OpenSettings();
  EXPECT_EQ(gallery.OpenSettingsCount(), 1);
}

TEST(FakeCameraService, ScriptedPermissionAndPicture) {
  FakeCameraService camera;
  for (PermissionState state :
       {PermissionState::Denied, PermissionState::ShouldAsk, PermissionState::Granted}) {
    camera.SetPermission(state);
    EXPECT_EQ(camera.CheckPermission(), state);
  }
  camera.SetPermission(PermissionState::ShouldAsk);
  camera.SetRequestAnswer(PermissionState::Granted);
  std::optional<PermissionState> answer;
  camera.RequestPermission([&](PermissionState s) { answer = s; });
  EXPECT_EQ(answer, PermissionState::Granted);
  EXPECT_EQ(camera.CheckPermission(), PermissionState::Granted);

  camera.SetPicturePath("/tmp/shot.jpg");
  // Set after the permission request above, whose answer was expected inside the call.
  camera.SetQueued(true);
  std::optional<QString> path;
  camera.TakePicture(1024, [&](const QString& p) { path = p; });
  EXPECT_FALSE(path);
  QCoreApplication::processEvents();
  EXPECT_EQ(path, "/tmp/shot.jpg");
  EXPECT_EQ(camera.TakePictureCount(), 1);
  EXPECT_EQ(camera.LastMaxSide(), 1024);
}

TEST(FakeShareService, RecordsACopyOfEachSharedPicture) {
  FakeShareService share;
  Image image = Filled({9, 9, 9, 255});
  share.ShareImage(image);
  image.SetPixel32(0, 0, {0, 0, 0, 0});
  // The second share is of the changed image, so the two records differ if each holds its own
  // copy.
  share.ShareImage(image);
  ASSERT_EQ(share.SharedImages().size(), 2u);
  EXPECT_EQ(share.SharedImages()[0]->GetPixel32(0, 0), (Color32{9, 9, 9, 255}));
  EXPECT_EQ(share.SharedImages()[1]->GetPixel32(0, 0), (Color32{0, 0, 0, 0}));
}
