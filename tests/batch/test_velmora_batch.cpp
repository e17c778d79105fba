// velmora-batch as a user runs it: real folders, the real converter, the report read back.
#include "BatchKit.h"
#include "Oracles.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <tiff.h>

using namespace batch_test;
namespace fs = std::filesystem;

namespace {

// Looks up the report row for a path and checks its status column, index 3. Checking that there
// are five fields keeps at(3) from reading past a short row.
bool rowIs(const QList<QStringList>& rows, const std::string& path, const char* status)
{
    const QStringList row = rowFor(rows, path);
    return row.size() == 5 && row.at(3) == QLatin1String(status);
}

// The return value of stat is not checked; on failure the zero-initialised struct gives inode 0.
ino_t inodeOf(const std::string& path)
{
    struct stat info { };
    ::stat(path.c_str(), &info);
    // An unchanged inode means the file was not replaced by a newly written one.
    return info.st_ino;
}

} // namespace

TEST(VelmoraBatch, BesideWritesReducedNamesAndLeavesFolderLinksAlone)
{
    Scratch s;
    s.tiff("in/a.tif", plainGrey());
    s.tiff("in/sub/b.TIFF", plainGrey(150));
    // A comma, a quote and a newline in one name exercise quoting from the converter run all the
    // way to the report.
    s.tiff("in/odd, \"name\"\nx.tif", plainGrey(120));
    s.text("in/notes.txt", "not an image");
    s.tiff("elsewhere/c.tif", plainGrey());
    // The folder link points at a file that would otherwise be converted. A c-reduced.tif
    // appearing there would show the link was followed.
    fs::create_directory_symlink(s.path("elsewhere"), s.path("in/link"));
    const std::string report = s.path("report.csv");

    // --quiet on success gives empty output.
    const ProcessResult result = runBatch({ "--quiet", "--report", report, s.path("in") });

    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "");
    for (const std::string name : { "a", "sub/b", "odd, \"name\"\nx" }) {
        // The extension keeps its original case, and "-reduced" goes before it.
        const std::string ext = name == "sub/b" ? ".TIFF" : ".tif";
        const std::string input = s.path("in/" + name + ext);
        const std::string output = s.path("in/" + name + "-reduced" + ext);
        ASSERT_TRUE(exists(output)) << output;
        EXPECT_LT(sizeOf(output), sizeOf(input));
        EXPECT_EQ(pixelDifference(input, output), "0") << output;
    }
    EXPECT_FALSE(exists(s.path("elsewhere/c-reduced.tif"))) << "a folder link was followed";
    EXPECT_FALSE(exists(s.path("in/notes-reduced.txt")));
    const QList<QStringList> rows = reportRows(report);
    // Three rows: notes.txt does not match the extensions and the link's target is never visited.
    ASSERT_EQ(rows.size(), 3);
    const QStringList odd = rowFor(rows, s.path("in/odd, \"name\"\nx.tif"));
    ASSERT_EQ(odd.size(), 5) << "the quoted path did not come back whole";
    EXPECT_EQ(odd.at(1).toLongLong(), sizeOf(s.path("in/odd, \"name\"\nx.tif")));
    EXPECT_EQ(odd.at(2).toLongLong(), sizeOf(s.path("in/odd, \"name\"\nx-reduced.tif")));
    EXPECT_EQ(odd.at(3), "saved");

    // A second run without the report meets its own results: the originals are
    // skipped (their results exist) and the results are not reduced again.
    const ProcessResult again = runBatch({ "--quiet", s.path("in") });
    // Outputs already ending in -reduced must not gain a second suffix.
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_TRUE(filesStartingWith(s.path("in"), "a-reduced-reduced").empty());
}

