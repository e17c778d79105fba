// The pieces of velmora-batch without a process: options, CSV text, method numbers,
// the report, and the engine's mirrored destination.
#include "batch/BatchOptions.h"
#include "batch/BatchProgress.h"
#include "batch/BatchReport.h"
#include "batch/CsvText.h"
#include "engine/place/OutcomeWords.h"
#include "engine/place/PlacementPolicy.h"
#include "engine/run/ConverterJob.h"
#include "engine/run/EncodingSummary.h"
#include "engine/run/MethodCatalog.h"
#include "engine/run/MethodTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// Each method name must map to its converter number, and the name table's order is what fixes
// those numbers. Anything outside the table gives -1. The second argument of parseCommandLine is
// the default job count, as DefaultsAndValues shows; here it is 4 and does not affect the method.
TEST(BatchUnits, MethodNamesAreTheConverterNumbers)
{
    // The array index is the expected number, so "none" is 0 and "jpeg" is 8; reordering this list
    // would change every expectation.
    const char* names[] = { "none", "packbits", "lzw", "lzw-pred", "deflate", "g3", "g3-2d", "g4", "jpeg" };
    for (int number = 0; number <= 8; ++number)
        EXPECT_EQ(MethodCatalog::numberForName(QString::fromLatin1(names[number])), number) << names[number];
    // A name that is not in the table, in any case, comes back as -1. That is the value callers
    // treat as an unknown method.
    EXPECT_EQ(MethodCatalog::numberForName("Rle"), -1);
    // With only a PATH given, the method defaults to number 3, which is index 3 of the table
    // above: "lzw-pred".
    EXPECT_EQ(parseCommandLine({ "x" }, 4).options.methodNumber, 3) << "default is lzw-pred";
}

// "smallest" is accepted in any letter case and gets number 9, but it has no caption in the
// window's list.
TEST(BatchUnits, SmallestIsNumberNineOutsideTheWindowsList)
{
    EXPECT_EQ(MethodCatalog::numberForName("smallest"), 9);
    EXPECT_EQ(MethodCatalog::numberForName("Smallest"), 9);
    EXPECT_EQ(MethodCatalog::captions().size(), 8) << "the window's list keeps its eight methods";
    // Position 8 is one past the eight captions, and numberForPosition gives 0 for it rather than
    // 9. Number 9 is therefore reachable only by name.
    EXPECT_EQ(MethodTable::numberForPosition(8), 0);
    EXPECT_EQ(parseCommandLine({ "--method", "smallest", "x" }, 4).options.methodNumber, 9);
    // The help text must still name "smallest", even though the captions list leaves it out.
    EXPECT_NE(usageText().indexOf("smallest"), -1);
}

// Only a line that begins with "encodings: " counts, and its rest is returned without the newline.
// The same words further into a line are ignored, and no match gives an empty string.
TEST(BatchUnits, EncodingsLineIsReadFromTheConvertersOutput)
{
    EXPECT_EQ(encodingsLine("encodings: G4, G4, LZW+predictor\n"), "G4, G4, LZW+predictor");
    EXPECT_EQ(encodingsLine("something else\nencodings: Deflate\n"), "Deflate");
    EXPECT_EQ(encodingsLine("notice: encodings: G4\n"), "");
    EXPECT_EQ(encodingsLine(""), "");
}

// Pages are counted per encoding, in the order each encoding first appears. For example, "Deflate,
// G4, Deflate, PackBits" gives four pages with Deflate first (2), then G4 (1) and PackBits (1).
TEST(BatchUnits, EncodingSummaryCountsPagesInTheOrderFirstMet)
{
    EXPECT_EQ(encodingSummary("G4, G4, LZW+predictor"), "3 pages: 2 G4, 1 LZW+predictor");
    // A single page uses the singular "page" and drops the per-encoding count. Empty input gives
    // an empty summary rather than "0 pages".
    EXPECT_EQ(encodingSummary("LZW+predictor"), "1 page: LZW+predictor");
    EXPECT_EQ(encodingSummary("Deflate, G4, Deflate, PackBits"), "4 pages: 2 Deflate, 1 G4, 1 PackBits");
    EXPECT_EQ(encodingSummary("G4, G4"), "2 pages: 2 G4");
    EXPECT_EQ(encodingSummary(""), "");
}

