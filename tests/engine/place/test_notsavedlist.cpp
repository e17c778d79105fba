// The list of files not saved, grouped by the kind of their reason: the window's message
// and the command line's closing summary.
#include "engine/place/NotSavedList.h"

#include <gtest/gtest.h>

namespace {

// Builds an outcome with just the fields the list reads; both sizes default to -1 for rows that
// give none.
PlaceOutcome outcome(const QString& path, PlaceStatus status, PlaceReason reason, qint64 before = -1,
    qint64 after = -1, WriteFailure write = WriteFailure::None)
{
    PlaceOutcome result;
    result.inputPath = path;
    result.status = status;
    result.reason = reason;
    result.bytesBefore = before;
    result.bytesAfter = after;
    result.write = write;
    return result;
}

} // namespace

// The percentages come from the sizes: 100 to 118 bytes is +18 %, and 1000 to 1020 bytes is +2 %;
// the disk-full failure puts its own words after the path.
TEST(NotSavedList, GroupsByKindOfReasonInTheOrderFirstMetEachUnderItsHeading)
{
    // Of these seven outcomes, the Replaced one is left out of the list; the four reasons are
    // first met at the first, third, fifth and sixth rows, and the fourth and seventh rows join
    // the groups of the first and third.
    const QList<PlaceOutcome> outcomes {
        outcome("/a/1.tif", PlaceStatus::Failed, PlaceReason::ChangedSinceReduced),
        outcome("/a/2.tif", PlaceStatus::Replaced, PlaceReason::None),
        outcome("/a/3.tif", PlaceStatus::KeptLarger, PlaceReason::NotSmaller, 100, 118),
        outcome("/a/4.tif", PlaceStatus::Failed, PlaceReason::ChangedSinceReduced),
        outcome("/a/5.tif", PlaceStatus::Failed, PlaceReason::WriteFailed, 10, 5, WriteFailure::DiskFull),
        outcome("/a/6.tif", PlaceStatus::NotReduced, PlaceReason::RunStopped),
        outcome("/a/7.tif", PlaceStatus::KeptLarger, PlaceReason::NotSmaller, 1000, 1020),
    };

    // A reason met once still gets its heading, so it never reads as part of the group above.
    EXPECT_EQ(notSavedList(outcomes, 20).toStdString(),
        "changed since it was reduced (2 files):\n"
        "/a/1.tif\n"
        "/a/4.tif\n"
        "kept because not smaller than the original (2 files):\n"
        "/a/3.tif: kept because larger than the original (+18 %)\n"
        "/a/7.tif: kept because larger than the original (+2 %)\n"
        "could not be written (1 file):\n"
        "/a/5.tif: disk full\n"
        "not reduced: the run was stopped (1 file):\n"
        "/a/6.tif");
}

TEST(NotSavedList, GroupingFollowsTheReasonNotItsWords)
{
    // Two different converter messages are one kind of reason: one group.
    PlaceOutcome first = outcome("/a/1.tif", PlaceStatus::NotReduced, PlaceReason::ConversionFailed);
    // A detail replaces the reason's words on that file's line; the second outcome has none and
    // shows the reason's own text.
    first.detail = QStringLiteral("not a TIFF file");
    PlaceOutcome second = outcome("/a/2.tif", PlaceStatus::NotReduced, PlaceReason::ConverterCrashed);
    // The limit of 20 files per group is not reached here.
    const QString text = notSavedList({ first, second }, 20);
    EXPECT_EQ(text.toStdString(),
        "not reduced: the conversion failed (2 files):\n"
        "/a/1.tif: not a TIFF file\n"
        "/a/2.tif: the converter ended abnormally");
}

TEST(NotSavedList, ALargeGroupNamesItsFirstFilesAndHowManyMore)
{
    QList<PlaceOutcome> outcomes;
    for (int index = 1; index <= 23; ++index) {
        outcomes << outcome(
            QStringLiteral("/a/%1.tif").arg(index), PlaceStatus::Skipped, PlaceReason::OtherNames);
        // code carries the count of other names, which reads back as "has 1 other name".
        outcomes.last().code = 1;
    }

    // The third argument is appended to the "and N more" line.
    const QStringList lines
        = notSavedList(outcomes, 20, QStringLiteral(" (the report lists them all)")).split(QLatin1Char('\n'));

    // Twenty-three files with one reason and a limit of 20 give 22 lines: the heading, 20 paths
    // and one "and 3 more" line.
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines.first(), QStringLiteral("has other names (hard links) (23 files):"));
    EXPECT_EQ(lines.at(20), QStringLiteral("/a/20.tif: has 1 other name (a hard link)"));
    EXPECT_EQ(lines.last(), QStringLiteral("and 3 more (the report lists them all)"));
}
