/*
 * Opens URLs and folders through an external opener program when it can be found on the PATH, and
 * otherwise through QDesktopServices. The opener runs without being waited for: open returns true
 * as soon as it is started. A start failure, crash or non-zero exit is reported later through the
 * failure callback. Folders are first turned into file URLs.
 */
#include "platform/QtShell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Runs `program url` without waiting; an opener that cannot start, crashes or ends with a
// non-zero status calls `failed`.
void runOpener(const QString& program, const QUrl& url, Shell::LateFailure failed)
{
    // Parented to the application object so it outlives this call; whichever handler below ends
    // the run deletes it.
    auto* process = new QProcess(QCoreApplication::instance());
    QObject::connect(
        process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
            // Other errors are followed by finished(); only a failed start ends here.
            if (error != QProcess::FailedToStart)
                return;
            if (failed)
                failed();
            process->deleteLater();
        });
    QObject::connect(
        process, &QProcess::finished, process, [process, failed](int exitCode, QProcess::ExitStatus status) {
            // A crash and a clean exit with a non-zero code both count as failures.
            if ((status != QProcess::NormalExit || exitCode != 0) && failed)
                failed();
            process->deleteLater();
        });
    // The opener's output goes to this program's own stdout and stderr rather than into unread
    // buffers.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, { url.toString() });
}

} // namespace

QtShell::QtShell(QString opener)
    : m_opener(std::move(opener))
{
}

bool QtShell::openUrl(const QString& address, LateFailure failedLater)
{
    return open(QUrl(address), std::move(failedLater));
}

bool QtShell::openFolder(const QString& path, LateFailure failedLater)
{
    return open(QUrl::fromLocalFile(path), std::move(failedLater));
}

bool QtShell::open(const QUrl& url, LateFailure failedLater)
{
    const QString program = QStandardPaths::findExecutable(m_opener);
    // Without the opener there is no later status: QDesktopServices' immediate result is all the
    // caller gets, and failedLater is never called.
    if (program.isEmpty())
        return QDesktopServices::openUrl(url);
    runOpener(program, url, std::move(failedLater));
    return true;
}