TEST(BatchUnits, DefaultsAndValues)
{
    // With no options, the job count is the given default, placement is Beside, and the extensions
    // are tif and tiff.
    const ParsedCommandLine plain = parseCommandLine({ "a", "b" }, 6);
    EXPECT_TRUE(plain.error.isEmpty());
    EXPECT_EQ(plain.options.jobs, 6);
    EXPECT_EQ(plain.options.placement, Placement::Beside);
    EXPECT_EQ(plain.options.extensions, QStringList({ "tif", "tiff" }));
    EXPECT_EQ(plain.options.paths, QStringList({ "a", "b" }));

    // --ext values are trimmed, lowercased and stripped of a leading dot, so ".TIF, Tiff,gtiff"
    // becomes tif, tiff, gtiff. "--into=o" both sets the folder and switches placement to Into.
    const ParsedCommandLine set
        = parseCommandLine({ "--ext", ".TIF, Tiff,gtiff", "--into=o", "--jobs", "3", "--", "--odd-name" }, 6);
    EXPECT_TRUE(set.error.isEmpty()) << set.error.toStdString();
    EXPECT_EQ(set.options.extensions, QStringList({ "tif", "tiff", "gtiff" }));
    EXPECT_EQ(set.options.placement, Placement::Into);
    EXPECT_EQ(set.options.intoFolder, "o");
    EXPECT_EQ(set.options.jobs, 3);
    // Everything after "--" is a PATH, even text that looks like an option.
    EXPECT_EQ(set.options.paths, QStringList({ "--odd-name" }));
}

// Arguments arrive as raw bytes. Bytes that are not valid UTF-8 are shown as a backslash-x escape
// with two hex digits, and the path remembers its original bytes.
TEST(BatchUnits, PathBytesThatAreNotUtf8AreKeptWithTheirShownName)
{
    const QByteArray bad("in/a\xFF.tif");
    const ParsedCommandLine parsed
        = parseCommandLineBytes({ "--report", "r\xFE.csv", "--", bad, "in/ok.tif", "-\xFD" }, 2);
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    // The leading "-" of the third name is kept because it comes after "--".
    EXPECT_EQ(parsed.options.paths, QStringList({ "in/a\\xFF.tif", "in/ok.tif", "-\\xFD" }));
    EXPECT_EQ(parsed.options.reportPath, "r\\xFE.csv");
    // Only PATHs are listed, each with its own bytes.
    ASSERT_EQ(parsed.options.undecodablePaths.size(), 2);
    // The map goes from the shown name to the exact original bytes. The report path is shown
    // escaped but is not in the map, which is why the size is 2 and not 3.
    EXPECT_EQ(parsed.options.undecodablePaths.value("in/a\\xFF.tif"), bad);
    EXPECT_EQ(parsed.options.undecodablePaths.value("-\\xFD"), QByteArray("-\xFD"));
}

// A field is quoted only when it holds a comma, a quote, a line break or leading space, and inner
// quotes are doubled. Each case must also survive a write-then-parse round trip.
TEST(BatchUnits, CsvFieldsAreQuotedOnlyWhenNeeded)
{
    const struct {
        QString text;
        QString field;
    } cases[] = {
        { "/a/plain.tif", "/a/plain.tif" },
        { "/a/b,c.tif", "\"/a/b,c.tif\"" },
        { "/a/\"q\".tif", "\"/a/\"\"q\"\".tif\"" },
        { "/a/line\nbreak.tif", "\"/a/line\nbreak.tif\"" },
        { " lead", "\" lead\"" },
        { "", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CsvText::field(c.text), c.field) << c.text.toStdString();
        // Writing the text as a record beside a second field and parsing it back must give exactly
        // one record with both fields unchanged. This includes the empty field.
        const QList<QStringList> back = CsvText::parse(CsvText::record({ c.text, "x" }));
        ASSERT_EQ(back.size(), 1);
        EXPECT_EQ(back.first(), QStringList({ c.text, "x" }));
    }
}

