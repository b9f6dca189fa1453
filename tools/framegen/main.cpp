// Draws the frame pictures and their icons into a folder, for the build to put into the app:
//   halvane-framegen OUTDIR ID...   writes OUTDIR/ID.png and OUTDIR/ID-icon.png for each ID.
#include <QDir>
#include <QImage>
#include <cstdio>
#include <string>

#include "core/frame_pictures.h"
#include "platform/qimage_convert.h"

using namespace halvane;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: halvane-framegen OUTDIR ID...\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(out.path())) {
    std::fprintf(stderr, "halvane-framegen: cannot make %s\n", argv[1]);
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    const std::string id = argv[i];
    const Image picture = DrawFramePicture(id);
    if (picture.IsEmpty()) {
      std::fprintf(stderr, "halvane-framegen: no frame picture is called '%s'\n", id.c_str());
      return 1;
    }
    const QString name = QString::fromStdString(id);
    if (!QImageFromImage(picture).save(out.filePath(name + ".png")) ||
        !QImageFromImage(DrawFrameIcon(id)).save(out.filePath(name + "-icon.png"))) {
      std::fprintf(stderr, "halvane-framegen: cannot write '%s' into %s\n", id.c_str(), argv[1]);
      return 1;
    }
  }
  return 0;
}
