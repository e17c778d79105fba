#include "batch/BatchOptions.h"
#include "batch/BatchProgress.h"
#include "batch/BatchReport.h"
#include "batch/BatchRunner.h"
#include "batch/DryRun.h"
#include "batch/InputList.h"
#include "batch/StopSignals.h"
#include "engine/image/ConverterImage.h"
#include "fs/NameBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kExitUsage = 2;

int usageError(const QString& message)
{
    std::fprintf(stderr, "velmora-batch: %s\nTry 'velmora-batch --help' for more information.\n",
        shownText(message).toLocal8Bit().constData());
    return kExitUsage;
}

int cannotStart(const QString& message)
{
    std::fprintf(stderr, "velmora-batch: %s\n", shownText(message).toLocal8Bit().constData());
    return kExitUsage;
}

// Nothing was found because every PATH is the --into folder or holds nothing but it: said, not silent.
void noteIntoFolderOnly(const BatchOptions& options)
{
    std::fprintf(stderr,
        "velmora-batch: nothing to reduce: the output folder %s is never scanned, and the PATHs hold "
        "nothing else\n",
        shownText(options.intoFolder).toLocal8Bit().constData());
}

// --dry-run: the listing on standard output; the report is only read, nothing is written.
int dryRun(const BatchOptions& options, const InputList& inputs)
{
    BatchReport report;
    QString error;
    if (!options.reportPath.isEmpty() && !report.read(options.reportPath, error))
        return cannotStart(error);
    int alreadyDone = 0;
    const InputList work = inputs.without(report.donePaths(), alreadyDone);
    std::fputs(dryRunListing(work, options).toLocal8Bit().constData(), stdout);
    if (alreadyDone > 0 && !options.quiet)
        std::fprintf(
            stderr, "velmora-batch: %d files already done by the report are left out\n", alreadyDone);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    // The bytes themselves: a PATH that is not valid UTF-8 gets its own failed row.
    QList<QByteArray> arguments;
    for (int index = 1; index < argc; ++index)
        arguments << QByteArray(argv[index]);
    const ParsedCommandLine parsed = parseCommandLineBytes(arguments, qMax(1, QThread::idealThreadCount()));
    if (!parsed.error.isEmpty())
        return usageError(parsed.error);
    if (parsed.showHelp) {
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parsed.showVersion) {
        std::printf("velmora-batch %s\n", QCoreApplication::applicationVersion().toLocal8Bit().constData());
        return 0;
    }
    BatchOptions options = parsed.options;
    // The converters started for this run inherit it.
    if (options.maxDecodedGib > 0)
        qputenv(kMaxDecodedVariable, QByteArray::number(options.maxDecodedGib));
    QString error;
    if (!addPathsFromFiles(options, error))
        return cannotStart(error);
    const InputList inputs = collectInputs(options);
    if (!inputs.error.isEmpty())
        return cannotStart(inputs.error);
    if (inputs.tasks.isEmpty() && inputs.intoFolderPassed)
        noteIntoFolderOnly(options);
    if (options.dryRun)
        return dryRun(options, inputs);
    BatchReport report;
    if (!options.reportPath.isEmpty() && !report.open(options.reportPath, error))
        return cannotStart(error);
    // Made only now, so a refused run leaves nothing behind (a folder that did
    // not exist during the scan cannot be inside it).
    if (options.placement == Placement::Into && !QDir().mkpath(options.intoFolder))
        return cannotStart(QStringLiteral("cannot create the folder %1").arg(options.intoFolder));
    int alreadyDone = 0;
    // The inputs the report does not list as done yet.
    InputList work = inputs.without(report.donePaths(), alreadyDone);

    StopSignals stopSignals;
    // Progress into a closed pipe must not end the run half-way.
    std::signal(SIGPIPE, SIG_IGN);
    BatchProgress progress(BatchProgress::styleForOutput(options.quiet, STDERR_FILENO), stderr);
    progress.setFullListNote(options.reportPath.isEmpty() ? QStringLiteral(" (--report FILE lists them all)")
                                                          : QStringLiteral(" (the report lists them all)"));
    BatchRunner runner(options, std::move(work), report, progress);
    if (!runner.prepare(QDir::tempPath(), embeddedConverterImage(), error))
        return cannotStart(error);
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &runner, &BatchRunner::stop);
    QObject::connect(&runner, &BatchRunner::finished, &app, [](int code) { QCoreApplication::exit(code); });
    runner.start(alreadyDone);
    return QCoreApplication::exec();
}
