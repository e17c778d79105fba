// Adding files with the "Add TIFF File(s)" dialog and by dropping files and
// folders on the job list.

#include "tests/support/TestServices.h"
#include "tests/ui/main/MainWindowTestKit.h"
#include "ui/main/AddFiles.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

using Kind = ScriptedDialogs::Kind;

namespace {

// A dialog whose result size is limited, as on platforms where that exists.
class LimitedFileDialogs : public ScriptedDialogs {
public:
    // Records the picker through the base class, then throws TooManyFilesSelected, so the window's
    // handling of that exception is exercised.
    QStringList openFiles(QWidget* owner, const QString& title, const QString& filter) override
    {
        ScriptedDialogs::openFiles(owner, title, filter);
        throw TooManyFilesSelected("selection too large");
    }
};

// The patterns of a filter in Qt's syntax "Description (p1 p2 ...)".
QStringList filterPatterns(const QString& filter)
{
    // Takes the text between the last '(' and the last ')'. For "Docs (*.a *.b)" that is "*.a
    // *.b", which splits into two patterns.
    const int open = filter.lastIndexOf('(');
    return filter.mid(open + 1, filter.lastIndexOf(')') - open - 1).split(' ', Qt::SkipEmptyParts);
}

bool filterMatches(const QString& filter, const QString& name)
{
    for (const QString& pattern : filterPatterns(filter)) {
        // wildcardToRegularExpression anchors the pattern to the whole name, and the match is
        // case-sensitive. So f.tif.bak fails, and upper-case names match only if the filter lists
        // them.
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern));
        if (re.match(name).hasMatch())
            return true;
    }
    return false;
}

