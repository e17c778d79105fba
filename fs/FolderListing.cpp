#include "fs/DirectoryReader.h"
#include "fs/FolderScan.h"
#include "fs/PathHelpers.h"
#include "fs/SystemError.h"
#include "fs/WildcardMatch.h"

#include <QFile>
#include <cerrno>

QStringList folderFileListing(const QString& folder, const QString& pattern)
{
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const DirectoryEntries entries = readDirectory(QFile::encodeName(base), EntryKind::Other);
    // A folder that is not there simply holds no files; any other failure is the caller's to report.
    if (entries.errorNumber != 0 && entries.errorNumber != ENOENT && entries.errorNumber != ENOTDIR)
        throwSystemError(entries.errorNumber);
    QStringList names;
    for (const QByteArray& raw : entries.names) {
        const QString name = QFile::decodeName(raw);
        if (matchesWildcard(name, pattern) && isRegularFile(base + name))
            names.append(name);
    }
    return names;
}