TEST(VelmoraBatch, IntoMirrorsTheTreeSoSameNamesInTwoFoldersStayApart)
{
    Scratch s;
    s.tiff("in/x/scan.tif", plainGrey(180));
    s.tiff("in/y/scan.tif", plainGrey(90));
    const std::string report = s.path("report.csv");

    const ProcessResult result
        = runBatch({ "--quiet", "--into", s.path("out"), "--report", report, s.path("in") });

    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Both inputs are named scan.tif, and each keeps its own subfolder under out.
    for (const std::string folder : { "x", "y" }) {
        const std::string output = s.path("out/" + folder + "/scan.tif");
        ASSERT_TRUE(exists(output)) << output;
        EXPECT_EQ(pixelDifference(s.path("in/" + folder + "/scan.tif"), output), "0") << output;
    }
    EXPECT_TRUE(rowIs(reportRows(report), s.path("in/x/scan.tif"), "saved"));
    EXPECT_TRUE(rowIs(reportRows(report), s.path("in/y/scan.tif"), "saved"));

    // Two PATHs whose trees hold the same name would meet in one output: refused before anything runs.
    const ProcessResult clash
        = runBatch({ "--quiet", "--into", s.path("out2"), s.path("in/x"), s.path("in/y") });
    // Exit 2 is the usage-error code. The clash is found before any file is converted, so out2 is
    // never created.
    EXPECT_EQ(clash.exitCode, 2) << clash.output;
    EXPECT_NE(clash.output.find("would both be written"), std::string::npos) << clash.output;
    EXPECT_FALSE(exists(s.path("out2"))) << "a refused run left its output folder";
}

TEST(VelmoraBatch, ReplaceTakesOnlySmallerResults)
{
    Scratch s;
    s.tiff("in/plain.tif", plainGrey());
    s.tiff("in/packed.tif", alreadyCompressed());
    s.tiff("reference/plain.tif", plainGrey());
    const std::string packedBefore = contentOf(s.path("in/packed.tif"));
    const std::string report = s.path("report.csv");

    // "none" makes the uncompressed file no larger than before (replaced or kept),
    // and the compressed one larger (kept).
    const ProcessResult stored = runBatch(
        { "--quiet", "--replace", "--method", "none", "--report", report, s.path("in/packed.tif") });
    ASSERT_EQ(stored.exitCode, 0) << stored.output;
    EXPECT_TRUE(rowIs(reportRows(report), s.path("in/packed.tif"), "kept-larger"));
    EXPECT_EQ(contentOf(s.path("in/packed.tif")), packedBefore) << "a larger result replaced the original";
    // The reason column (index 4) explains the kept-larger status with the word "larger".
    EXPECT_NE(rowFor(reportRows(report), s.path("in/packed.tif")).at(4).indexOf("larger"), -1);

    const long long before = sizeOf(s.path("in/plain.tif"));
    const ProcessResult reduced = runBatch({ "--quiet", "--replace", "--method", "deflate", "--report",
        s.path("report2.csv"), s.path("in/plain.tif") });
    ASSERT_EQ(reduced.exitCode, 0) << reduced.output;
    EXPECT_TRUE(rowIs(reportRows(s.path("report2.csv")), s.path("in/plain.tif"), "replaced"));
    EXPECT_LT(sizeOf(s.path("in/plain.tif")), before);
    EXPECT_EQ(pixelDifference(s.path("reference/plain.tif"), s.path("in/plain.tif")), "0");
    // No temporary .velmora-save files may remain beside the replaced file.
    EXPECT_TRUE(filesStartingWith(s.path("in"), ".velmora-save").empty());
}

