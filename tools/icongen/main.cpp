// Draws the app icon's bitmap sizes from its SVG, for the install's icon theme:
//   halvane-icongen SVG OUTDIR SIZE...   writes OUTDIR/SIZE.png, SIZE pixels square, for each SIZE.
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
    bool ok = false;
    const int size = QByteArray(argv[i]).toInt(&ok);
    if (!ok || size < 1 || size > 4096) {
      std::fprintf(stderr, "halvane-icongen: '%s' is not a size in pixels\n", argv[i]);
      return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    const QString file = out.filePath(QStringLiteral("%1.png").arg(size));
    if (!image.save(file)) {
      std::fprintf(stderr, "halvane-icongen: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
