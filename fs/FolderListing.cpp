/*
 * Lists one folder's entries through walkFolders with readLevels 0, so no subfolder is read. It
 * keeps only the names that match the pattern and name regular files.
 */
#include "fs/FileWorkWatch.h"
#include "fs/FolderScan.h"
#include "fs/FolderWalk.h"
#include "fs/PathHelpers.h"
#include "fs/SystemError.h"
#include "fs/WildcardMatch.h"

#include <QFile>
#include <cerrno>

QStringList folderFileListing(const QString& folder, const QString& pattern)
{
    noteFileWork("folderFileListing");
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    FolderWalk walk;
    walk.readLevels = 0;
    // A folder that is not there simply holds no files; any other failure is the caller's to report.
    walk.unreadable = [](const QString&, int errorNumber) {
        if (errorNumber != ENOENT && errorNumber != ENOTDIR)
            throwSystemError(errorNumber);
        return Unreadable::Keep;
    };
    QStringList names;
    walk.files = [&](const QString&, const QList<QByteArray>& files) {
        for (const QByteArray& raw : files) {
            const QString name = QFile::decodeName(raw);
            // isRegularFile follows links, so a link to a regular file is listed. A link to a
            // folder, a pipe or a dangling link is not.
            if (matchesWildcard(name, pattern) && isRegularFile(base + name))
                names.append(name);
        }
    };
    walkFolders({ base }, walk);
    return names;
}
