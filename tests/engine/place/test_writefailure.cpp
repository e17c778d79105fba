// The system's error numbers a write can end with, and the words a save's report uses for them.

#include "engine/place/OutcomeWords.h"
#include "engine/place/SafeWrite.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

// One table row: a system error number, the WriteFailure that failureForError must map it to, and
// the words writeFailureText must give for that failure when no file or folder is named.
struct ErrorCase {
    int error;
    WriteFailure failure;
    const char* text;
};

class WriteFailureTest : public testing::TestWithParam<ErrorCase> { };

TEST_P(WriteFailureTest, ErrorIsNamedInWords)
{
    const ErrorCase& c = GetParam();
    const WriteFailure failure = failureForError(c.error);
    EXPECT_EQ(failure, c.failure);
    // Both names are passed as empty QStrings, so the expected text is the bare words with nothing
    // appended; for example EPERM maps to NoPermission and reads "no permission to write".
    EXPECT_EQ(OutcomeWords::writeFailureText(failure, QString(), QString()).toStdString(), c.text);
}

// The folders a write failed in are named where the folder is the cause.
TEST(WriteFailureWords, NameTheFolderWhenItIsTheCause)
{
    // The third argument is the folder; ReadOnlyFileSystem joins it with ": ", NoPermission with "
    // in ", FolderMissing with ": ", while DiskFull leaves it out.
    EXPECT_EQ(
        OutcomeWords::writeFailureText(WriteFailure::ReadOnlyFileSystem, QString(), "/mnt/ro").toStdString(),
        "read-only file system: /mnt/ro");
    EXPECT_EQ(OutcomeWords::writeFailureText(WriteFailure::NoPermission, QString(), "/out").toStdString(),
        "no permission to write in /out");
    EXPECT_EQ(OutcomeWords::writeFailureText(WriteFailure::FolderMissing, QString(), "/gone").toStdString(),
        "folder missing: /gone");
    EXPECT_EQ(
        OutcomeWords::writeFailureText(WriteFailure::DiskFull, QString(), "/out").toStdString(), "disk full");
}

// EACCES and EPERM both map to NoPermission, ENOSPC and EDQUOT both to DiskFull, and EIO, which
// has no kind of its own, falls to Other.
INSTANTIATE_TEST_SUITE_P(Errors, WriteFailureTest,
    testing::Values(ErrorCase { EROFS, WriteFailure::ReadOnlyFileSystem, "read-only file system" },
        ErrorCase { EACCES, WriteFailure::NoPermission, "no permission to write" },
        ErrorCase { EPERM, WriteFailure::NoPermission, "no permission to write" },
        ErrorCase { ENOSPC, WriteFailure::DiskFull, "disk full" },
        ErrorCase { EDQUOT, WriteFailure::DiskFull, "disk full" },
        ErrorCase { ENOENT, WriteFailure::FolderMissing, "folder missing" },
        ErrorCase { EEXIST, WriteFailure::Exists, "a file of that name already exists" },
        ErrorCase { EISDIR, WriteFailure::FolderInTheWay, "a folder of that name is in the way" },
        ErrorCase { EIO, WriteFailure::Other, "the file could not be written" }));

} // namespace