// Method 9 gives each page its own smallest lossless encoding; the per-file line and the report's
// reason say which, counted as the output's own directories tell.
TEST(VelmoraBatch, SmallestTellsTheEncodingOfEveryPage)
{
    Scratch s;
    s.tiff("in/one.tif", plainGrey());
    // Two identical 1-bit pages and one RGB page, so the chosen encodings can differ per page.
    FixtureRecipe bilevel = plainGrey(640);
    bilevel.bitsPerSample = 1;
    bilevel.photometric = PHOTOMETRIC_MINISWHITE;
    FixtureRecipe rgb = plainGrey(300);
    rgb.samplesPerPixel = 3;
    rgb.photometric = PHOTOMETRIC_RGB;
    ASSERT_TRUE(nconvert_test::writeMixedFixture(s.path("in/mixed.tif"), { bilevel, bilevel, rgb }));
    const std::string report = s.path("report.csv");

    const ProcessResult result = runBatch({ "--method", "smallest", "--report", report, s.path("in") });

    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Turns each page's compression scheme into the words the summary uses. Only two scheme names
    // are renamed, others pass as they are, and "+predictor" is added when a horizontal predictor
    // is set.
    const auto encodingOf = [](const nconvert_test::TiffinfoPage& page) {
        const std::string scheme = nconvert_test::firstValue(page, "Compression Scheme");
        const std::string codec = scheme == "AdobeDeflate" ? "Deflate"
            : scheme == "CCITT Group 4"                    ? "G4"
                                                           : scheme;
        const bool predicted
            = nconvert_test::firstValue(page, "Predictor").find("horizontal") != std::string::npos;
        return codec + (predicted ? "+predictor" : "");
    };
    const auto mixedPages = nconvert_test::tiffinfoPages(s.path("in/mixed-reduced.tif"));
    ASSERT_EQ(mixedPages.size(), 3U);
    const std::string first = encodingOf(mixedPages[0]);
    const std::string last = encodingOf(mixedPages[2]);
    // Two identical pages must get the same encoding.
    ASSERT_EQ(encodingOf(mixedPages[1]), first) << "two pages alike, two encodings";
    // The expected summary is built from what the output file actually holds: either one encoding
    // for all three pages, or 2 + 1 in first-seen order.
    const std::string mixedSummary
        = first == last ? "3 pages: 3 " + first : "3 pages: 2 " + first + ", 1 " + last;
    const std::string oneSummary
        = "1 page: " + encodingOf(nconvert_test::tiffinfoPages(s.path("in/one-reduced.tif")).at(0));

    const QList<QStringList> rows = reportRows(report);
    EXPECT_EQ(rowFor(rows, s.path("in/mixed.tif")).value(4).toStdString(), mixedSummary);
    EXPECT_EQ(rowFor(rows, s.path("in/one.tif")).value(4).toStdString(), oneSummary);
    // Without --quiet, each file gets a line with its name and a bracketed part, ending with the
    // same summary as the report.
    EXPECT_NE(result.output.find("mixed.tif ("), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(": " + mixedSummary + "\n"), std::string::npos) << result.output;
    // Every page of the result is compared with its source page separately, so a lossy encoding on
    // any single page would show.
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(nconvert_test::imageMagickDifference(
                      s.path("in/mixed.tif"), s.path("in/mixed-reduced.tif"), page),
            "0")
            << "page " << page;
}

TEST(VelmoraBatch, AnExistingUnrelatedFileIsNeverOverwritten)
{
    Scratch s;
    s.tiff("in/a.tif", plainGrey());
    s.text("in/a-reduced.tif", "someone else's file");
    s.tiff("in/b.tif", plainGrey());
    s.text("out/b.tif", "another file");
    const std::string report = s.path("report.csv");

    // Both runs share one report; the second run adds its row after the first.
    const ProcessResult beside = runBatch({ "--quiet", "--report", report, s.path("in/a.tif") });
    const ProcessResult into
        = runBatch({ "--quiet", "--into", s.path("out"), "--report", report, s.path("in/b.tif") });

    EXPECT_EQ(beside.exitCode, 0) << beside.output;
    EXPECT_EQ(into.exitCode, 0) << into.output;
    EXPECT_EQ(contentOf(s.path("in/a-reduced.tif")), "someone else's file");
    EXPECT_EQ(contentOf(s.path("out/b.tif")), "another file");
    const QList<QStringList> rows = reportRows(report);
    // An unrelated file already at the output name is left as it is, and the input is reported as
    // skipped-exists.
    EXPECT_TRUE(rowIs(rows, s.path("in/a.tif"), "skipped-exists"));
    EXPECT_TRUE(rowIs(rows, s.path("in/b.tif"), "skipped-exists"));
}

