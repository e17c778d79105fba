/*
 * Lists one directory's names with opendir and readdir, keeping only those of the wanted kind. It
 * records errno from a failed open or read.
 */
#include "fs/DirectoryReader.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace {
bool isDotEntry(const char* name)
{
    // Matches exactly "." and ".."; names such as "..a" or ".b" pass.
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

EntryKind kindOf(const QByteArray& folder, const dirent& entry)
{
    if (entry.d_type == DT_DIR)
        return EntryKind::Folder;
    // Any known type other than a directory, symbolic links included, counts as Other.
    if (entry.d_type != DT_UNKNOWN)
        return EntryKind::Other;
    // Some file systems leave d_type unknown, so lstat decides without following a link. folder
    // must end with "/" for the joined path to be right.
    struct stat info;
    const QByteArray path = folder + entry.d_name;
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) ? EntryKind::Folder
                                                                          : EntryKind::Other;
}
} // namespace

DirectoryEntries readDirectory(const QByteArray& folder, EntryKind wanted)
{
    DirectoryEntries result;
    DIR* directory = ::opendir(folder.constData());
    if (!directory) {
        result.errorNumber = errno;
        return result;
    }
    // errno is cleared before each readdir. A null return with errno still 0 then means the end of
    // the listing, and a non-zero errno means a read error.
    errno = 0;
    while (const dirent* entry = ::readdir(directory)) {
        if (!isDotEntry(entry->d_name) && kindOf(folder, *entry) == wanted)
            result.names.append(QByteArray(entry->d_name));
        errno = 0;
    }
    result.errorNumber = errno;
    ::closedir(directory);
    return result;
}
