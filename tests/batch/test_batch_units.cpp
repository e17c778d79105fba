// The pieces of velmora-batch without a process: options, CSV text, method numbers,
// the report, and the engine's mirrored destination.
#include "batch/BatchOptions.h"
#include "batch/BatchReport.h"
#include "batch/CsvText.h"
#include "engine/run/ConverterJob.h"
#include "engine/run/EncodingSummary.h"
#include "engine/run/MethodTable.h"
#include "engine/save/SaveRules.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(BatchUnits, MethodNamesAreTheConverterNumbers)
{
    const char* names[] = { "none", "packbits", "lzw", "lzw-pred", "deflate", "g3", "g3-2d", "g4", "jpeg" };
    for (int number = 0; number <= 8; ++number)
        EXPECT_EQ(MethodTable::numberForConverterName(QString::fromLatin1(names[number])), number)
            << names[number];
    EXPECT_EQ(MethodTable::numberForConverterName("Rle"), -1);
    EXPECT_EQ(parseCommandLine({ "x" }, 4).options.methodNumber, 3) << "default is lzw-pred";
}

TEST(BatchUnits, SmallestIsNumberNineOutsideTheWindowsList)
{
    EXPECT_EQ(MethodTable::numberForConverterName("smallest"), 9);
    EXPECT_EQ(MethodTable::numberForConverterName("Smallest"), 9);
    EXPECT_EQ(MethodTable::captions().size(), 8) << "the window's list keeps its eight methods";
    EXPECT_EQ(MethodTable::numberForPosition(8), 0);
    EXPECT_EQ(parseCommandLine({ "--method", "smallest", "x" }, 4).options.methodNumber, 9);
    EXPECT_NE(usageText().indexOf("smallest"), -1);
}

TEST(BatchUnits, EncodingsLineIsReadFromTheConvertersOutput)
{
    EXPECT_EQ(encodingsLine("encodings: G4, G4, LZW+predictor\n"), "G4, G4, LZW+predictor");
    EXPECT_EQ(encodingsLine("something else\nencodings: Deflate\n"), "Deflate");
    EXPECT_EQ(encodingsLine("notice: encodings: G4\n"), "");
    EXPECT_EQ(encodingsLine(""), "");
}

TEST(BatchUnits, EncodingSummaryCountsPagesInTheOrderFirstMet)
{
    EXPECT_EQ(encodingSummary("G4, G4, LZW+predictor"), "3 pages: 2 G4, 1 LZW+predictor");
    EXPECT_EQ(encodingSummary("LZW+predictor"), "1 page: LZW+predictor");
    EXPECT_EQ(encodingSummary("Deflate, G4, Deflate, PackBits"), "4 pages: 2 Deflate, 1 G4, 1 PackBits");
    EXPECT_EQ(encodingSummary("G4, G4"), "2 pages: 2 G4");
    EXPECT_EQ(encodingSummary(""), "");
}

TEST(BatchUnits, DefaultsAndValues)
{
    const ParsedCommandLine plain = parseCommandLine({ "a", "b" }, 6);
    EXPECT_TRUE(plain.error.isEmpty());
    EXPECT_EQ(plain.options.jobs, 6);
    EXPECT_EQ(plain.options.placement, Placement::Beside);
    EXPECT_EQ(plain.options.extensions, QStringList({ "tif", "tiff" }));
    EXPECT_EQ(plain.options.paths, QStringList({ "a", "b" }));

    const ParsedCommandLine set
        = parseCommandLine({ "--ext", ".TIF, Tiff,gtiff", "--into=o", "--jobs", "3", "--", "--odd-name" }, 6);
    EXPECT_TRUE(set.error.isEmpty()) << set.error.toStdString();
    EXPECT_EQ(set.options.extensions, QStringList({ "tif", "tiff", "gtiff" }));
    EXPECT_EQ(set.options.placement, Placement::Into);
    EXPECT_EQ(set.options.intoFolder, "o");
    EXPECT_EQ(set.options.jobs, 3);
    EXPECT_EQ(set.options.paths, QStringList({ "--odd-name" }));
}

