// velmora-batch's options beyond the placement: results that are not smaller, names read from a
// NUL-separated list, a dry run, the version, -j, the progress lines and the --into folder as PATH.
#include "BatchKit.h"
#include "HandBuiltTiff.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace batch_test;
namespace fs = std::filesystem;

namespace {

// Substring test on the program's combined output.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// What lands at the destination of a result that is not smaller.
enum class Landed {
    Nothing,
    Result, // the larger result
    Original, // a copy of the original's bytes
};

// One parametrised case: the options added, where a result would land, and the status and reason
// expected in the report row for in/packed.tif.
struct LargerCase {
    const char* name;
    std::vector<std::string> options; // "OUT" stands for the scratch's out folder
    std::string destination; // relative to the scratch
    const char* status;
    // Searched for within the reason column; an empty reasonPart matches any reason because
    // QString::indexOf of an empty string returns 0.
    const char* reasonPart;
    Landed landed;
};

// Lets gtest print a case by its name in failure messages instead of dumping the struct's bytes.
void PrintTo(const LargerCase& c, std::ostream* out)
{
    *out << c.name;
}

class LargerResults : public ::testing::TestWithParam<LargerCase> { };

TEST_P(LargerResults, AreWrittenOnlyWhenAskedFor)
{
    const LargerCase& c = GetParam();
    Scratch s;
    // With --method none the already compressed file's result is larger than its input, which
    // every case relies on, while plain.tif still comes out smaller.
    s.tiff("in/packed.tif", alreadyCompressed());
    s.tiff("in/plain.tif", plainGrey());
    const std::string original = contentOf(s.path("in/packed.tif"));
    const std::string report = s.path("report.csv");
    std::vector<std::string> arguments { "--quiet", "--method", "none", "--report", report };
    for (const std::string& option : c.options)
        arguments.push_back(option == "OUT" ? s.path("out") : option);
    arguments.push_back(s.path("in"));

    const ProcessResult result = runBatch(arguments);

    ASSERT_EQ(result.exitCode, 0) << result.output;
    const QStringList row = rowFor(reportRows(report), s.path("in/packed.tif"));
    // Five columns, matching the header path, bytes_before, bytes_after, status, reason; the size
    // check keeps at() from running past a short or missing row.
    ASSERT_EQ(row.size(), 5) << result.output;
    EXPECT_EQ(row.at(3), c.status);
    EXPECT_NE(row.at(4).indexOf(QString::fromUtf8(c.reasonPart)), -1) << row.at(4).toStdString();
    const std::string destination = s.path(c.destination);
    switch (c.landed) {
    case Landed::Nothing:
        EXPECT_FALSE(exists(destination)) << "a larger result was written";
        break;
    case Landed::Result:
        ASSERT_TRUE(exists(destination));
        // The kept result must really be larger and still decode to the same pixels, a
        // pixelDifference of "0".
        EXPECT_GT(sizeOf(destination), sizeOf(s.path("in/packed.tif")));
        EXPECT_EQ(pixelDifference(s.path("in/packed.tif"), destination), "0");
        break;
    case Landed::Original:
        EXPECT_EQ(contentOf(destination), original) << "not the original's bytes";
        // Column 2 is bytes_after, which for a copied original equals the original's own size.
        EXPECT_EQ(row.at(2).toLongLong(), sizeOf(s.path("in/packed.tif")));
        break;
    }
    EXPECT_EQ(contentOf(s.path("in/packed.tif")), original) << "the original changed";
    // The file that does get smaller is saved as always.
    EXPECT_EQ(rowFor(reportRows(report), s.path("in/plain.tif")).value(3), "saved");
    // No file starting with .velmora-save may be left anywhere under the scratch root once the run
    // is over.
    EXPECT_TRUE(filesStartingWith(s.root(), ".velmora-save").empty());
}

// The generator names each instance after its case's name field, so those names must stay valid
// gtest names made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, LargerResults,
    ::testing::Values(LargerCase { "Beside", {}, "in/packed-reduced.tif", "kept-larger",
                          "kept because larger than the original (+", Landed::Nothing },
        LargerCase { "Into", { "--into", "OUT" }, "out/packed.tif", "kept-larger",
            "kept because larger than the original (+", Landed::Nothing },
        LargerCase {
            "BesideKeepLarger", { "--keep-larger" }, "in/packed-reduced.tif", "saved", "", Landed::Result },
        LargerCase { "IntoKeepLarger", { "--into", "OUT", "--keep-larger" }, "out/packed.tif", "saved", "",
            Landed::Result },
        LargerCase { "IntoCopyOriginals", { "--copy-larger-originals", "--into", "OUT" }, "out/packed.tif",
            "saved", "the original copied: the result was not smaller", Landed::Original }),
    [](const ::testing::TestParamInfo<LargerCase>& info) { return std::string(info.param.name); });

