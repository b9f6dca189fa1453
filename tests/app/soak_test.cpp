#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "../support/hostile_files.h"
#include "../support/test_paths.h"
#include "flow_world.h"
#include "platform/native_path.h"

using namespace halvane;
using halvane::test::FlowWorld;

namespace {

// Photos to bring in: sound ones and files built to break the intake.
QStringList PhotoPool(const QTemporaryDir& dir) {
  QImage picture(60, 40, QImage::Format_RGB32);
  picture.fill(QColor(200, 40, 40));
  const QByteArray png = test::Encoded(picture, "png"), bmp = test::Encoded(picture, "bmp");
  const auto write = [&](const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  };
  const QString fifo = dir.filePath("fifo.png");
  ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
  const QString sparse = write("sparse.jpg", QByteArray("\xFF\xD8\xFF\xE0", 4));
  (void)::truncate(QFile::encodeName(sparse).constData(), 3LL << 30);
  return {PhotoPath("coffee.png"),
          PhotoPath("large-2400x1600.png"),  // a save of some megabytes, long enough to be killed in
          PhotoPath("rocket.jpg"),
          PhotoPath("rocket-exif-rotated.jpg"),
          PhotoPath("broken-truncated.jpg"),
          write("cut.png", png.left(png.size() / 2)),
          write("cut.bmp", bmp.left(bmp.size() / 2)),
          write("cut.gif", test::Gif(picture).left(300)),
          write("plain.tga", test::Tga(picture)),
          write("turned.png", test::PngWithChunk(png, "eXIf", QByteArray("MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 26))),
          write("drawing.png", "<svg xmlns='http://www.w3.org/2000/svg' width='9000' height='9000'/>"),
          fifo,
          sparse,
          dir.filePath("missing.jpg")};
}

// Every picture in the album is whole, and nothing else is left there.
void ExpectOnlyWholePictures(const QString& album) {
  for (const QString& name : QDir(album).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
    EXPECT_TRUE(QtImageLoader().LoadFile(album + u'/' + name, 64).Ok()) << name.toStdString();
  }
}

}  // namespace

// Random taps, keys, intakes of hostile files and saves, as a careless user makes them. A short
// fixed run by default; HALVANE_SOAK_SECONDS=N runs for N seconds (the sanitizer build's soak),
// HALVANE_SOAK_SEED picks another sequence.
TEST(Soak, RandomActionsLeaveNoBrokenPictureAndNoTemporaryFile) {
  FlowWorld w;
  QTemporaryDir dir;
  const QStringList photos = PhotoPool(dir);
  const int seconds = qEnvironmentVariableIntValue("HALVANE_SOAK_SECONDS");
  std::mt19937 rng(qEnvironmentVariableIsSet("HALVANE_SOAK_SEED") ? qEnvironmentVariableIntValue("HALVANE_SOAK_SEED")
                                                                 : 37);
  const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const QString album = w.albums.path() + "/Halvane";
  QElapsedTimer timer;
  timer.start();
  int actions = 0, saves = 0;
  while (seconds > 0 ? timer.elapsed() < qint64(seconds) * 1000 : actions < 80) {
    ++actions;
    switch (pick(9)) {
      case 0:
        w.input.PressEscape();
        break;
      case 1:
        w.controller->Next();
        break;
      case 2:
        w.controller->Back();
        break;
      case 3:
      case 4:
        if (w.controller->GetAppState() == AppState::Start) {
          w.controller->ChangeEditMode(static_cast<StudioEditMode>(pick(3)));
          w.ui->uiStudioStart->startSection->OnPhotoPath(photos[pick(int(photos.size()))]);
        }
        break;
      case 5:
        // On the splash screen, once its photo is there (not while a step is still opening).
        if (const ImagePtr photo = w.controller->GetInitialTexture();
            photo && w.controller->GetAppState() == AppState::Studio && w.ui->uiStudio->active())
          w.ui->uiStudio->AddNewColorBox(w.studio->GetColorAtPosition(pick(photo->Width()), pick(photo->Height())));
        break;
      case 6:
        w.ui->uiTopBar->nextButton->click();
        break;
      case 7:
        if (w.controller->GetAppState() == AppState::Publish && !w.ui->uiStudioPublish->saving()) {
          (pick(2) ? w.ui->uiStudioPublish->removeLogoCancel : w.ui->uiStudioPublish->removeLogoButton)->click();
          w.TickUntilSaved();
          ++saves;
          ExpectOnlyWholePictures(album);
        }
        break;
      default:
        break;
    }
    w.Tick(1 + pick(4));
    ASSERT_EQ(w.app.quitCount, 0);  // no key quits: a question comes first, and nothing answers it yes
    if (::testing::Test::HasFailure()) break;
  }
  w.TickUntilSaved();
  ExpectOnlyWholePictures(album);
  ::unlink(QFile::encodeName(dir.filePath("sparse.jpg")).constData());
  if (seconds > 0) std::printf("soak: %d actions, %d saves in %d s\n", actions, saves, seconds);
}
