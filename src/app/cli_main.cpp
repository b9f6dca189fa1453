// halvane-cli: the engines headless, for batch work. See RunCli for the commands.
#include <QCoreApplication>
#include <QTextStream>
#include <tiffio.h>

#include <cstdio>

#include "app/cli/cli.h"

namespace {

// A failure's reason reaches stderr once, in the CLI's own line; the libraries' log lines
// (the loader's warning, a codec's complaint) would only repeat it or add noise to a batch run.
void QuietLog(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) std::fprintf(stderr, "halvane-cli: %s\n", qPrintable(message));
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(QuietLog);
  // libtiff prints its own warnings and errors to stderr, past Qt's handler; Qt's TIFF reader
  // shares this process's libtiff, so these silence it there too.
  TIFFSetWarningHandler(nullptr);
  TIFFSetErrorHandler(nullptr);
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  return halvane::RunCli(QCoreApplication::arguments().mid(1), out, err);
}