TEST(BatchOptionsMore, CopiedOriginalNeverReplacesAFileAtTheDestination)
{
    Scratch s;
    s.tiff("in/packed.tif", alreadyCompressed());
    // A file already sits at out/packed.tif, exactly where the copied original would go.
    s.text("out/packed.tif", "someone else's file");
    const std::string report = s.path("report.csv");

    const ProcessResult result = runBatch({ "--quiet", "--method", "none", "--into", s.path("out"),
        "--copy-larger-originals", "--report", report, s.path("in") });

    // The run still exits 0: skipped-exists does not count as a failure.
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(contentOf(s.path("out/packed.tif")), "someone else's file");
    EXPECT_EQ(rowFor(reportRows(report), s.path("in/packed.tif")).value(3), "skipped-exists");
}

TEST(BatchOptionsMore, CopyLargerOriginalsWithoutIntoIsAUsageError)
{
    Scratch s;
    s.tiff("in/packed.tif", alreadyCompressed());

    const ProcessResult result = runBatch({ "--copy-larger-originals", s.path("in") });

    // Exit code 2 marks a usage error raised before any file is touched, so no -reduced file
    // appears.
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_TRUE(contains(result.output, "--copy-larger-originals needs --into DIR")) << result.output;
    EXPECT_FALSE(exists(s.path("in/packed-reduced.tif")));
}

TEST(BatchOptionsMore, Files0FromStandardInputAddsNamesWithSpacesAndLineBreaks)
{
    Scratch s;
    // Names that need NUL separation: one with a space, one with a line break, and one in a
    // subfolder.
    const std::vector<std::string> listed { "in/with space.tif", "in/line\nbreak.tif", "in/sub/b.tif" };
    for (const std::string& name : listed)
        s.tiff(name, plainGrey());
    s.tiff("in/given.tif", plainGrey());
    s.tiff("in/unlisted.tif", plainGrey());
    // A name holding the byte 0xFF, which is not valid UTF-8 on its own; the failure reason
    // checked below concerns the name, not the content "x".
    const std::string bad = s.path("in/bad\xFF.tif");
    {
        // The temporary ofstream is closed at the end of the statement, before the run starts.
        std::ofstream(bad, std::ios::binary) << "x";
    }
    // As find -print0 writes it, with an empty name between two NULs.
    std::string list;
    for (const std::string& name : listed)
        list += s.path(name) + '\0';
    // Appends a lone NUL, which makes an empty name between the previous terminator and this one,
    // then adds the bad name.
    list += std::string(1, '\0') + bad + '\0';
    s.text("list", list);
    const std::string report = s.path("report.csv");

    // "-" makes --files0-from read the list from standard input, fed here from the list file;
    // in/given.tif is also named on the command line.
    const ProcessResult result = runBatchFed(
        { "--quiet", "--report", report, "--files0-from", "-", s.path("in/given.tif") }, s.path("list"));

    EXPECT_EQ(result.exitCode, 1) << result.output; // the name that is not UTF-8 failed
    const QList<QStringList> rows = reportRows(report);
    // Five rows: the three listed names, in/given.tif and the bad name; in/unlisted.tif is named
    // nowhere, and the empty name adds no row.
    EXPECT_EQ(rows.size(), 5) << "one row per name; the empty name is ignored";
    for (const std::string& name : { listed[0], listed[1], listed[2], std::string("in/given.tif") }) {
        EXPECT_EQ(rowFor(rows, s.path(name)).value(3), "saved") << name;
        // Drops the four characters of ".tif" and adds "-reduced.tif", so "in/sub/b.tif" becomes
        // "in/sub/b-reduced.tif".
        const std::string output = s.path(name.substr(0, name.size() - 4) + "-reduced.tif");
        EXPECT_EQ(pixelDifference(s.path(name), output), "0") << output;
    }
    EXPECT_FALSE(exists(s.path("in/unlisted-reduced.tif")));
    // The report shows the raw 0xFF byte as the four characters \xFF, so the row is looked up by
    // that escaped form.
    const QStringList badRow = rowFor(rows, s.path("in/bad\\xFF.tif"));
    ASSERT_EQ(badRow.size(), 5);
    EXPECT_EQ(badRow.at(3), "failed");
    EXPECT_EQ(badRow.at(4), "the name is not valid UTF-8; rename the file to reduce it");
}

