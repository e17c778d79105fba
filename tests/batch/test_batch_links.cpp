// velmora-batch on trees full of links and second names: nothing is replaced
// through a link, nothing is written outside the chosen folder, one file is
// taken once, and the summary says what was not replaced and why.
#include "BatchKit.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace batch_test;
namespace fs = std::filesystem;

namespace {

// Uses lstat, so for a symbolic link it describes the link itself, not the file it points to; the
// S_ISLNK check below depends on that. The result of lstat is not checked, so on failure the
// value-initialised struct comes back all zero.
struct stat statOf(const std::string& path)
{
    struct stat info { };
    ::lstat(path.c_str(), &info);
    return info;
}

// Turns a std::string path into the QString form that the report's QStringList cells are compared
// with.
QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

TEST(BatchLinks, ReplaceNeverWritesThroughALinkOrOverAFileWithOtherNames)
{
    Scratch s;
    s.tiff("tree/plain.tif", plainGrey());
    s.tiff("outside/target.tif", plainGrey(150));
    s.tiff("tree/linked-twice.tif", plainGrey(170));
    // tree/link.tif points out of the tree at a file whose bytes are saved just below, so any
    // write through the link would show.
    fs::create_symlink(s.path("outside/target.tif"), s.path("tree/link.tif"));
    // Gives tree/linked-twice.tif a second name outside the tree, so its link count is 2 and its
    // skip reason reads "1 other name".
    fs::create_hard_link(s.path("tree/linked-twice.tif"), s.path("outside/other-name.tif"));
    const std::string target = contentOf(s.path("outside/target.tif"));
    const ino_t twiceInode = statOf(s.path("tree/linked-twice.tif")).st_ino;
    const std::string report = s.path("report.csv");

    // Only the tree folder is a PATH; the outside folder is never walked, so its files get no rows
    // of their own.
    const ProcessResult result = runBatch({ "--replace", "--report", report, s.path("tree") });

    ASSERT_EQ(result.exitCode, 0) << result.output;
    const QList<QStringList> rows = reportRows(report);
    EXPECT_EQ(rowFor(rows, s.path("tree/plain.tif")).value(3), "replaced");
    const QStringList link = rowFor(rows, s.path("tree/link.tif"));
    EXPECT_EQ(link.value(3), "skipped");
    EXPECT_EQ(link.value(4), "a symbolic link; the file it points to was not replaced");
    const QStringList twice = rowFor(rows, s.path("tree/linked-twice.tif"));
    EXPECT_EQ(twice.value(3), "skipped");
    EXPECT_EQ(twice.value(4), "has 1 other name (a hard link)");
    EXPECT_TRUE(S_ISLNK(statOf(s.path("tree/link.tif")).st_mode));
    EXPECT_EQ(contentOf(s.path("outside/target.tif")), target);
    // Both names still carry the inode recorded before the run, so the pair was not split into
    // separate files.
    EXPECT_EQ(statOf(s.path("tree/linked-twice.tif")).st_ino, twiceInode);
    EXPECT_EQ(statOf(s.path("outside/other-name.tif")).st_ino, twiceInode);
    // The closing summary names every file left as it was, grouped by reason.
    EXPECT_NE(result.output.find("1 replaced, 0 kept-larger, 0 skipped-exists, 2 skipped, 0 failed"),
        std::string::npos)
        << result.output;
    // The reason follows the path after a colon, with the same wording as the report's reason
    // column.
    EXPECT_NE(result.output.find(
                  s.path("tree/link.tif") + ": a symbolic link; the file it points to was not replaced"),
        std::string::npos)
        << result.output;
}

TEST(BatchLinks, IntoNeverFollowsALinkedSubfolderOfTheOutputFolder)
{
    Scratch s;
    s.tiff("in/2019/a.tif", plainGrey());
    s.tiff("in/2020/b.tif", plainGrey());
    fs::create_directories(s.path("out"));
    fs::create_directories(s.path("elsewhere"));
    // out/2019 is a link to elsewhere, so in/2019/a.tif maps onto a destination reached through
    // it, while in/2020/b.tif maps to an ordinary new folder.
    fs::create_directory_symlink(s.path("elsewhere"), s.path("out/2019"));
    const std::string report = s.path("report.csv");

    const ProcessResult result
        = runBatch({ "--quiet", "--into", s.path("out"), "--report", report, s.path("in") });

    // Exit code 1 because a.tif failed; the failure does not stop the run, so b.tif is still
    // written.
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_TRUE(fs::is_empty(s.path("elsewhere"))) << "a file was written through the link";
    EXPECT_TRUE(exists(s.path("out/2020/b.tif")));
    const QStringList linked = rowFor(reportRows(report), s.path("in/2019/a.tif"));
    EXPECT_EQ(linked.value(3), "failed");
    EXPECT_EQ(linked.value(4), q(s.path("out/2019") + " is a symbolic link; nothing is written through it"));
}

TEST(BatchLinks, OneFileUnderTwoNamesIsReducedOnce)
{
    Scratch s;
    s.tiff("tree/scan.tif", plainGrey());
    // alias is a second name for the whole tree folder, so alias/scan.tif and tree/scan.tif are
    // one file.
    fs::create_directory_symlink(s.path("tree"), s.path("alias"));
    const std::string report = s.path("report.csv");

    const ProcessResult result
        = runBatch({ "--quiet", "--replace", "--report", report, s.path("tree"), s.path("alias/scan.tif") });

    ASSERT_EQ(result.exitCode, 0) << result.output;
    const QList<QStringList> rows = reportRows(report);
    // One row per name given: the tree folder comes first and its scan.tif is replaced, and the
    // later alias name is skipped with a reason that points at it.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rowFor(rows, s.path("tree/scan.tif")).value(3), "replaced");
    const QStringList second = rowFor(rows, s.path("alias/scan.tif"));
    EXPECT_EQ(second.value(3), "skipped");
    EXPECT_EQ(second.value(4), q("the same file as " + s.path("tree/scan.tif")));
}

TEST(BatchLinks, KeepTimesGivesTheResultTheOriginalsTimes)
{
    // Runs once with --keep-times and once without, each on a fresh Scratch, so the second pass
    // sees nothing from the first.
    for (const bool keep : { true, false }) {
        SCOPED_TRACE(keep ? "--keep-times" : "without");
        Scratch s;
        s.tiff("in/scan.tif", plainGrey());
        // For utimensat the first timespec is the access time and the second the modification
        // time; only the modification time, 1100000000, is checked later.
        const timespec old[2] = { { 1000000000, 0 }, { 1100000000, 0 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, s.path("in/scan.tif").c_str(), old, 0), 0);
        std::vector<std::string> arguments { "--quiet", "--into", s.path("out"), s.path("in") };
        if (keep)
            arguments.insert(arguments.begin(), "--keep-times");

        const ProcessResult result = runBatch(arguments);

        ASSERT_EQ(result.exitCode, 0) << result.output;
        const struct stat written = statOf(s.path("out/scan.tif"));
        // With the flag the output keeps mtime 1100000000; without it the file carries the time it
        // was written, which is later than 1600000000.
        if (keep)
            EXPECT_EQ(written.st_mtim.tv_sec, 1100000000);
        else
            EXPECT_GT(written.st_mtim.tv_sec, 1600000000);
    }
}
