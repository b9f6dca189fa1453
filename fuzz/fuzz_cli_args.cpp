// halvane-cli's arguments: any list (split at NUL bytes) is either taken or refused with one line
// and a usage status, never a crash. Only the checks run: nothing is loaded or written.
#include <QStringList>
#include <QTextStream>

#include "app/cli/cli.h"
#include "fuzz_common.h"

using namespace halvane;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QStringList args;
  for (const QByteArray& part : bytes.split('\0')) args << QString::fromUtf8(part);
  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  const int status = CheckCliArguments(args, outStream, errStream);
  errStream.flush();
  if (status != kCliOk && status != kCliUsage && status != kCliIoError) std::abort();
  if (status == kCliUsage && (err.count(u'\n') != 1 || !err.endsWith(u'\n'))) std::abort();  // one line
  return 0;
}