TEST(VelmoraBatch, ADamagedFileFailsWithExitOneAndNoOutput)
{
    Scratch s;
    s.tiff("in/good.tif", plainGrey());
    // The file has the .tif extension but its content is not an image, so only the converter can
    // reject it.
    s.text("in/broken.tif", std::string("II*\0", 4) + "this is no image at all");
    const std::string report = s.path("report.csv");

    const ProcessResult result = runBatch({ "--report", report, s.path("in") });

    // Exit 1 means a file failed while the rest of the run went on, which is why good-reduced.tif
    // still exists.
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_FALSE(exists(s.path("in/broken-reduced.tif")));
    EXPECT_TRUE(exists(s.path("in/good-reduced.tif")));
    const QStringList row = rowFor(reportRows(report), s.path("in/broken.tif"));
    ASSERT_EQ(row.size(), 5);
    EXPECT_EQ(row.at(3), "failed");
    // A failed file has no result, so bytes_after stays empty.
    EXPECT_EQ(row.at(2), "");
    EXPECT_FALSE(row.at(4).isEmpty()) << "a failure without its reason";
    // Not a terminal: one plain line per file, then the summary.
    EXPECT_NE(result.output.find("] failed " + s.path("in/broken.tif")), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("1 saved"), std::string::npos) << result.output;
}

