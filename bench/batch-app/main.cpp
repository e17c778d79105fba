// Runs N small TIFFs (default 1,000) through ReductionService exactly as
// "Start Reducing" does, minus the windows, and reports files per second;
// then the same converter calls started back to back without the run around
// them, so the run's own overhead per file can be read off.
#include "engine/MethodTable.h"
#include "engine/ReductionService.h"
#include "engine/ResultRow.h"
#include "engine/RunFolder.h"
#include "engine/image/ConverterImage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    QTemporaryDir inputs;
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = inputs.filePath(QStringLiteral("input-%1.tif").arg(i, 4, 10, QLatin1Char('0')));
        if (!writeTiff(path, i))
            return 1;
        paths.append(path);
    }

    // The method position 1 ("LZW+Prediction"), as the main window starts with.
    const int method = MethodTable::numberForPosition(1);
    ReductionService service;
    int barChanges = 0;
    QObject::connect(&service, &ReductionService::progressValueChanged, [&](int) { ++barChanges; });
    QObject::connect(&service, &ReductionService::progressTextChanged, [&](const QString&) { ++barChanges; });
    QObject::connect(&service, &ReductionService::finished, &app, &QCoreApplication::quit);
    QElapsedTimer clock;
    clock.start();
    service.deployConverter(QDir::tempPath(), embeddedConverterImage());
    service.start(paths, method);
    app.exec();
    const double runSeconds = clock.nsecsElapsed() / 1e9;
    int reduced = 0;
    for (const ResultRow& row : service.rows())
        reduced += row.reduced ? 1 : 0;

    // The converter alone, the same calls back to back.
    RunFolder bare(QDir::tempPath());
    bare.deployConverter(embeddedConverterImage());
    clock.restart();
    for (int i = 0; i < count; ++i) {
        QProcess process;
        process.start(bare.converterPath(),
            { QStringLiteral("-out"), QStringLiteral("tiff"), QStringLiteral("-multi"), QStringLiteral("-c"),
                QString::number(method), QStringLiteral("-o"),
                bare.path() + QStringLiteral("/out-%1.tif").arg(i), paths.at(i) });
        process.waitForFinished(-1);
    }
    const double bareSeconds = clock.nsecsElapsed() / 1e9;

    std::printf("files: %d, reduced: %d\n", count, reduced);
    std::printf("run path:        %.2f s, %.1f files/s, %.2f ms/file\n", runSeconds, count / runSeconds,
        1000.0 * runSeconds / count);
    std::printf("converter alone: %.2f s, %.1f files/s, %.2f ms/file\n", bareSeconds, count / bareSeconds,
        1000.0 * bareSeconds / count);
    std::printf("run overhead:    %.2f ms/file\n", 1000.0 * (runSeconds - bareSeconds) / count);
    return reduced == count ? 0 : 2;
}