TEST(BatchOptionsMore, Files0FromAFileThatCannotBeReadExitsTwo)
{
    Scratch s;
    s.tiff("in/a.tif", plainGrey());

    // missing.list is never created, so reading it fails before any PATH is processed.
    const ProcessResult result = runBatch({ "--files0-from", s.path("missing.list"), s.path("in") });

    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_TRUE(contains(result.output, "cannot read the list of PATHs " + s.path("missing.list")))
        << result.output;
    EXPECT_FALSE(exists(s.path("in/a-reduced.tif")));
}

TEST(BatchOptionsMore, DryRunListsDestinationsAndWritesNothing)
{
    Scratch s;
    s.tiff("in/a.tif", plainGrey());
    s.tiff("in/sub/b.tif", plainGrey());
    s.tiff("in/c.tif", plainGrey());
    // out/c.tif already exists, so the dry run must report c.tif as skipped-exists instead of
    // listing a destination for it.
    s.text("out/c.tif", "in the way");
    // A fingerprint of the whole scratch; the same fingerprint after the run shows nothing was
    // created, changed or removed, the report included.
    const std::string before = fingerprint(s.root());

    const ProcessResult result
        = runBatch({ "--dry-run", "--into", s.path("out"), "--report", s.path("report.csv"), s.path("in") });

    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(fingerprint(s.root()), before) << "the dry run changed the folders";
    EXPECT_FALSE(exists(s.path("report.csv")));
    // The exact output fixes both the line formats and the order: in/a.tif, in/c.tif, then
    // in/sub/b.tif.
    EXPECT_EQ(result.output,
        s.path("in/a.tif") + " -> " + s.path("out/a.tif") + "\n" + s.path("in/c.tif") + ": skipped-exists "
            + s.path("out/c.tif") + " already exists (skipped)\n" + s.path("in/sub/b.tif") + " -> "
            + s.path("out/sub/b.tif") + "\n");
}

TEST(BatchOptionsMore, VersionIsTheProjectVersion)
{
    const ProcessResult result = runBatch({ "--version" });

    EXPECT_EQ(result.exitCode, 0);
    // The output must be exactly the program name, VELMORA_VERSION and one line end.
    EXPECT_EQ(result.output, std::string("velmora-batch ") + VELMORA_VERSION + "\n");
}

TEST(BatchOptionsMore, ShortJobsOptionRunsTheFiles)
{
    // The same job count is given as two arguments and as one attached argument; front() names the
    // form in failure messages.
    for (const std::vector<std::string>& jobs : { std::vector<std::string> { "-j", "2" }, { "-j2" } }) {
        Scratch s;
        for (const std::string name : { "a", "b", "c" })
            s.tiff("in/" + name + ".tif", plainGrey());
        std::vector<std::string> arguments = jobs;
        arguments.insert(arguments.end(), { "--quiet", s.path("in") });

        const ProcessResult result = runBatch(arguments);

        EXPECT_EQ(result.exitCode, 0) << jobs.front() << ": " << result.output;
        for (const std::string name : { "a", "b", "c" })
            EXPECT_TRUE(exists(s.path("in/" + name + "-reduced.tif"))) << jobs.front() << " " << name;
    }
}

