// Runs N small TIFFs (default 1,000) through Reduction exactly as
// "Start Reducing" does, minus the windows, and reports files per second;
// then the same converter calls started back to back without the run around
// them, so the run's own overhead per file can be read off.
#include "engine/image/ConverterImage.h"
#include "engine/run/MethodTable.h"
#include "engine/run/Reduction.h"
#include "engine/run/ResultRow.h"
#include "engine/run/RunFolder.h"
#include "ui/text/RunProgressText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <tiffio.h>

namespace {

bool writeTiff(const QString& path, int seed)
{
    TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!tiff)
        return false;
    const int side = 32;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, side);
    unsigned char row[side * 3];
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side * 3; ++x)
            row[x] = static_cast<unsigned char>((x + y + seed) & 0xff);
        TIFFWriteScanline(tiff, row, y, 0);
    }
    TIFFClose(tiff);
    return true;
}

// The method position 1 ("LZW+Prediction"), as the main window starts with.
int benchMethod()
{
    return MethodTable::numberForPosition(1);
}

// CPU seconds this process has used (its children, the converters, not counted).
double ownCpuSeconds()
{
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct RunTiming {
    double seconds = 0;
    double cpuSeconds = 0; // of this process alone: what the run adds around each converter
    int reduced = 0;
};

// The run path: the service over every file, its signals connected as the
// windows connect them.
RunTiming timeRunPath(QCoreApplication& app, const QStringList& paths)
{
    Reduction service;
    RunProgressText progress(service);
    int barChanges = 0;
    QObject::connect(&progress, &RunProgressText::progressValueChanged, [&](int) { ++barChanges; });
    QObject::connect(&progress, &RunProgressText::progressTextChanged, [&](const QString&) { ++barChanges; });
    QObject::connect(&service, &Reduction::finished, &app, &QCoreApplication::quit);
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = ownCpuSeconds();
    service.deployConverter(QDir::tempPath(), embeddedConverterImage());
    service.start(paths, benchMethod());
    app.exec();
    RunTiming timing { clock.nsecsElapsed() / 1e9, ownCpuSeconds() - cpuBefore, 0 };
    for (const ResultRow& row : service.rows())
        timing.reduced += row.reduced() ? 1 : 0;
    return timing;
}

// The converter alone: the same calls back to back, each waited for.
RunTiming timeConverterAlone(const QStringList& paths)
{
    RunFolder bare(QDir::tempPath());
    bare.deployConverter(embeddedConverterImage());
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = ownCpuSeconds();
    for (int i = 0; i < paths.size(); ++i) {
        QProcess process;
        process.start(bare.converterPath(),
            { QStringLiteral("-out"), QStringLiteral("tiff"), QStringLiteral("-multi"), QStringLiteral("-c"),
                QString::number(benchMethod()), QStringLiteral("-o"),
                bare.path() + QStringLiteral("/out-%1.tif").arg(i), paths.at(i) });
        process.waitForFinished(-1);
    }
    return { clock.nsecsElapsed() / 1e9, ownCpuSeconds() - cpuBefore, int(paths.size()) };
}

void printLine(const char* label, double seconds, int count)
{
    std::printf(
        "%s %.2f s, %.1f files/s, %.2f ms/file\n", label, seconds, count / seconds, 1000.0 * seconds / count);
}

} // namespace

// Usage: bench_batch_app [file-count] [rounds]. The two ways alternate for the
// given number of rounds; the best round of each is compared, which keeps a
// busy machine's spikes out of the overhead figure.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 3;
    QTemporaryDir inputs;
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = inputs.filePath(QStringLiteral("input-%1.tif").arg(i, 4, 10, QLatin1Char('0')));
        if (!writeTiff(path, i))
            return 1;
        paths.append(path);
    }

    double bestRun = 1e300;
    double bestBare = 1e300;
    double runCpu = 1e300;
    double bareCpu = 1e300;
    int reduced = count;
    for (int round = 1; round <= rounds; ++round) {
        const RunTiming run = timeRunPath(app, paths);
        const RunTiming bare = timeConverterAlone(paths);
        reduced = std::min(reduced, run.reduced);
        bestRun = std::min(bestRun, run.seconds);
        bestBare = std::min(bestBare, bare.seconds);
        runCpu = std::min(runCpu, run.cpuSeconds);
        bareCpu = std::min(bareCpu, bare.cpuSeconds);
        std::printf("round %d: run path %.2f s, converter alone %.2f s\n", round, run.seconds, bare.seconds);
    }
    std::printf("files: %d, reduced: %d, best of %d rounds\n", count, reduced, rounds);
    printLine("run path:       ", bestRun, count);
    printLine("converter alone:", bestBare, count);
    std::printf("run overhead:    %.2f ms/file (%.1f %%)\n", 1000.0 * (bestRun - bestBare) / count,
        100.0 * (bestRun - bestBare) / bestBare);
    // The program's own CPU time per file does not depend on how busy the machine is.
    std::printf("own CPU per file: run path %.2f ms, converter alone %.2f ms\n", 1000.0 * runCpu / count,
        1000.0 * bareCpu / count);
    return reduced == count ? 0 : 2;
}
