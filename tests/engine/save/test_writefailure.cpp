// The system's error numbers a write can end with, and the words a save's report uses for them.

#include "engine/save/SafeWrite.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

// One case pairs a system error number with the WriteFailure it should map to and the report text
// for that failure.
struct ErrorCase {
    int error;
    WriteFailure failure;
    const char* text;
};

class WriteFailureTest : public testing::TestWithParam<ErrorCase> { };

// The WriteResult is given an empty string, so the words come from the failure kind alone.
TEST_P(WriteFailureTest, ErrorIsNamedInWords)
{
    const ErrorCase& c = GetParam();
    const WriteFailure failure = failureForError(c.error);
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(failureText(WriteResult { failure, QString() }).toStdString(), c.text);
}

// Some numbers share a failure: EACCES and EPERM both give NoPermission, and ENOSPC and EDQUOT
// both give DiskFull. EIO is matched by no other case and gives Other.
INSTANTIATE_TEST_SUITE_P(Errors, WriteFailureTest,
    testing::Values(ErrorCase { EROFS, WriteFailure::ReadOnlyFileSystem, "read-only file system" },
        ErrorCase { EACCES, WriteFailure::NoPermission, "no permission" },
        ErrorCase { EPERM, WriteFailure::NoPermission, "no permission" },
        ErrorCase { ENOSPC, WriteFailure::DiskFull, "disk full" },
        ErrorCase { EDQUOT, WriteFailure::DiskFull, "disk full" },
        ErrorCase { ENOENT, WriteFailure::FolderMissing, "folder missing" },
        ErrorCase { EEXIST, WriteFailure::Exists, "a file of that name already exists" },
        ErrorCase { EISDIR, WriteFailure::FolderInTheWay, "a folder of that name is in the way" },
        ErrorCase { EIO, WriteFailure::Other, "the file could not be written" }));

} // namespace
