// halvane-cli: the engines headless, for batch work. See RunCli for the commands.
#include <QCoreApplication>
#include <QTextStream>
#include <tiffio.h>

#include <cstdio>
#include <unistd.h>
#include <new>
#include <system_error>

#include "app/cli/cli.h"
#include "platform/native_path.h"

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
  // The arguments as the system gave them: QCoreApplication::arguments() turns a byte of a name
  // that is not UTF-8 into U+FFFD, which names another file.
  QStringList args;
  for (int i = 1; i < argc; ++i) args << halvane::PathFromNative(argv[i]);
  try {
    return halvane::RunCli(args, out, err, ::isatty(STDOUT_FILENO) == 1);
  } catch (const std::bad_alloc&) {
    // Past what the loader catches itself (an edit's own buffers): one line, as for any failure.
    std::fputs("halvane-cli: not enough memory\n", stderr);
    return halvane::kCliIoError;
  } catch (const std::system_error& e) {
    // A worker thread that could not start: its stack is memory too.
    const bool memory = e.code() == std::errc::resource_unavailable_try_again || e.code() == std::errc::not_enough_memory;
    std::fprintf(stderr, "halvane-cli: %s\n", memory ? "not enough memory" : e.what());
    return halvane::kCliIoError;
  }
}
