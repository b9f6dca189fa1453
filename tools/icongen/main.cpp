// Draws an SVG's bitmap sizes: the app icon's for the install's icon theme, and the pictures the
// start screen shows in its first frame, so the start-up decodes a PNG instead of drawing an SVG.
//   halvane-icongen SVG OUTDIR SIZE...   writes OUTDIR/SIZE.png for each SIZE: N pixels square,
//                                        or WxH (such as 720x192) pixels wide and high.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: halvane-icongen SVG OUTDIR SIZE...\n");
    return 2;
  }
  // The build has no display; the offscreen platform is enough to paint into images.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  if (!svg.isValid()) {
    std::fprintf(stderr, "halvane-icongen: %s is not an SVG picture it can read\n", argv[1]);
    return 1;
  }
  const QDir out(QString::fromLocal8Bit(argv[2]));
  if (!QDir().mkpath(out.path())) {
    std::fprintf(stderr, "halvane-icongen: cannot make %s\n", argv[2]);
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    const QList<QByteArray> parts = arg.split('x');
    bool okWidth = false, okHeight = false;
    const int width = parts.front().toInt(&okWidth);
    const int height = parts.size() == 2 ? parts.back().toInt(&okHeight) : width;
    if (parts.size() == 1) okHeight = okWidth;
    if (parts.size() > 2 || !okWidth || !okHeight || width < 1 || width > 4096 || height < 1 || height > 4096) {
      std::fprintf(stderr, "halvane-icongen: '%s' is not a size in pixels (N or WxH)\n", argv[i]);
      return 2;
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(0, 0, width, height));
    painter.end();
    const QString file = out.filePath(QString::fromLatin1(arg) + QStringLiteral(".png"));
    if (!image.save(file)) {
      std::fprintf(stderr, "halvane-icongen: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
