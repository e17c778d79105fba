/*
 * Sets up a one-shot capture of the window when the screenshot variable is set.
 */
#include "ui/main/ScreenshotMode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

constexpr int kSettleMs = 500;

} // namespace

bool scheduleScreenshotFromEnvironment(QWidget* window)
{
    const QString file = qEnvironmentVariable("VELMORA_SCREENSHOT");
    if (file.isEmpty())
        return false;
    // The timer is tied to the window and fires after 500 ms. It creates the target folder, writes
    // the grab through QSaveFile so that a failed write leaves no partial file, prints the outcome
    // and exits with 0 or 1.
    QTimer::singleShot(kSettleMs, window, [window, file] {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QSaveFile out(file);
        const bool saved = out.open(QIODevice::WriteOnly) && window->grab().save(&out, "PNG") && out.commit();
        std::fprintf(stderr, "%s %s\n", saved ? "saved" : "could not save", qPrintable(file));
        QCoreApplication::exit(saved ? 0 : 1);
    });
    return true;
}