// --max-decoded reaches the converters: a page of 40000 x 40000 grey pixels whose 40000 one-row strips
// all point at one row's 40000 stored bytes decodes to 1.5 GiB, within the converter's default
// allowance of 2 GiB and beyond the 1 GiB asked for.
TEST(BatchOptionsMore, MaxDecodedSetsTheConvertersLimit)
{
    Scratch s;
    nconvert_test::HandBuiltTiff tiff;
    // Stores one row of 40000 zero bytes once; the value returned is repeated by every strip entry
    // of the page below.
    const uint32_t row = tiff.addData(std::vector<uint8_t>(40000, 0));
    // Each of the 40000 strip entries repeats row, and each byte count is 40000, so the file stays
    // small while the page decodes to 40000 x 40000 = 1,600,000,000 bytes.
    tiff.addPage({ { 256, 4, { 40000 } }, { 257, 4, { 40000 } }, { 258, 3, { 8 } }, { 259, 3, { 1 } },
        { 262, 3, { 1 } }, { 273, 4, std::vector<uint32_t>(40000, row) }, { 277, 3, { 1 } },
        { 278, 4, { 1 } }, { 279, 4, std::vector<uint32_t>(40000, 40000) } });
    const std::vector<uint8_t> bytes = tiff.bytes();
    fs::create_directories(s.path("in"));
    std::ofstream(s.path("in/shared.tif"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    const ProcessResult result
        = runBatch({ "--max-decoded", "1", "--report", s.path("report.csv"), s.path("in/shared.tif") });

    // Exit 1: the file fails at the converter's limit instead of being decoded, and no -reduced
    // file is left.
    EXPECT_EQ(result.exitCode, 1) << result.output;
    const QStringList row0 = rowFor(reportRows(s.path("report.csv")), s.path("in/shared.tif"));
    ASSERT_GE(row0.size(), 5) << result.output;
    EXPECT_EQ(row0.at(3), QStringLiteral("failed"));
    // 1,600,000,000 / 2^30 is about 1.49, shown rounded as 1.5 GiB in the reason.
    EXPECT_TRUE(row0.at(4).contains(QStringLiteral("decode to 1.5 GiB, more than the 1.2 GiB allowed")))
        << row0.at(4).toStdString();
    EXPECT_FALSE(exists(s.path("in/shared-reduced.tif")));
}

TEST(BatchOptionsMore, EachProgressLineNamesWhereTheResultWentInBinaryUnits)
{
    Scratch s;
    // packed.tif is created, but only in/a.tif is passed, so the run has exactly one file and the
    // summary reads "1 saved".
    s.tiff("in/a.tif", plainGrey(1024));
    s.tiff("in/packed.tif", alreadyCompressed());

    const ProcessResult result = runBatch({ "--jobs", "1", "--method", "deflate", "--into", s.path("out"),
        "--copy-larger-originals", s.path("in/a.tif") });

    ASSERT_EQ(result.exitCode, 0) << result.output;
    // A progress line closes its bracketed counter with "] ", then gives the status and path; the
    // check looks at what follows "(" up to the line end.
    const std::string line = "] saved " + s.path("in/a.tif") + " (";
    ASSERT_TRUE(contains(result.output, line)) << result.output;
    const std::string rest = result.output.substr(result.output.find(line) + line.size());
    // The size is shown in binary units ending in " KiB)", followed by the destination under out.
    EXPECT_TRUE(contains(rest.substr(0, rest.find('\n')), " KiB) -> " + s.path("out/a.tif")))
        << result.output;
    EXPECT_TRUE(contains(result.output, "1 saved")) << result.output;
    // A " kB" anywhere in the output would mean decimal units.
    EXPECT_FALSE(contains(result.output, " kB")) << "decimal units: " << result.output;
}

TEST(BatchOptionsMore, IntoFolderThatIsAllThePathHoldsIsSaidNotSilent)
{
    // The output folder given as the PATH itself, and one inside the PATH holding all its files.
    for (const std::string into : { "in", "in/out" }) {
        Scratch s;
        s.tiff(into + "/a.tif", plainGrey());
        // Fingerprint of in before the run; an unchanged one after it means nothing was written
        // anywhere under in.
        const std::string before = fingerprint(s.path("in"));

        const ProcessResult result = runBatch({ "--quiet", "--into", s.path(into), s.path("in") });

        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_TRUE(contains(result.output, "nothing to reduce: the output folder " + s.path(into)))
            << into << ": " << result.output;
        EXPECT_EQ(fingerprint(s.path("in")), before) << into << ": something was written";
    }
    // A PATH with other files beside the output folder is no such case.
    Scratch s;
    // in/a.tif beside the output folder makes this an ordinary run, so a.tif is reduced into
    // in/out/a.tif.
    s.tiff("in/a.tif", plainGrey());
    s.tiff("in/out/b.tif", plainGrey());
    const ProcessResult result = runBatch({ "--quiet", "--into", s.path("in/out"), s.path("in") });
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_FALSE(contains(result.output, "nothing to reduce")) << result.output;
    EXPECT_TRUE(exists(s.path("in/out/a.tif")));
}

} // namespace
