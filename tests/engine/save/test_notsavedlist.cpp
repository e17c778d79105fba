// The list of files not saved, grouped by what kept them: the window's message
// and the command line's closing summary.
#include "engine/save/NotSavedList.h"

#include <gtest/gtest.h>

namespace {

// The group defaults to empty, as for outcomes that carry only a reason.
RowSaveOutcome outcome(
    const QString& path, SaveStatus status, const QString& reason, const QString& group = {})
{
    RowSaveOutcome result;
    result.inputPath = path;
    result.status = status;
    result.reason = reason;
    result.group = group;
    return result;
}

} // namespace

// Here the two "changed" failures have no group but share a reason, so they form a block headed by
// that reason and list bare paths. The KeepLarger rows form a block under their group name and
// list "path: reason". Blocks come in the order their first file appears, the lone causes follow,
// and the Replaced row is absent.
TEST(NotSavedList, GroupsByCauseInTheOrderFirstMetAndLeavesOnlySavesOut)
{
    const QString changed = QStringLiteral("changed since it was reduced");
    const QString larger = QStringLiteral("kept because not smaller than the original");
    const QList<RowSaveOutcome> outcomes {
        outcome("/a/1.tif", SaveStatus::Failed, changed),
        outcome("/a/2.tif", SaveStatus::Replaced, QString()),
        outcome("/a/3.tif", SaveStatus::KeptLarger, "kept because larger than the original (+18 %)", larger),
        outcome("/a/4.tif", SaveStatus::Failed, changed),
        outcome("/a/5.tif", SaveStatus::Failed, "disk full"),
        outcome("/a/6.tif", SaveStatus::NotReduced, "not reduced: the run was stopped"),
        outcome("/a/7.tif", SaveStatus::KeptLarger, "kept because larger than the original (+2 %)", larger),
    };

    // 20 is the most paths written per group, as the next test shows.
    EXPECT_EQ(notSavedList(outcomes, 20).toStdString(),
        "changed since it was reduced (2 files):\n"
        "/a/1.tif\n"
        "/a/4.tif\n"
        "kept because not smaller than the original (2 files):\n"
        "/a/3.tif: kept because larger than the original (+18 %)\n"
        "/a/7.tif: kept because larger than the original (+2 %)\n"
        "/a/5.tif: disk full\n"
        "/a/6.tif: not reduced: the run was stopped");
}

// 23 outcomes share one group under a cap of 20. The text is a header, the first 20 paths, and one
// "and 3 more" line that ends with the passed suffix.
TEST(NotSavedList, ALargeGroupNamesItsFirstFilesAndHowManyMore)
{
    QList<RowSaveOutcome> outcomes;
    for (int index = 1; index <= 23; ++index)
        outcomes << outcome(QStringLiteral("/a/%1.tif").arg(index), SaveStatus::Skipped,
            QStringLiteral("has 1 other name (a hard link)"), QStringLiteral("has other names (hard links)"));

    const QStringList lines
        = notSavedList(outcomes, 20, QStringLiteral(" (the report lists them all)")).split(QLatin1Char('\n'));

    // 1 header + 20 paths + 1 remainder line = 22.
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines.first(), QStringLiteral("has other names (hard links) (23 files):"));
    EXPECT_EQ(lines.at(20), QStringLiteral("/a/20.tif: has 1 other name (a hard link)"));
    EXPECT_EQ(lines.last(), QStringLiteral("and 3 more (the report lists them all)"));
}