TEST(BatchUnits, PathBytesThatAreNotUtf8AreKeptWithTheirShownName)
{
    const QByteArray bad("in/a\xFF.tif");
    const ParsedCommandLine parsed
        = parseCommandLineBytes({ "--report", "r\xFE.csv", "--", bad, "in/ok.tif", "-\xFD" }, 2);
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    EXPECT_EQ(parsed.options.paths, QStringList({ "in/a\\xFF.tif", "in/ok.tif", "-\\xFD" }));
    EXPECT_EQ(parsed.options.reportPath, "r\\xFE.csv");
    // Only PATHs are listed, each with its own bytes.
    ASSERT_EQ(parsed.options.undecodablePaths.size(), 2);
    EXPECT_EQ(parsed.options.undecodablePaths.value("in/a\\xFF.tif"), bad);
    EXPECT_EQ(parsed.options.undecodablePaths.value("-\\xFD"), QByteArray("-\xFD"));
}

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
        const QList<QStringList> back = CsvText::parse(CsvText::record({ c.text, "x" }));
        ASSERT_EQ(back.size(), 1);
        EXPECT_EQ(back.first(), QStringList({ c.text, "x" }));
    }
}

TEST(BatchUnits, CsvParseDropsARecordCutShort)
{
    qsizetype complete = 0;
    const QByteArray text = "h1,h2\r\n\"a\nb\",1\n\"cut";
    const QList<QStringList> records = CsvText::parse(text, &complete);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(1), QStringList({ "a\nb", "1" }));
    EXPECT_EQ(complete, text.indexOf("\"cut"));
}

TEST(BatchUnits, MirroredPathKeepsThePlaceBelowTheRoot)
{
    EXPECT_EQ(SaveRules::mirroredPath("/a/scans/2019/p.tif", "/a/scans", "/out"), "/out/2019/p.tif");
    EXPECT_EQ(SaveRules::mirroredPath("/a/scans/p.tif", "/a/scans/", "/out/"), "/out/p.tif");
    EXPECT_EQ(SaveRules::mirroredPath("/a/scans2/p.tif", "/a/scans", "/out"), "/out/p.tif");
}

TEST(BatchUnits, ReportResumesFromDoneRowsAndDropsARowCutShort)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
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
    EXPECT_EQ(report.donePaths(), QSet<QString>({ "/a/saved.tif", "/a/kept,1.tif" }));
    RowSaveOutcome replaced;
    replaced.inputPath = "/a/new.tif";
    replaced.bytesBefore = 7;
    replaced.bytesAfter = 3;
    replaced.status = SaveStatus::Replaced;
    ASSERT_TRUE(report.append(replaced));
    report.close();

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = CsvText::parse(file.readAll());
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.last(), QStringList({ "/a/new.tif", "7", "3", "replaced", "" }));
}

TEST(BatchUnits, ASecondOpenOfALockedReportIsRefusedAndChangesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.csv");
    BatchReport first;
    QString error;
    ASSERT_TRUE(first.open(path, error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();

    BatchReport second;
    EXPECT_FALSE(second.open(path, error));
    EXPECT_EQ(error, "the report is in use by another run: " + path);
    ASSERT_TRUE(file.seek(0));
    EXPECT_EQ(file.readAll(), before);

    first.close();
    BatchReport third;
    EXPECT_TRUE(third.open(path, error)) << "the lock goes with the run: " << error.toStdString();
}

TEST(BatchUnits, ReportWordsForTheOneStatusType)
{
    EXPECT_EQ(statusText(SaveStatus::Saved), "saved");
    EXPECT_EQ(statusText(SaveStatus::Replaced), "replaced");
    EXPECT_EQ(statusText(SaveStatus::KeptLarger), "kept-larger");
    EXPECT_EQ(statusText(SaveStatus::SkippedExisting), "skipped-exists");
    EXPECT_EQ(statusText(SaveStatus::Failed), "failed");
    EXPECT_EQ(statusText(SaveStatus::NotReduced), "failed")
        << "nothing to save is a failure on the command line";
    EXPECT_TRUE(isDoneStatus("kept-larger"));
    EXPECT_FALSE(isDoneStatus("skipped-exists"));
    EXPECT_FALSE(isDoneStatus("failed"));
}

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

    BatchReport fresh;
    ASSERT_TRUE(fresh.open(dir.filePath("new.csv"), error));
    fresh.close();
    QFile created(dir.filePath("new.csv"));
    ASSERT_TRUE(created.open(QIODevice::ReadOnly));
    EXPECT_EQ(created.readAll(), QByteArray("path,bytes_before,bytes_after,status,reason\n"));
}