namespace {

// The watcher receives only the process id, so the report path and run folder reach it through
// these globals.
std::string g_report;
std::string g_runFolders;
// Set by the watcher and read by the test after runBatch returns.
std::atomic<bool> g_interrupted { false };

// Sends SIGINT once the small files are in the report and the converter is
// writing the large one (its unfinished output is a ".nconvert-" file in the run folder).
void interruptDuringLargeFile(int pid)
{
    // If the converter is never seen working within 60 seconds, the watcher returns without a
    // signal and the test's first assertion fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        // Three report rows means the three small files are finished. A .nconvert- file in the run
        // folder means the large file's output is being written.
        if (reportRows(g_report).size() >= 3 && !filesStartingWith(g_runFolders, ".nconvert-").empty()) {
            ::kill(pid, SIGINT);
            g_interrupted = true;
            return;
        }
        // Polls every 2 ms so the signal lands while the large file is still being converted.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

TEST(VelmoraBatch, CtrlCLeavesNoPartialFileAndTheRunResumes)
{
    Scratch s;
    for (const std::string name : { "a1", "a2", "a3" })
        s.tiff("in/" + name + ".tif", plainGrey());
    // 4000 x 4000 RGB in 64-row strips makes the large file slow enough for the watcher to catch
    // it mid-write.
    FixtureRecipe large = plainGrey(4000);
    large.height = 4000;
    large.samplesPerPixel = 3;
    large.photometric = 2; // RGB
    large.rowsPerStrip = 64;
    s.tiff("in/z-large.tif", large);
    g_report = s.path("report.csv");
    // The run folders live under the scratch temp folder; the watcher watches there and the test
    // checks it is empty afterwards.
    g_runFolders = s.temp();

    // With one job, files are converted one at a time, so the three small rows can be written
    // before the large file starts.
    const std::vector<std::string> command { "--quiet", "--jobs", "1", "--method", "deflate", "--report",
        g_report, s.path("in") };
    const ProcessResult stopped = runBatch(command, 120, interruptDuringLargeFile);

    ASSERT_TRUE(g_interrupted) << "the large file was never seen converting";
    // Being stopped by SIGINT gives exit code 128 + SIGINT, and no half-written result is left in
    // the input folder.
    EXPECT_EQ(stopped.exitCode, 128 + SIGINT) << stopped.output;
    EXPECT_FALSE(exists(s.path("in/z-large-reduced.tif"))) << "a partial result reached the user's folder";
    EXPECT_TRUE(filesStartingWith(s.path("in"), ".velmora-save").empty());
    EXPECT_TRUE(fs::is_empty(s.temp())) << "the run folder was left behind";
    const QList<QStringList> cut = reportRows(g_report);
    // After the interrupt the report must hold exactly the three finished files.
    ASSERT_EQ(cut.size(), 3) << "the report does not hold what was done";
    const ino_t firstResult = inodeOf(s.path("in/a1-reduced.tif"));

    // The same command again must skip what the report marks done and convert only the large file.
    const ProcessResult resumed = runBatch(command);

    ASSERT_EQ(resumed.exitCode, 0) << resumed.output;
    EXPECT_EQ(pixelDifference(s.path("in/z-large.tif"), s.path("in/z-large-reduced.tif")), "0");
    // The same inode shows the earlier result was not rewritten.
    EXPECT_EQ(inodeOf(s.path("in/a1-reduced.tif")), firstResult) << "a file done before was done again";
    const QList<QStringList> rows = reportRows(g_report);
    ASSERT_EQ(rows.size(), 4) << "each file once in the report";
    for (const std::string name : { "a1", "a2", "a3", "z-large" })
        EXPECT_TRUE(rowIs(rows, s.path("in/" + name + ".tif"), "saved")) << name;
}

// One refused command line: the test name, arguments with "IN" standing for the input folder, and
// text expected in the error.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

class VelmoraBatchUsage : public ::testing::TestWithParam<UsageCase> { };

TEST_P(VelmoraBatchUsage, ExitsTwoWithOneLineAndTheHelpHint)
{
    Scratch s;
    s.tiff("in/a.tif", plainGrey());
    // "IN" is replaced with the scratch input folder, which holds a convertible file.
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments)
        if (argument == "IN")
            argument = s.path("in");

    const ProcessResult result = runBatch(arguments);

    EXPECT_EQ(result.exitCode, 2) << result.output;
    // The output must end with the help hint, and what comes before it must be a single line
    // containing the expected message.
    const std::string expectedEnd = "\nTry 'velmora-batch --help' for more information.\n";
    ASSERT_GT(result.output.size(), expectedEnd.size());
    EXPECT_EQ(result.output.substr(result.output.size() - expectedEnd.size()), expectedEnd) << result.output;
    const std::string first = result.output.substr(0, result.output.size() - expectedEnd.size());
    EXPECT_EQ(first.find('\n'), std::string::npos) << "more than one line: " << result.output;
    EXPECT_NE(first.find(GetParam().message), std::string::npos) << result.output;
    // A refused command must convert nothing.
    EXPECT_FALSE(exists(s.path("in/a-reduced.tif")));
}

// Each case's name field becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Cases, VelmoraBatchUsage,
    ::testing::Values(UsageCase { "NoPath", { "--quiet" }, "no PATH given" },
        UsageCase { "UnknownOption", { "--fast", "IN" }, "unknown option '--fast'" },
        UsageCase { "UnknownMethod", { "--method", "zip", "IN" }, "unknown method 'zip'" },
        UsageCase { "CaptionIsNoMethodName", { "--method", "LZW+Prediction", "IN" }, "unknown method" },
        UsageCase { "JobsZero", { "--jobs", "0", "IN" }, "--jobs needs a whole number" },
        UsageCase { "JobsText", { "--jobs=many", "IN" }, "--jobs needs a whole number" },
        UsageCase { "ReplaceAndInto", { "--replace", "--into", "out", "IN" }, "cannot be used together" },
        UsageCase { "MissingValue", { "IN", "--report" }, "needs a value" },
        UsageCase { "EmptyExtensions", { "--ext", ",", "IN" }, "--ext needs at least one" },
        UsageCase { "FlagWithValue", { "--quiet=yes", "IN" }, "takes no value" }),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// --help exits 0 and lists the options along with method names such as lzw-pred and g3-2d.
TEST(VelmoraBatch, HelpNamesEveryOptionAndExitsZero)
{
    const ProcessResult result = runBatch({ "--help" });
    EXPECT_EQ(result.exitCode, 0);
    for (const char* option :
        { "--method", "--replace", "--into", "--ext", "--report", "--jobs", "--quiet", "lzw-pred", "g3-2d" })
        EXPECT_NE(result.output.find(option), std::string::npos) << option;
}