// The header ends in CRLF and the second record has a quoted newline; both count as complete. The
// last record stops inside an open quote, so it is dropped.
TEST(BatchUnits, CsvParseDropsARecordCutShort)
{
    qsizetype complete = 0;
    const QByteArray text = "h1,h2\r\n\"a\nb\",1\n\"cut";
    const QList<QStringList> records = CsvText::parse(text, &complete);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(1), QStringList({ "a\nb", "1" }));
    // complete is the byte offset where the dropped record starts. "h1,h2\r\n" is 7 bytes and the
    // quoted record with its newline is 8, which gives 15.
    EXPECT_EQ(complete, text.indexOf("\"cut"));
}

// The part of the input below the root is recreated under the destination, and a trailing slash on
// either folder makes no difference.
TEST(BatchUnits, MirroredPathKeepsThePlaceBelowTheRoot)
{
    EXPECT_EQ(SaveRules::mirroredPath("/a/scans/2019/p.tif", "/a/scans", "/out"), "/out/2019/p.tif");
    EXPECT_EQ(SaveRules::mirroredPath("/a/scans/p.tif", "/a/scans/", "/out/"), "/out/p.tif");
    // "/a/scans2" only starts with the same letters as the root and is not below it, so just the
    // file name is kept under the destination.
    EXPECT_EQ(SaveRules::mirroredPath("/a/scans2/p.tif", "/a/scans", "/out"), "/out/p.tif");
}

TEST(BatchUnits, ReportResumesFromDoneRowsAndDropsARowCutShort)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The rows are: header, saved, kept-larger (a quoted path with a comma), failed,
    // skipped-exists, and finally a record that stops mid-status.
    file.write("path,bytes_before,bytes_after,status,reason\n"
               "/a/saved.tif,10,5,saved,\n"
               "\"/a/kept,1.tif\",10,12,kept-larger,kept because larger than the original (+20 %)\n"
               "/a/failed.tif,10,,failed,not a TIFF file\n"
               "/a/skipped.tif,10,,skipped-exists,x already exists (skipped)\n"
               "\"/a/cut\nshort.tif\",10,5,sa");
    file.close();

    BatchReport report;
    QString error;
    ASSERT_TRUE(report.open(path, error)) << error.toStdString();
    // Only saved and kept-larger rows count as done, so the failed and skipped files will be tried
    // again. The cut record counts for nothing.
    EXPECT_EQ(report.donePaths(), QSet<QString>({ "/a/saved.tif", "/a/kept,1.tif" }));
    PlaceOutcome replaced;
    replaced.inputPath = "/a/new.tif";
    replaced.bytesBefore = 7;
    replaced.bytesAfter = 3;
    replaced.status = PlaceStatus::Replaced;
    // The append comes after the cut record. If the cut bytes stayed in the file, the new record
    // would run on after "sa".
    ASSERT_TRUE(report.append(replaced));
    report.close();

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = CsvText::parse(file.readAll());
    // Header, four complete rows and the appended one make six. A last row that equals the new
    // record shows the cut text was removed before appending.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.last(), QStringList({ "/a/new.tif", "7", "3", "replaced", "" }));
}

