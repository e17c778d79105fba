// --dry-run says what the run then does: on one tree for each placement, every line of the dry run
// is held against the report of the real run that follows it.
#include "BatchKit.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

using namespace batch_test;

namespace {

struct Listed {
    std::string destination; // "PATH -> DESTINATION"
    std::string status; // "PATH: STATUS REASON"
    std::string reason;
};

// The dry run's lines by input path.
std::map<std::string, Listed> parseListing(const std::string& output)
{
    std::map<std::string, Listed> lines;
    for (const QString& line : QString::fromStdString(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype arrow = line.indexOf(QStringLiteral(" -> "));
        if (arrow > 0) {
            lines[line.left(arrow).toStdString()] = { line.mid(arrow + 4).toStdString(), {}, {} };
            continue;
        }
        const qsizetype colon = line.indexOf(QStringLiteral(".tif: "));
        if (colon < 0)
            continue;
        const QString rest = line.mid(colon + 6);
        const qsizetype space = rest.indexOf(QLatin1Char(' '));
        lines[line.left(colon + 4).toStdString()]
            = { {}, rest.left(space).toStdString(), rest.mid(space + 1).toStdString() };
    }
    return lines;
}

// Dry run, then the run itself with the same arguments; every report row checked against its line.
void dryRunMatchesTheRun(const Scratch& s, const std::vector<std::string>& arguments, size_t files)
{
    std::vector<std::string> dry { "--dry-run" };
    dry.insert(dry.end(), arguments.begin(), arguments.end());
    const ProcessResult listing = runBatch(dry);
    ASSERT_EQ(listing.exitCode, 0) << listing.output;
    const std::map<std::string, Listed> lines = parseListing(listing.output);
    ASSERT_EQ(lines.size(), files) << listing.output;

    std::vector<std::string> real { "--quiet", "--report", s.path("report.csv") };
    real.insert(real.end(), arguments.begin(), arguments.end());
    const ProcessResult run = runBatch(real);
    const QList<QStringList> rows = reportRows(s.path("report.csv"));
    ASSERT_EQ(size_t(rows.size()), files) << run.output;

    for (const QStringList& row : rows) {
        const std::string path = row.value(0).toStdString();
        const auto line = lines.find(path);
        ASSERT_NE(line, lines.end()) << path << " is not in the dry run";
        const std::string status = row.value(3).toStdString();
        if (!line->second.status.empty()) {
            EXPECT_EQ(status, line->second.status) << path;
            EXPECT_EQ(row.value(4).toStdString(), line->second.reason) << path;
            continue;
        }
        // Listed for conversion: placed where the dry run said, unless only the conversion could tell
        // otherwise (a result that is not smaller, a file the converter refuses).
        if (status == "saved" || status == "replaced") {
            EXPECT_TRUE(exists(line->second.destination)) << path << " -> " << line->second.destination;
        } else {
            EXPECT_TRUE(status == "kept-larger" || status == "failed") << path << ": " << status;
            if (status == "failed") {
                EXPECT_EQ(row.value(2).toStdString(), "") << path << " failed after it was converted";
            }
        }
    }
}

} // namespace

TEST(BatchDryRun, BesideTheOriginals)
{
    Scratch s;
    s.tiff("in/plain.tif", plainGrey());
    s.tiff("in/taken.tif", plainGrey());
    s.text("in/taken-reduced.tif", "in the way");
    s.tiff("in/packed.tif", alreadyCompressed());
    s.text("in/broken.tif", "not a TIFF");
    ASSERT_EQ(::symlink(s.path("in/plain.tif").c_str(), s.path("in/second-name.tif").c_str()), 0);

    dryRunMatchesTheRun(s, { "--method", "none", s.path("in") }, 5);
}

TEST(BatchDryRun, IntoAnotherFolder)
{
    Scratch s;
    s.tiff("in/a.tif", plainGrey());
    s.tiff("in/sub/b.tif", plainGrey());
    s.tiff("in/c.tif", plainGrey());
    s.text("out/c.tif", "in the way");

    dryRunMatchesTheRun(s, { "--into", s.path("out"), s.path("in") }, 3);
}

TEST(BatchDryRun, ReplacingOriginals)
{
    Scratch s;
    s.tiff("in/plain.tif", plainGrey());
    s.tiff("outside/target.tif", plainGrey());
    ASSERT_EQ(::symlink(s.path("outside/target.tif").c_str(), s.path("in/link.tif").c_str()), 0);
    s.tiff("in/linked-twice.tif", plainGrey());
    ASSERT_EQ(::link(s.path("in/linked-twice.tif").c_str(), s.path("outside/other-name.tif").c_str()), 0);
    s.tiff("in/packed.tif", alreadyCompressed());

    dryRunMatchesTheRun(s, { "--replace", "--method", "none", s.path("in") }, 4);
    // The link was named as skipped before anything ran, and nothing was written through it.
    EXPECT_EQ(rowFor(reportRows(s.path("report.csv")), s.path("in/link.tif")).value(3), "skipped");
}
