/*
 * Builds ResultsWindow on scripted services and checks several things. Its fixed layout is
 * compared against design sizes in twips, along with its captions, columns and fonts. It also
 * checks how the save options and output folder are read from the settings, shown, and written
 * back. The window reads its settings when built, so each test fills the store before constructing
 * it, while clicks and browsing write back at once. Folder picks are answered from a queue, and
 * the last test uses a QtSettingsStore on an ini file so a second window reads what the first one
 * wrote.
 */
#include "platform/QtSettingsStore.h"
#include "tests/support/TestServices.h"
#include "ui/results/ResultsWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Returns the text stored under key as the window wrote it, such as "True" or a folder path with
// its trailing slash.
QString settingsValue(const TestServices& t, const char* key)
{
    return t.settings.values().value(QLatin1String(key));
}

} // namespace

// The results window: layout, options and their settings, browsing.
class TestResultsWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Design rectangles are in twips. Controls inside a frame are given relative to that frame,
    // since Qt geometry is relative to the parent widget.
    void layoutFollowsTheDesign_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        // The list leaves a line below it for the run's summary.
        QTest::newRow("ListView1") << "ListView1" << QRect(120, 120, 7800, 2880);
        QTest::newRow("runSummaryLabel") << "runSummaryLabel" << QRect(120, 3015, 7800, 255);
        QTest::newRow("Frame3") << "Frame3" << QRect(120, 3300, 7800, 1035);
        QTest::newRow("Option3") << "Option3" << QRect(240, 300, 2895, 255);
        QTest::newRow("Option4") << "Option4" << QRect(240, 650, 2895, 255);
        QTest::newRow("Frame5") << "Frame5" << QRect(120, 4410, 7800, 1815);
        QTest::newRow("Option1") << "Option1" << QRect(240, 300, 3615, 255);
        QTest::newRow("Frame1") << "Frame1" << QRect(480, 510, 6840, 810);
        QTest::newRow("Text1") << "Text1" << QRect(240, 300, 5670, 345);
        QTest::newRow("PushButton7") << "PushButton7" << QRect(6000, 300, 600, 345);
        QTest::newRow("Option2") << "Option2" << QRect(240, 1410, 3615, 255);
        // PushButton8's top of 6340 twips is 422.67 pixels, which rounds to 423.
        QTest::newRow("PushButton8") << "PushButton8" << QRect(120, 6340, 3720, 405);
        QTest::newRow("PushButton6") << "PushButton6" << QRect(3960, 6340, 3960, 405);
    }
    void layoutFollowsTheDesign()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        TestServices t;
        auto services = t.services();
        ResultsWindow form(services);
        // The window keeps its 536x457 design size for every row.
        QCOMPARE(form.size(), QSize(536, 457));
        auto* widget = form.findChild<QWidget*>(name);
        QVERIFY(widget);
        // Uses 15 twips per pixel, rounded to the nearest pixel. For example, ListView1's 7800 x
        // 2880 twips become 520 x 192 pixels.
        const auto px = [](int value) { return int(std::lround(value / 15.0)); };
        QCOMPARE(
            widget->geometry(), QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
    }

    void listColumnsCaptionsAndFonts()
    {
        TestServices t;
        auto services = t.services();
        ResultsWindow form(services);
        QCOMPARE(form.windowTitle(), QStringLiteral("Velmora"));
        QTreeWidget* list = form.widgets().resultList;
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("Preview"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("Size Before"));
        QCOMPARE(list->headerItem()->text(2), QStringLiteral("Size After"));
        QCOMPARE(list->headerItem()->text(3), QStringLiteral("Result"));
        // Four columns whose widths add up to 514 pixels, within the list's 520.
        QCOMPARE(list->columnCount(), 4);
        QCOMPARE(list->columnWidth(0), 227);
        QCOMPARE(list->columnWidth(1), 87);
        QCOMPARE(list->columnWidth(2), 87);
        QCOMPARE(list->columnWidth(3), 113);
        QCOMPARE(form.widgets().runSummary->text(), QString()); // no run yet
        QCOMPARE(form.widgets().namingFrame->title(), QStringLiteral("Output Filename"));
        QCOMPARE(form.widgets().destinationFrame->title(), QStringLiteral("Save Option"));
        QCOMPARE(form.widgets().reducedNameOption->text(), QStringLiteral("Save x.tif as x-reduced.tif"));
        QCOMPARE(form.widgets().sameNameOption->text(), QStringLiteral("Save x.tiff as x.tiff"));
        QCOMPARE(form.widgets().saveIntoFolderOption->text(), QStringLiteral("Save results to this folder:"));
        QCOMPARE(form.widgets().saveBesideOriginalOption->text(),
            QStringLiteral("Save results in folder of original file"));
        QCOMPARE(form.widgets().saveResultsButton->text(), QStringLiteral("Save Results"));
        QCOMPARE(form.widgets().browseButton->text(), QStringLiteral("..."));
        QCOMPARE(form.widgets().backButton->text(), QStringLiteral("< Back"));
        QCOMPARE(list->font().family(), QStringLiteral("Arial"));
        QVERIFY(list->font().bold());
        QCOMPARE(list->font().pointSizeF(), 9.0);
        QCOMPARE(form.widgets().saveResultsButton->font().pointSizeF(), 11.25);
        QVERIFY(form.widgets().saveResultsButton->font().bold());
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    }

    void firstStartUsesDefaultsAndStoresTheFolder_data()
    {
        QTest::addColumn<bool>("hasDesktop");
        QTest::newRow("desktop folder") << true;
        QTest::newRow("no desktop folder: home") << false;
    }
    // The Desktop path is given to the folders service in both rows but created only in the first.
    // Without the folder, the default falls back to the home folder.
    void firstStartUsesDefaultsAndStoresTheFolder()
    {
        QFETCH(bool, hasDesktop);
        QTemporaryDir home;
        if (hasDesktop)
            QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Desktop")));
        TestServices t;
        t.folders.home = home.path();
        t.folders.desktop = home.filePath(QStringLiteral("Desktop"));
        auto services = t.services();
        ResultsWindow form(services);
        // The default always ends in a slash and is written to "Output Folder" as soon as the
        // window is built, without any dialog.
        const QString expected = (hasDesktop ? t.folders.desktop : home.path()) + QLatin1Char('/');
        QCOMPARE(form.widgets().outputFolderText->text(), expected);
        QCOMPARE(settingsValue(t, "Output Folder"), expected);
        // A first start saves into a folder with the x-reduced.tif naming, and the folder controls
        // are enabled.
        QVERIFY(form.widgets().saveIntoFolderOption->isChecked());
        QVERIFY(form.widgets().reducedNameOption->isChecked());
        QVERIFY(form.widgets().outputFolderFrame->isEnabled());
        QVERIFY(t.dialogs.shown.isEmpty());
    }

    void storedOptionsSelectTheDestination_data()
    {
        // Option1 and Option2 are stored as text, and the rows mix "True"/"False", lower case and
        // numbers.
        QTest::addColumn<QString>("option1");
        QTest::addColumn<QString>("option2");
        QTest::addColumn<bool>("folderChosen");
        QTest::newRow("folder") << "True"
                                << "False" << true;
        QTest::newRow("original") << "False"
                                  << "True" << false;
        // "true" and "-1" both read as true, and when both are set the original-folder option
        // wins.
        QTest::newRow("both true: second wins") << "true"
                                                << "-1" << false;
        QTest::newRow("numbers") << "1"
                                 << "0" << true;
    }
    void storedOptionsSelectTheDestination()
    {
        QFETCH(QString, option1);
        QFETCH(QString, option2);
        QFETCH(bool, folderChosen);
        TestServices t;
        // Written before the window is built, because it reads the options only then.
        t.settings.write(QStringLiteral("Option1"), option1);
        t.settings.write(QStringLiteral("Option2"), option2);
        auto services = t.services();
        ResultsWindow form(services);
        QCOMPARE(form.widgets().saveIntoFolderOption->isChecked(), folderChosen);
        QCOMPARE(form.widgets().saveBesideOriginalOption->isChecked(), !folderChosen);
        // The output folder frame, its text box and its browse button are enabled exactly when
        // saving into a folder is chosen.
        QCOMPARE(form.widgets().outputFolderFrame->isEnabled(), folderChosen);
        QCOMPARE(form.widgets().outputFolderText->isEnabled(), folderChosen);
        QCOMPARE(form.widgets().browseButton->isEnabled(), folderChosen);
    }

    void clickingADestinationStoresBoth()
    {
        TestServices t;
        auto services = t.services();
        ResultsWindow form(services);
        form.show();
        // Each click writes both options as "True"/"False" strings, and the folder frame is
        // enabled or disabled to match the choice.
        QTest::mouseClick(form.widgets().saveBesideOriginalOption, Qt::LeftButton);
        QCOMPARE(settingsValue(t, "Option1"), QStringLiteral("False"));
        QCOMPARE(settingsValue(t, "Option2"), QStringLiteral("True"));
        QVERIFY(!form.widgets().outputFolderFrame->isEnabled());
        QTest::mouseClick(form.widgets().saveIntoFolderOption, Qt::LeftButton);
        QCOMPARE(settingsValue(t, "Option1"), QStringLiteral("True"));
        QCOMPARE(settingsValue(t, "Option2"), QStringLiteral("False"));
        QVERIFY(form.widgets().outputFolderFrame->isEnabled());
    }

    void browsingSetsTheFolder_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("text");
        // A picked folder gains one trailing slash in the text box and in "Output Folder". "/"
        // keeps its single slash, and a slash that is already there is not doubled.
        // "LastFolderDot" keeps the pick exactly as given.
        QTest::newRow("folder") << "/data/out"
                                << "/data/out/";
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("trailing /") << "/data/out/"
                                    << "/data/out/";
    }
    void browsingSetsTheFolder()
    {
        QFETCH(QString, picked);
        QFETCH(QString, text);
        TestServices t;
        // LastFolderDot is the folder the folder dialog starts in.
        t.settings.write(QStringLiteral("LastFolderDot"), QStringLiteral("/data/last"));
        t.dialogs.folderAnswers.enqueue(picked);
        auto services = t.services();
        ResultsWindow form(services);
        // Exactly one folder dialog opens, with this title, starting at the last folder.
        form.browseOutputFolderClicked();
        const auto asked = t.dialogs.shownOf(ScriptedDialogs::Kind::PickFolder);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().title, QStringLiteral("Please select folder:"));
        QCOMPARE(asked.first().extra, QStringLiteral("/data/last"));
        QCOMPARE(form.widgets().outputFolderText->text(), text);
        QCOMPARE(settingsValue(t, "Output Folder"), text);
        QCOMPARE(settingsValue(t, "LastFolderDot"), picked);
    }

    void cancelledBrowsingChangesNothing()
    {
        TestServices t;
        t.settings.write(QStringLiteral("Output Folder"), QStringLiteral("/typed/"));
        auto services = t.services();
        ResultsWindow form(services);
        // With no answer queued for the folder dialog, the typed folder and its setting stay as
        // they were, and "LastFolderDot" is never written.
        form.browseOutputFolderClicked();
        QCOMPARE(form.widgets().outputFolderText->text(), QStringLiteral("/typed/"));
        QCOMPARE(settingsValue(t, "Output Folder"), QStringLiteral("/typed/"));
        QVERIFY(!t.settings.contains(QStringLiteral("LastFolderDot")));
    }

    void settingsSurviveTwoProgramStarts()
    {
        QTemporaryDir dir;
        // Both windows use a store on this same ini file.
        const QString ini = dir.filePath(QStringLiteral("velmora.ini"));
        TestServices t;
        t.dialogs.folderAnswers.enqueue(QStringLiteral("/picked/folder"));
        {
            QtSettingsStore store(ini);
            Services services { store, t.dialogs, t.shell, t.folders };
            ResultsWindow first(services);
            first.show();
            first.browseOutputFolderClicked();
            // Both naming and destination are clicked, but only the destination and the folder
            // come back in the next window.
            QTest::mouseClick(first.widgets().sameNameOption, Qt::LeftButton);
            QTest::mouseClick(first.widgets().saveBesideOriginalOption, Qt::LeftButton);
        }
        QtSettingsStore store(ini);
        Services services { store, t.dialogs, t.shell, t.folders };
        ResultsWindow second(services);
        QCOMPARE(second.widgets().outputFolderText->text(), QStringLiteral("/picked/folder/"));
        QVERIFY(second.widgets().saveBesideOriginalOption->isChecked());
        QVERIFY(!second.widgets().outputFolderFrame->isEnabled());
        QVERIFY(second.widgets().reducedNameOption->isChecked()); // the naming choice is not kept
        // The last folder is kept as picked, without the slash the text box adds.
        QCOMPARE(store.read(QStringLiteral("LastFolderDot"), QString()), QStringLiteral("/picked/folder"));
        QCOMPARE(store.read(QStringLiteral("Option1"), QString()), QStringLiteral("False"));
    }
};

QTEST_MAIN(TestResultsWindow)
#include "test_resultswindow.moc"
