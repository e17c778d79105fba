/*
 * Makes folders refuse writes for tests by running system tools through QProcess. runs reports
 * whether a command exited normally with status 0, and refusesNewFiles probes a folder by trying
 * to create a file in it. UnwritableFolder::make records which way it used, so the destructor can
 * undo exactly that, and SmallDisk keeps its folder only once the mount succeeds. Both need a
 * non-null why, which they fill when they fail.
 */
#include "tests/support/RestrictedFolder.h"

#include <QFile>
#include <QFileDevice>
#include <QProcess>
#include <unistd.h>

namespace {

bool runs(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    // Merged channels put error messages into the captured output as well; it is read even when
    // the command fails, so it can explain why.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A command that does not finish within 30 seconds, crashes or exits non-zero counts as
    // failed.
    const bool ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return ok;
}

// True when creating a file in `folder` fails.
bool refusesNewFiles(const QString& folder)
{
    QFile probe(folder + QStringLiteral("/.probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        // The probe file is removed at once so the folder is left as it was.
        probe.remove();
        return false;
    }
    return true;
}

} // namespace

bool UnwritableFolder::make(const QString& folder, QString* why)
{
    m_folder = folder;
    // Root is not stopped by permission bits, so the mode change is only tried for other users.
    if (::geteuid() != 0) {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Set before probing, so the destructor gives back the write bit even when make fails.
        m_way = Way::Mode;
        if (refusesNewFiles(folder))
            return true;
        *why = QStringLiteral("mode 0555 does not stop writes here");
        return false;
    }
    QString output;
    if (runs(QStringLiteral("chattr"), { QStringLiteral("+i"), folder }, &output)) {
        if (refusesNewFiles(folder)) {
            m_way = Way::Immutable;
            return true;
        }
        // The attribute did not stop writes, so it is taken off before trying a mount.
        runs(QStringLiteral("chattr"), { QStringLiteral("-i"), folder });
    }
    QString mountOutput;
    // Binding the folder onto itself makes a mount that can then be remounted read-only.
    if (runs(QStringLiteral("mount"), { QStringLiteral("--bind"), folder, folder }, &mountOutput)) {
        if (runs(QStringLiteral("mount"),
                { QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), folder, folder }, &mountOutput)
            && refusesNewFiles(folder)) {
            m_way = Way::ReadOnlyMount;
            return true;
        }
        // The bind mount could not be made read-only, so it is undone.
        runs(QStringLiteral("umount"), { folder });
    }
    *why = QStringLiteral("neither chattr +i (%1) nor a read-only bind mount (%2) can be made here")
               .arg(output, mountOutput);
    return false;
}

UnwritableFolder::~UnwritableFolder()
{
    switch (m_way) {
    case Way::Immutable:
        runs(QStringLiteral("chattr"), { QStringLiteral("-i"), m_folder });
        break;
    case Way::ReadOnlyMount:
        runs(QStringLiteral("umount"), { m_folder });
        break;
    case Way::Mode:
        QFile::setPermissions(
            m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        break;
    case Way::None:
        break;
    }
}

bool SmallDisk::mount(const QString& folder, int kilobytes, QString* why)
{
    if (::geteuid() != 0) {
        *why = QStringLiteral("mounting a small tmpfs needs root");
        return false;
    }
    QString output;
    // The size option is given in kilobytes, for example 64 gives size=64k.
    if (!runs(QStringLiteral("mount"),
            { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("velmora-test"), folder },
            &output)) {
        *why = QStringLiteral("mount -t tmpfs failed: ") + output;
        return false;
    }
    m_folder = folder;
    return true;
}

SmallDisk::~SmallDisk()
{
    // Empty only when mount never succeeded, and then there is nothing to unmount.
    if (!m_folder.isEmpty())
        runs(QStringLiteral("umount"), { m_folder });
}
