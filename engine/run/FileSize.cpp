#include "engine/run/FileSize.h"

#include "fs/FileWorkWatch.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

qint64 fileSizeBytes(const QString& path)
{
    noteFileWork("fileSizeBytes");
    // Non-blocking open: a named pipe must not hang the caller; only regular files have a size.
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return -1;
    struct stat info;
    const bool measured = ::fstat(handle, &info) == 0 && S_ISREG(info.st_mode);
    ::close(handle);
    return measured ? static_cast<qint64>(info.st_size) : -1;
}