QList<QUrl> urlsOf(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

// A drag that enters the list and is dropped there, as the desktop delivers it.
void dropOnList(MainWindow& form, QMimeData* data)
{
    // Enter, move and drop are sent in that order, as a real drag delivers them; data stays owned
    // by the caller.
    QWidget* viewport = kit::listOf(form)->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
}

bool dragEnterAccepted(MainWindow& form, QMimeData* data)
{
    QWidget* viewport = kit::listOf(form)->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // The event is marked unaccepted first, so the result reflects only what the list's own
    // handler decided.
    enter.setAccepted(false);
    QCoreApplication::sendEvent(viewport, &enter);
    return enter.isAccepted();
}

void makeReadOnly(const QString& path)
{
    // Grants read permission to owner, group and others and takes away every write bit.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

} // namespace

class TestAddFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void dialogAdds_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("expected");
        // Paths are added exactly as the dialog returns them, double slash and dialog order
        // included; a cancelled dialog adds nothing.
        QTest::newRow("one file, as returned")
            << QStringList { "/data//scan.tif" } << QStringList { "/data//scan.tif" };
        QTest::newRow("three in the root folder")
            << QStringList { "/a.tif", "/b.TIF", "/c.tiff" } << QStringList { "/a.tif", "/b.TIF", "/c.tiff" };
        QTest::newRow("several in a folder, in dialog order")
            << QStringList { "/data/z.tif", "/data/a.tif" } << QStringList { "/data/z.tif", "/data/a.tif" };
        QTest::newRow("cancel") << QStringList {} << QStringList {};
    }

    void dialogAdds()
    {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, expected);
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        // Each row checks that chosen files are appended after an existing entry.
        form.addJobEntry("/already.tif");
        t.dialogs.fileAnswers.enqueue(chosen);
        kit::button(form, "PushButton1")->click();

        QCOMPARE(form.jobEntries(), QStringList { "/already.tif" } + expected);
        const QList<ScriptedDialogs::Shown> dialogs = t.dialogs.shownOf(Kind::OpenFiles);
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].title, QString("Add File(s) - Hold Ctrl or Shift to select multiple files"));
        QVERIFY(t.dialogs.errorTexts().isEmpty());
    }

    void filterMatchesTiffNamesInAnyCase()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        kit::button(form, "PushButton1")->click();
        // The unscripted picker returns no files; only the filter it was shown with is checked.
        const QString filter = t.dialogs.shownOf(Kind::OpenFiles).value(0).extra;
        QVERIFY(filter.startsWith("All TIFF Files ("));
        // Each case of both extensions must match, while a second extension after it or a name
        // with no dot must not.
        for (const char* name : { "a.tif", "b.tiff", "c.TIF", "d.TIFF" })
            QVERIFY2(filterMatches(filter, name), name);
        for (const char* name : { "e.txt", "f.tif.bak", "tif" })
            QVERIFY2(!filterMatches(filter, name), name);
    }

    void sameFileTwiceGivesOneEntry()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        t.dialogs.fileAnswers.enqueue({ "/x.tif" });
        t.dialogs.fileAnswers.enqueue({ "/x.tif" });
        kit::button(form, "PushButton1")->click();
        kit::button(form, "PushButton1")->click();
        // The second adding finds its only file already listed and adds nothing.
        QCOMPARE(form.jobEntries(), (QStringList { "/x.tif" }));
        QCOMPARE(t.dialogs.shownOf(Kind::Message).size(), 1); // the second adding says what it passed by
    }

    void tooLargeSelectionShowsTheNoticeAndAddsNothing()
    {
        TestServices t;
        LimitedFileDialogs dialogs;
        // The shared doubles are reused except dialogs, so notices are read from the local dialogs
        // rather than t.dialogs.
        Services services { t.settings, dialogs, t.shell, t.folders };
        MainWindow form(services);
        form.startUp();
        kit::button(form, "PushButton1")->click();
        QVERIFY(form.jobEntries().isEmpty());
        const QList<ScriptedDialogs::Shown> notices = dialogs.shownOf(Kind::Message);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0].title, QString("Velmora"));
        // A too-large selection gives this notice as a plain message, not as an application error.
        QCOMPARE(notices[0].text,
            QString(
                "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button."));
        QVERIFY(dialogs.errorTexts().isEmpty());
    }

    void dropOfTwoFoldersAndAFile()
    {
        QTemporaryDir root;
        const QString one = root.path() + "/one";
        const QString two = root.path() + "/two";
        testfiles::writeFile(one + "/a.tif");
        testfiles::writeFile(one + "/~a.tif");
        testfiles::writeFile(one + "/b.txt");
        testfiles::writeFile(one + "/.hidden.tif"); // hidden and archive only: skipped
        testfiles::writeFile(one + "/.locked.tif"); // hidden, archive and read-only: taken
        makeReadOnly(one + "/.locked.tif");
        testfiles::writeFile(one + "/deeper/c.tif");
        testfiles::writeFile(one + "/deeper/~skip.tif");
        testfiles::writeFile(two + "/d.TIF");
        // A file beside the folders, dropped between them.
        testfiles::writeFile(root.path() + "/loose.txt");

        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        auto* data = new QMimeData;
        data->setUrls(urlsOf({ one, root.path() + "/loose.txt", two }));
        QSignalSpy completed(&form, &MainWindow::additionCompleted);
        // The spy exists before the drop, so a completion signalled during it is not missed.
        dropOnList(form, data);
        // The mime data is freed right after the drop, before the scan has finished.
        delete data;
        QVERIFY(form.jobEntries().isEmpty()); // the folders are scanned off the window's thread
        QVERIFY(completed.wait());

        const QStringList entries = form.jobEntries();
        // Folder by folder in scan order, the loose file where it was dropped.
        const QStringList oneTop { one + "/.locked.tif", one + "/a.tif", one + "/b.txt" };
        // Six entries: one's top-level .locked.tif, a.tif and b.txt in an unfixed order, then
        // deeper/c.tif, the loose file and two's d.TIF. The files ~a.tif, .hidden.tif and
        // ~skip.tif are skipped.
        QCOMPARE(entries.size(), 6);
        QStringList firstThree = entries.mid(0, 3);
        firstThree.sort();
        QCOMPARE(firstThree, oneTop);
        QCOMPARE(entries.mid(3),
            (QStringList { one + "/deeper/c.tif", root.path() + "/loose.txt", two + "/d.TIF" }));
        QVERIFY(t.dialogs.errorTexts().isEmpty());
    }

    void droppedFileIsTakenWhateverItIs()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        auto* data = new QMimeData;
        // A dropped file is taken without checking that it exists or has a TIFF extension.
        data->setUrls(urlsOf({ "/no/such/file.txt" }));
        dropOnList(form, data);
        delete data;
        QCOMPARE(form.jobEntries(), QStringList { "/no/such/file.txt" });
    }

    void plainTextCannotBeDropped()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        QMimeData text;
        text.setText("/some/path.tif");
        // Text alone is refused at drag enter, and dropping it anyway adds nothing.
        QVERIFY(!dragEnterAccepted(form, &text));
        dropOnList(form, &text);
        QVERIFY(form.jobEntries().isEmpty());

        QMimeData files;
        files.setUrls(urlsOf({ "/some/path.tif" }));
        // The same path as a file URL is accepted.
        QVERIFY(dragEnterAccepted(form, &files));
    }
};

QTEST_MAIN(TestAddFiles)
#include "test_add_files.moc"