// While one BatchReport holds the file open, a second open must fail with the in-use message and
// leave the bytes untouched.
TEST(BatchUnits, ASecondOpenOfALockedReportIsRefusedAndChangesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.csv");
    BatchReport first;
    QString error;
    ASSERT_TRUE(first.open(path, error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // This snapshot is taken after the first open has written its header, so the comparison below
    // checks only the refused second open.
    const QByteArray before = file.readAll();

    BatchReport second;
    EXPECT_FALSE(second.open(path, error));
    EXPECT_EQ(error, "the report is in use by another run: " + path);
    ASSERT_TRUE(file.seek(0));
    EXPECT_EQ(file.readAll(), before);

    // Closing the first report releases the lock, so a later open of the same path succeeds.
    first.close();
    BatchReport third;
    EXPECT_TRUE(third.open(path, error)) << "the lock goes with the run: " << error.toStdString();
}

// Each PlaceStatus maps to one report word. NotReduced has no word of its own and is reported as
// failed.
TEST(BatchUnits, ReportWordsForTheOneStatusType)
{
    EXPECT_EQ(OutcomeWords::statusWord(PlaceStatus::Saved), "saved");
    EXPECT_EQ(OutcomeWords::statusWord(PlaceStatus::Replaced), "replaced");
    EXPECT_EQ(OutcomeWords::statusWord(PlaceStatus::KeptLarger), "kept-larger");
    EXPECT_EQ(OutcomeWords::statusWord(PlaceStatus::SkippedExisting), "skipped-exists");
    EXPECT_EQ(OutcomeWords::statusWord(PlaceStatus::Failed), "failed");
    EXPECT_EQ(OutcomeWords::statusWord(PlaceStatus::NotReduced), "failed")
        << "nothing to save is a failure on the command line";
    // isDoneStatus matches donePaths: kept-larger is finished work, while skipped and failed files
    // will run again on resume.
    EXPECT_TRUE(isDoneStatus("kept-larger"));
    EXPECT_FALSE(isDoneStatus("skipped-exists"));
    EXPECT_FALSE(isDoneStatus("failed"));
}

// An existing CSV whose header is not the report header is refused with a message that names it.
TEST(BatchUnits, ReportRefusesAFileThatIsNoReport)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("other.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("name,size\nx,1\n");
    file.close();
    BatchReport report;
    QString error;
    EXPECT_FALSE(report.open(path, error));
    EXPECT_NE(error.indexOf("not a velmora-batch report"), -1) << error.toStdString();

    // A path that does not exist yet is created, and holds only the header line until rows are
    // appended.
    BatchReport fresh;
    ASSERT_TRUE(fresh.open(dir.filePath("new.csv"), error));
    fresh.close();
    QFile created(dir.filePath("new.csv"));
    ASSERT_TRUE(created.open(QIODevice::ReadOnly));
    EXPECT_EQ(created.readAll(), QByteArray("path,bytes_before,bytes_after,status,reason\n"));
}

namespace {

// One row of the options table: a label for failure messages, the arguments, and either an
// expected error or a check.
struct ParseCase {
    const char* name;
    QStringList arguments;
    const char* error; // a part of the error; empty: accepted
    // Called only when error is empty; a case that expects an error leaves it empty.
    std::function<bool(const ParsedCommandLine&)> holds;
};

} // namespace

TEST(BatchUnits, OptionsTable)
{
    // Wraps a check on BatchOptions so it can be used where a check on the whole ParsedCommandLine
    // is expected.
    const auto options = [](auto check) {
        return [check](const ParsedCommandLine& parsed) { return check(parsed.options); };
    };
    // parseCommandLine is called with a default of 5 jobs below. That is why "short jobs after --"
    // expects 5: "-j2" there is a PATH.
    const ParseCase cases[] = {
        { "short jobs", { "-j", "3", "x" }, "", options([](const BatchOptions& o) { return o.jobs == 3; }) },
        { "short jobs joined", { "-j7", "x" }, "",
            options([](const BatchOptions& o) { return o.jobs == 7; }) },
        { "short jobs zero", { "-j", "0", "x" }, "--jobs needs a whole number", {} },
        { "short jobs without value", { "x", "-j" }, "needs a value", {} },
        { "short jobs after --", { "--", "-j2" }, "",
            options([](const BatchOptions& o) { return o.paths == QStringList { "-j2" } && o.jobs == 5; }) },
        { "max decoded", { "--max-decoded", "64", "x" }, "",
            options([](const BatchOptions& o) { return o.maxDecodedGib == 64; }) },
        { "max decoded by default", { "x" }, "",
            options([](const BatchOptions& o) { return o.maxDecodedGib == 0; }) },
        { "max decoded zero", { "--max-decoded=0", "x" }, "--max-decoded needs a whole number of GiB", {} },
        { "max decoded not a number", { "--max-decoded", "2.5", "x" }, "--max-decoded needs a whole number",
            {} },
        { "larger kept out by default", { "x" }, "",
            options([](const BatchOptions& o) { return o.largerResult == LargerResult::KeepOut; }) },
        { "keep larger", { "--keep-larger", "x" }, "",
            options([](const BatchOptions& o) { return o.largerResult == LargerResult::Write; }) },
        { "copy originals with into", { "--copy-larger-originals", "--into=o", "x" }, "",
            options([](const BatchOptions& o) { return o.largerResult == LargerResult::CopyOriginal; }) },
        { "copy originals without into", { "--copy-larger-originals", "x" },
            "--copy-larger-originals needs --into DIR", {} },
        { "copy originals with replace", { "--replace", "--copy-larger-originals", "x" },
            "--copy-larger-originals needs --into DIR", {} },
        { "keep and copy", { "--into", "o", "--keep-larger", "--copy-larger-originals", "x" },
            "cannot be used together", {} },
        { "keep larger with replace", { "--keep-larger", "--replace", "x" }, "cannot be used with --replace",
            {} },
        { "dry run", { "--dry-run", "x" }, "", options([](const BatchOptions& o) { return o.dryRun; }) },
        { "version alone", { "--version" }, "", [](const ParsedCommandLine& p) { return p.showVersion; } },
        { "version takes no value", { "--version=2", "x" }, "takes no value", {} },
        { "files0 without PATH", { "--files0-from", "-" }, "", options([](const BatchOptions& o) {
             // --files0-from alone is enough input; "-" is kept as given and no PATH is required.
             return o.filesFrom == QStringList { "-" } && o.paths.isEmpty();
         }) },
        { "files0 twice", { "--files0-from=a", "--files0-from", "b", "x" }, "",
            options([](const BatchOptions& o) {
                // Repeating --files0-from collects the lists in order instead of keeping only the
                // last.
                return o.filesFrom == QStringList({ "a", "b" });
            }) },
        { "files0 empty", { "--files0-from=", "x" }, "--files0-from needs a file", {} },
        { "nothing at all", { "--dry-run" }, "no PATH given", {} },
    };
    for (const ParseCase& c : cases) {
        const ParsedCommandLine parsed = parseCommandLine(c.arguments, 5);
        // A non-empty error means the parse must fail with a message containing that text; the
        // case's check is skipped.
        if (*c.error) {
            EXPECT_NE(parsed.error.indexOf(QString::fromUtf8(c.error)), -1)
                << c.name << ": " << parsed.error.toStdString();
            continue;
        }
        EXPECT_TRUE(parsed.error.isEmpty()) << c.name << ": " << parsed.error.toStdString();
        // Calling an empty std::function throws, so every accepted case must supply a check.
        EXPECT_TRUE(c.holds(parsed)) << c.name;
    }
}

TEST(BatchUnits, NulSeparatedNamesLeaveOutEmptyOnes)
{
    // The explicit length keeps the embedded NULs, which a plain C-string constructor would stop
    // at. Empty names between NULs are dropped, while a newline inside a name is kept.
    EXPECT_EQ(
        namesFromNulSeparated(QByteArray("a\0b c\0\0d\ne\0", 11)), QList<QByteArray>({ "a", "b c", "d\ne" }));
    EXPECT_EQ(
        namesFromNulSeparated(QByteArray("last without end", 16)), QList<QByteArray>({ "last without end" }));
    EXPECT_TRUE(namesFromNulSeparated(QByteArray()).isEmpty());
    // Input made only of separators gives no names at all, not empty ones.
    EXPECT_TRUE(namesFromNulSeparated(QByteArray("\0\0", 2)).isEmpty());
}

TEST(BatchUnits, NamesFromAListAreDecodedAsArgumentsAre)
{
    BatchOptions options;
    // Bytes that are valid UTF-8 decode normally and are not recorded as undecodable; only the
    // second path lands in the map.
    addPathBytes(options, "in/ok \xC3\xA9.tif");
    addPathBytes(options, "in/a\xFF.tif");
    EXPECT_EQ(options.paths, QStringList({ QString::fromUtf8("in/ok \xC3\xA9.tif"), "in/a\\xFF.tif" }));
    ASSERT_EQ(options.undecodablePaths.size(), 1);
    EXPECT_EQ(options.undecodablePaths.value("in/a\\xFF.tif"), QByteArray("in/a\xFF.tif"));
}

TEST(BatchUnits, ListOfPathsThatCannotBeReadIsNamed)
{
    QTemporaryDir dir;
    BatchOptions options;
    options.filesFrom << dir.filePath("missing.list");
    QString error;
    // A list file that cannot be read makes the call fail, with an error that begins with the
    // list's path.
    EXPECT_FALSE(addPathsFromFiles(options, error));
    EXPECT_TRUE(error.startsWith("cannot read the list of PATHs " + dir.filePath("missing.list")))
        << error.toStdString();

    QFile list(dir.filePath("paths.list"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The length is given because the data contains NULs.
    list.write(QByteArray("a.tif\0b.tif\0", 12));
    list.close();
    BatchOptions read;
    read.paths << "given.tif";
    read.filesFrom << list.fileName();
    ASSERT_TRUE(addPathsFromFiles(read, error)) << error.toStdString();
    // Names read from the list are added after PATHs already on the command line.
    EXPECT_EQ(read.paths, QStringList({ "given.tif", "a.tif", "b.tif" }));
}

// Below 1024 bytes the size is a whole number of B. Above that it uses the largest binary unit,
// with one decimal.
TEST(BatchUnits, SizesAreInBinaryUnitsWithOneDecimal)
{
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        { 0, "0 B" },
        { 1023, "1023 B" },
        { 1024, "1.0 KiB" },
        { 1536, "1.5 KiB" },
        { 307200, "300.0 KiB" },
        { 1048575, "1.0 MiB" },
        { 1258291, "1.2 MiB" },
        { 5LL << 30, "5.0 GiB" },
        { 3LL << 40, "3.0 TiB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(sizeText(c.bytes), c.text) << c.bytes;
}

TEST(BatchUnits, HelpPutsEachCaptionBesideItsMethodName)
{
    const QStringList lines = usageText().split(QLatin1Char('\n'));
    const QStringList captions = MethodCatalog::captions();
    const QStringList names = MethodCatalog::names();
    ASSERT_EQ(captions.size(), 8);
    // Each caption is looked up in its list position, and its method name comes from the number
    // for that position.
    for (int position = 0; position < captions.size(); ++position) {
        const QString name = names.at(MethodTable::numberForPosition(position));
        bool found = false;
        for (const QString& line : lines) {
            const QStringList words = line.simplified().split(QLatin1Char(' '));
            // A match is a line that begins with the caption and a space, and whose next word is
            // the name. A caption with k spaces fills words 0 to k, so the name is word k + 1; a
            // two-word caption puts the name at index 2.
            found = found
                || (line.trimmed().startsWith(captions.at(position) + QLatin1Char(' '))
                    && words.value(captions.at(position).count(QLatin1Char(' ')) + 1) == name);
        }
        EXPECT_TRUE(found) << captions.at(position).toStdString() << " beside " << name.toStdString();
    }
    // The help must also mention these options, the short and long forms of jobs together, and the
    // KiB unit.
    for (const char* option : { "--keep-larger", "--copy-larger-originals", "--files0-from", "--dry-run",
             "--version", "-j, --jobs N", "KiB" })
        EXPECT_NE(usageText().indexOf(QLatin1String(option)), -1) << option;
}
