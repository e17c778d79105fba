// The progress bar's words over a real run: fake converters, real folders,
// a clock the test moves itself.
#include "engine/run/Reduction.h"
#include "tests/support/ManualTicks.h"
#include "tests/support/TestFiles.h"
#include "ui/text/RowTexts.h"
#include "ui/text/RunProgressText.h"
#include "ui/text/WaitTicks.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

using testfiles::writeFile;

// Fake converter: $7 is the output, $8 the input.
QByteArray copyingConverter()
{
    return "#!/bin/sh\ncase \"$8\" in *broken*) echo 'not a TIFF file' >&2; exit 2;; esac\n"
           "printf 'reduced %s' \"$(basename \"$8\")\" > \"$7\"\n";
}

// The bar's value and text, the rows as the list shows them, and the end, in order.
struct Recorder {
    QStringList events;
    Recorder(Reduction& service, RunProgressText& progress)
    {
        QObject::connect(&progress, &RunProgressText::progressValueChanged,
            [this](int value) { events << QStringLiteral("value %1").arg(value); });
        QObject::connect(&progress, &RunProgressText::progressTextChanged,
            [this](const QString& text) { events << QStringLiteral("text ") + text; });
        QObject::connect(&service, &Reduction::rowAdded, [this](int index, const ResultRow& row) {
            events << QStringLiteral("added %1 %2").arg(index).arg(QFileInfo(row.inputPath).fileName());
        });
        QObject::connect(&service, &Reduction::rowUpdated, [this](int index, const ResultRow& row) {
            if (row.done())
                events << QStringLiteral("done %1 %2").arg(index).arg(sizeAfterText(row, QLocale::c()));
        });
        QObject::connect(&service, &Reduction::finished, [this] { events << QStringLiteral("finished"); });
    }
};

} // namespace

class TestRunProgressText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qRegisterMetaType<ResultRow>();
        std::signal(SIGPIPE, SIG_IGN);
    }

    void barFollowsTheFilesAndResetsAtTheEnd()
    {
        QTemporaryDir temp;
        const QStringList inputs { temp.filePath(QStringLiteral("in/one.tif")),
            temp.filePath(QStringLiteral("in/broken.tif")), temp.filePath(QStringLiteral("in/three.tif")) };
        for (const QString& input : inputs)
            writeFile(input, "original bytes");
        Reduction service;
        RunProgressText progress(service);
        Recorder recorder(service, progress);
        QSignalSpy finished(&service, &Reduction::finished);
        service.deployConverter(temp.path(), copyingConverter());
        service.start(inputs, 2);
        QVERIFY(finished.wait(30000));
        QCOMPARE(recorder.events,
            (QStringList { "value 33", "text Processing: one.tif", "added 0 one.tif",
                "text Processing: one.tif", "done 0 15 Bytes", "value 67", "text Processing: broken.tif",
                "added 1 broken.tif", "text Processing: broken.tif", "done 1 Fail to reduce", "value 100",
                "text Processing: three.tif", "added 2 three.tif", "text Processing: three.tif",
                "done 2 17 Bytes", "value 0", "text Progress Bar", "finished" }));
    }

    void slowConverterShowsTheCounterEvery100Milliseconds()
    {
        QTemporaryDir temp;
        const QString slow = temp.filePath(QStringLiteral("slow.tif"));
        const QString quick = temp.filePath(QStringLiteral("quick.tif"));
        const QString started = temp.filePath(QStringLiteral("slow.started"));
        const QString release = temp.filePath(QStringLiteral("slow.release"));
        writeFile(slow, "x");
        writeFile(quick, "x");
        ManualTicks ticks; // the test's clock: 100 ms per tick
        Reduction service(1);
        RunProgressText progress(service, &ticks);
        Recorder recorder(service, progress);
        QSignalSpy finished(&service, &Reduction::finished);
        // The slow file runs until the test releases it; the quick ones end at once.
        service.deployConverter(temp.path(),
            "#!/bin/sh\ncase \"$8\" in *slow*) touch '" + started.toUtf8() + "'; while [ ! -e '"
                + release.toUtf8() + "' ]; do sleep 0.02; done;; esac\nprintf rr > \"$7\"\n");
        // Each quick file gets 49 ticks while its converter runs: the counter starts again per file.
        QObject::connect(&service, &Reduction::rowUpdated, [&ticks](int index, const ResultRow& row) {
            if (index > 0 && !row.done())
                ticks.advance(WaitTicks::kCounterFromTick - 1);
        });
        service.start({ slow, quick, quick, quick }, 2);
        QTRY_VERIFY(QFileInfo::exists(started));
        QVERIFY(ticks.isRunning());
        ticks.advance(55); // five and a half seconds
        writeFile(release, "go");
        QVERIFY(finished.wait(30000));
        QVERIFY(!ticks.isRunning());
        const QStringList texts = recorder.events.filter(QStringLiteral("Please wait"));
        QVERIFY2(texts.size() >= 5, qPrintable(texts.join(QLatin1Char('|'))));
        QCOMPARE(texts.at(0), QStringLiteral("text Processing: slow.tif, Please wait.. 0"));
        QCOMPARE(texts.at(1), QStringLiteral("text Processing: slow.tif, Please wait.. 1"));
        QVERIFY(texts.filter(QStringLiteral("quick")).isEmpty()); // quick files never show it
        // The bar is set to the base value when the counter appears (25 for the first of four).
        const qsizetype firstCounter = recorder.events.indexOf(texts.at(0));
        QCOMPARE(recorder.events.at(firstCounter + 1), QStringLiteral("value 25"));
        // After the wait the text is the base text again.
        const qsizetype done = recorder.events.indexOf(QStringLiteral("done 0 2 Bytes"));
        QCOMPARE(recorder.events.at(done - 1), QStringLiteral("text Processing: slow.tif"));
    }
};

QTEST_GUILESS_MAIN(TestRunProgressText)
#include "test_runprogresstext.moc"
