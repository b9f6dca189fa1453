// halvane-golden: makes each golden case's picture by `halvane-cli apply` of its recipe.json (the
// road the app's save takes) and compares it with the case's expected.png, or with --update
// rewrites expected.png where the pixels changed.
//   halvane-golden [--update] --cli PATH --data DIR --out DIR CASE_DIR...
// A failure writes actual.png and diff.png into OUT/<case>/ and names them in one line. Exit
// status: 0 all passed (or updated), 1 a case failed, 2 bad arguments.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTextStream>

#include "golden.h"

using namespace halvane::golden;

namespace {

// One stream shared by the whole run; the Qt::endl after each message flushes it, so a case's line
// appears as soon as the case is done.
QTextStream& Out() {
  static QTextStream out(stdout);
  return out;
}

// Holds a picture or an error. RunCase looks at the error first, since the picture is null
// whenever one is set.
struct Made {
  QImage picture;
  QString error;  // empty when the CLI made the picture
};

// Success takes three things: the process ends in time, it exits normally with 0, and the file
// named by the last argument decodes as a PNG.
Made RunCli(const QString& cli, const QStringList& args) {
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(cli, args);
  // Five minutes. The wait also returns false when the program could not be started, so a wrong
  // CLI path ends up here too.
  if (!process.waitForFinished(300'000)) {
    process.kill();
    // kill() does not wait for the end, so this collects the process before `process` goes out of
    // scope.
    process.waitForFinished();
    return {{}, QStringLiteral("halvane-cli did not finish: %1").arg(process.errorString())};
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    // Quotes just the first line of what the CLI said, which keeps the report to one line per
    // case.
    const QString said = QString::fromUtf8(process.readAllStandardError()).trimmed().section(u'\n', 0, 0);
    return {{}, QStringLiteral("halvane-cli exited with %1: %2").arg(process.exitCode()).arg(said)};
  }
  QImageReader reader(args.constLast(), "png");
  QImage picture = reader.read();
  if (picture.isNull()) return {{}, QStringLiteral("cannot read %1: %2").arg(args.constLast(), reader.errorString())};
  return {picture, {}};
}

// With `update`, kPassed stands for an unchanged picture; main counts the other two for its
// summary.
enum class Outcome { kFailed, kPassed, kRewritten };

// One case: compared, or with `update` its expected picture brought up to date.
Outcome RunCase(const QString& caseDir, const QString& cli, const QString& dataDir, const QString& outRoot,
                bool update) {
  const QString name = QDir(caseDir).dirName();
  const QString tag = update ? QStringLiteral("golden-update") : QStringLiteral("golden");
  QString error;
  const std::optional<Case> recipe = ReadCase(caseDir, &error);
  if (!recipe) {
    Out() << tag << ": FAIL " << name << ": " << error << Qt::endl;
    return Outcome::kFailed;
  }
  const QDir outDir(QDir(outRoot).filePath(name));
  // mkpath also succeeds when the folder is already there, as on a second run.
  if (!outDir.mkpath(QStringLiteral("."))) {
    Out() << tag << ": FAIL " << name << ": cannot make " << outDir.path() << Qt::endl;
    return Outcome::kFailed;
  }
  // What a previous run left describes that run, not this one.
  const QString actualPath = outDir.filePath(QStringLiteral("actual.png"));
  const QString diffPath = outDir.filePath(QStringLiteral("diff.png"));
  // The working name until the verdict: removed on a pass, renamed to actual.png on a failed
  // comparison. QFile::rename does not overwrite, so the old actual.png must be gone by then.
  const QString madePath = outDir.filePath(QStringLiteral("made.png"));
  for (const QString& stale : {actualPath, diffPath, madePath}) QFile::remove(stale);

  const Made made = RunCli(cli, CliArguments(*recipe, dataDir, madePath));
  if (!made.error.isEmpty()) {
    Out() << tag << ": FAIL " << name << ": " << made.error << Qt::endl;
    return Outcome::kFailed;
  }
  const QString expectedPath = QDir(caseDir).filePath(QStringLiteral("expected.png"));
  // A missing or unreadable file gives a null picture rather than an error; the two branches below
  // each handle that.
  const QImage expected(expectedPath, "png");

  if (update) {
    QFile::remove(madePath);
    // Zero tolerance, whatever the case allows, and by pixels rather than file bytes: a PNG that
    // merely compresses differently is not rewritten, while a single changed level is.
    const Comparison c = Compare(expected, made.picture, {0, 0});
    if (!expected.isNull() && c.Passes({0, 0})) {
      Out() << tag << ": unchanged " << name << Qt::endl;
      return Outcome::kPassed;
    }
    if (const QString e = WriteSmallPng(made.picture, expectedPath); !e.isEmpty()) {
      Out() << tag << ": FAIL " << name << ": cannot write " << expectedPath << ": " << e << Qt::endl;
      return Outcome::kFailed;
    }
    // `expected` was loaded before the write, so null still means that there was no readable
    // picture until now.
    if (expected.isNull())
      Out() << tag << ": written " << name << " (new, " << made.picture.width() << "x"
            << made.picture.height() << ")" << Qt::endl;
    else
      Out() << tag << ": REWRITTEN " << name << ": "
            << (c.sameSize ? QStringLiteral("%1 of %2 pixels changed (worst %3)")
                                 .arg(c.differing)
                                 .arg(c.compared)
                                 .arg(c.worst)
                           : c.Describe({0, 0}, made.picture.size(), expected.size()))
            << Qt::endl;
    return Outcome::kRewritten;
  }

  if (expected.isNull()) {
    QFile::rename(madePath, actualPath);
    Out() << tag << ": FAIL " << name << ": no " << expectedPath << " (make golden-update writes it); actual "
          << actualPath << Qt::endl;
    return Outcome::kFailed;
  }
  const Comparison c = Compare(expected, made.picture, recipe->cpu);
  if (c.Passes(recipe->cpu)) {
    QFile::remove(madePath);
    Out() << tag << ": ok " << name << " (worst " << c.worst << ")" << Qt::endl;
    return Outcome::kPassed;
  }
  QFile::rename(madePath, actualPath);
  // The arg() call with several strings fills all places in one pass, so a "%1" inside a path is
  // not taken for a placeholder.
  QString line =
      QStringLiteral("%1: FAIL %2: %3; actual %4")
          .arg(tag, name, c.Describe(recipe->cpu, made.picture.size(), expected.size()), actualPath);
  const QImage diff = DiffPicture(expected, made.picture, recipe->cpu);
  // With differing sizes there is no diff, and a diff that cannot be written is left unnamed; the
  // case fails either way.
  if (!diff.isNull() && WriteSmallPng(diff, diffPath).isEmpty()) line += QStringLiteral(", diff ") + diffPath;
  Out() << line << Qt::endl;
  return Outcome::kFailed;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption updateOption(QStringLiteral("update"));
  const QCommandLineOption cliOption(QStringLiteral("cli"), QString(), QStringLiteral("PATH"));
  const QCommandLineOption dataOption(QStringLiteral("data"), QString(), QStringLiteral("DIR"));
  const QCommandLineOption outOption(QStringLiteral("out"), QString(), QStringLiteral("DIR"));
  parser.addOptions({updateOption, cliOption, dataOption, outOption});
  QTextStream err(stderr);
  // parse() instead of process(), which would end the program itself with status 1 on a bad
  // option, the status of a failed case here.
  if (!parser.parse(app.arguments()) || !parser.isSet(cliOption) || !parser.isSet(dataOption) ||
      !parser.isSet(outOption) || parser.positionalArguments().isEmpty()) {
    err << "usage: halvane-golden [--update] --cli PATH --data DIR --out DIR CASE_DIR...  "
        << parser.errorText() << Qt::endl;
    return 2;
  }
  const bool update = parser.isSet(updateOption);
  int failed = 0, rewritten = 0, total = 0;
  for (const QString& dir : parser.positionalArguments()) {
    ++total;
    // cleanPath comes first because RunCase takes the case's name from the last path part:
    // "cases/001-a/." would be named "." instead of "001-a". A failed case does not stop the ones
    // after it.
    const Outcome o = RunCase(QDir::cleanPath(dir), parser.value(cliOption), parser.value(dataOption),
                              parser.value(outOption), update);
    failed += o == Outcome::kFailed;
    rewritten += o == Outcome::kRewritten;
  }
  if (update)
    Out() << "golden-update: " << rewritten << " of " << total << " expected pictures written"
          << (rewritten ? " (look at them, then commit them with the change)" : "")
          << (failed ? QStringLiteral(", %1 failed").arg(failed) : QString()) << Qt::endl;
  else if (total > 1)
    Out() << "golden: "
          << (failed ? QStringLiteral("%1 of %2 cases failed").arg(failed).arg(total)
                     : QStringLiteral("all %1 cases passed").arg(total))
          << Qt::endl;
  // Not the count itself: 2 failures would read as bad arguments, and 256 would wrap to 0 where a
  // status keeps 8 bits.
  return failed ? 1 : 0;
}
