/*
 * Builds the results window and keeps its list in step with the run's rows. The constructor builds
 * the widgets, the pointer convention and the signal handlers before setUpWindow loads saved
 * settings into them. beginResults attaches to a shared RunRows: rowAdded appends and fills an
 * item, rowChanged refills one, and cleared rebuilds the list. Every fill refreshes the summary
 * and detail lines. Option and folder changes are written to the settings as they happen, and
 * savePolicy reads the controls back when a save starts.
 */
#include "ui/results/ResultsWindow.h"

#include "engine/run/RunFolder.h"
#include "engine/run/RunRows.h"
#include "engine/settings/AppSettings.h"
#include "platform/ErrorTrap.h"
#include "platform/Services.h"
#include "platform/SystemFolders.h"
#include "ui/look/ErrorLocations.h"
#include "ui/look/FaceColouring.h"
#include "ui/look/PointerConvention.h"
#include "ui/look/PointerFiles.h"
#include "ui/look/ProgramIcon.h"
#include "ui/look/WidgetNames.h"
#include "ui/text/RowTexts.h"
#include "ui/text/RunSummary.h"
#include "ui/text/WrittenText.h"

#include <QBrush>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>

namespace {
// Rows whose reduced file is larger than the input are shown in this colour.
const QColor kGrewColour(0xb0, 0x10, 0x10);
constexpr int kColumns = 4; // name, size before, size after, result
} // namespace

ResultsWindow::ResultsWindow(Services& services, QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint)
    , m_services(services)
    , m_endProgram([] { QCoreApplication::quit(); })
{
    setObjectName(QString::fromLatin1(legacy::resultsWindowName));
    // The widgets must exist first. setUpWindow runs last because it uses m_pointer and, through
    // the textChanged connection, saves the folder it loads.
    m_ui = buildResultsWindowWidgets(this);
    rememberWindowSize();
    setUpPointerConvention();
    connectHandlers();
    setUpWindow();
}

ResultsWindow::~ResultsWindow() = default;

void ResultsWindow::setUpWindow()
{
    ErrorTrap trap(m_services.dialogs, this, QString::fromLatin1(legacy::resultsWindowSetUpLocation));
    AppSettings settings(m_services.settings);
    trap.step([&] { applyFaceColour(this); });
    trap.step([&] {
        setWindowTitle(QStringLiteral("Velmora"));
        setWindowIcon(programIcon());
    });
    trap.step([&] {
        // With no hand pointer file, the buttons keep the default pointer.
        if (const auto hand = loadHandPointer(m_services.folders.programFolder()))
            m_pointer->setHandPointer(*hand);
    });
    trap.step([&] {
        // The textChanged handler is already connected, so loading the folder writes it straight
        // back to the settings.
        m_ui.outputFolderText->setText(
            settings.outputFolder(SaveRules::defaultOutputFolder(m_services.folders)));
    });
    trap.step([&] {
        // setChecked does not emit clicked, so optionClicked does not run here and the settings
        // are left as loaded.
        m_ui.reducedNameOption->setChecked(true);
        if (settings.saveIntoFolder())
            m_ui.saveIntoFolderOption->setChecked(true);
        if (settings.saveBesideOriginal())
            m_ui.saveBesideOriginalOption->setChecked(true);
    });
    // For the same reason, the folder frame's enabled state is set directly.
    trap.step([&] { m_ui.outputFolderFrame->setEnabled(m_ui.saveIntoFolderOption->isChecked()); });
}

void ResultsWindow::setUpPointerConvention()
{
    m_pointer = new PointerConvention(this);
    // The buttons get the hand pointer, while the window, frames, list, its viewport and the
    // folder field get the plain one.
    for (QWidget* button :
        { m_ui.saveResultsButton, m_ui.browseButton, m_ui.backButton, m_ui.openFolderButton })
        m_pointer->addHandWidget(button);
    for (QWidget* plain : std::initializer_list<QWidget*> { this, m_ui.outputFolderFrame, m_ui.namingFrame,
             m_ui.destinationFrame, m_ui.resultList, m_ui.resultList->viewport(), m_ui.outputFolderText })
        m_pointer->addPlainWidget(plain);
}

void ResultsWindow::connectHandlers()
{
    // clicked fires only on user action. Both options share one handler, which reads and stores
    // both states.
    connect(m_ui.saveIntoFolderOption, &QRadioButton::clicked, this, [this] { optionClicked(); });
    connect(m_ui.saveBesideOriginalOption, &QRadioButton::clicked, this, [this] { optionClicked(); });
    // Each edit, typed or set in code, stores the folder at once.
    connect(m_ui.outputFolderText, &QLineEdit::textChanged, this,
        [this](const QString& text) { AppSettings(m_services.settings).setOutputFolder(text); });
    connect(m_ui.saveResultsButton, &QPushButton::clicked, this, [this] { saveResultsClicked(); });
    connect(m_ui.browseButton, &QPushButton::clicked, this, [this] { browseOutputFolderClicked(); });
    connect(m_ui.backButton, &QPushButton::clicked, this, [this] { backClicked(); });
    connect(m_ui.openFolderButton, &QPushButton::clicked, this, [this] { openFolderClicked(); });
}

void ResultsWindow::optionClicked()
{
    AppSettings settings(m_services.settings);
    settings.setSaveIntoFolder(m_ui.saveIntoFolderOption->isChecked());
    settings.setSaveBesideOriginal(m_ui.saveBesideOriginalOption->isChecked());
    m_ui.outputFolderFrame->setEnabled(m_ui.saveIntoFolderOption->isChecked());
}

void ResultsWindow::clearResults()
{
    // Disconnects from the old RunRows, which the run may still be writing, so it no longer
    // changes this list.
    if (m_rows)
        disconnect(m_rows.get(), nullptr, this, nullptr);
    m_rows.reset();
    m_ui.resultList->clear();
    // An empty folder hides the "Open Saved Folder" button.
    offerSavedFolder(QString());
    showSummary();
}

void ResultsWindow::beginResults(std::shared_ptr<const RunRows> rows, std::shared_ptr<RunFolder> folder)
{
    clearResults();
    m_rows = std::move(rows);
    m_folder = std::move(folder);
    // New rows have not been saved by anything yet.
    m_saved = false;
    if (!m_rows)
        return;
    connect(m_rows.get(), &RunRows::rowAdded, this, [this](int index) {
        new QTreeWidgetItem(m_ui.resultList);
        showRow(index);
    });
    connect(m_rows.get(), &RunRows::rowChanged, this, &ResultsWindow::showRow);
    connect(m_rows.get(), &RunRows::cleared, this, &ResultsWindow::showAllRows);
    // Picks up the rows written before the connections were made.
    showAllRows();
}

const QList<ResultRow>& ResultsWindow::rows() const
{
    // The static empty list gives a reference that stays valid when there are no rows.
    static const QList<ResultRow> none;
    return m_rows ? m_rows->all() : none;
}

void ResultsWindow::showAllRows()
{
    m_ui.resultList->clear();
    for (int index = 0; index < rows().size(); ++index) {
        new QTreeWidgetItem(m_ui.resultList);
        showRow(index);
    }
    // showRow already refreshes the summary for each row. This call covers a list with no rows.
    showSummary();
}

void ResultsWindow::showSummary()
{
    m_ui.runSummary->setText(runSummaryText(rows()));
    // With no rows, the details line is emptied and names no method.
    if (!m_rows) {
        m_ui.runDetails->clear();
        return;
    }
    const QString totals = runTotalsText(rows());
    // If the totals are empty, only the method text is shown. Otherwise the method text and the
    // totals appear on two lines.
    m_ui.runDetails->setText(
        writtenAsText(m_methodPosition) + (totals.isEmpty() ? QString() : QStringLiteral("\n") + totals));
}

void ResultsWindow::showRow(int index)
{
    QTreeWidgetItem* item = m_ui.resultList->topLevelItem(index);
    // Skips an index that has no item yet or is past the rows' end.
    if (!item || index >= rows().size())
        return;
    const ResultRow& row = rows().at(index);
    item->setText(0, row.inputPath);
    item->setText(1, sizeBeforeText(row));
    item->setText(2, sizeAfterText(row));
    item->setText(3, resultText(row));
    // Only finished rows get a result tip.
    const QString tip = !row.done() ? QString() : resultToolTip(row);
    const bool grew = resultGrew(row);
    // All four columns share the tip and the colour. Columns 0 and 3 then get their own tips
    // below.
    for (int column = 0; column < kColumns; ++column) {
        item->setToolTip(column, tip);
        item->setForeground(column, grew ? QBrush(kGrewColour) : QBrush());
    }
    // Long paths are elided in the list; the whole path is in the name's tip.
    item->setToolTip(0, tip.isEmpty() ? row.inputPath : row.inputPath + QLatin1Char('\n') + tip);
    // The result column's tip is its full text, which may not fit in the column.
    item->setToolTip(3, resultText(row));
    showSummary();
}

PlacementPolicy ResultsWindow::savePolicy() const
{
    // The window asks about larger results and files in the way (Ask is the policy's default).
    PlacementPolicy options;
    // The chosen folder is used whenever "beside original" is not checked, including when neither
    // destination option is.
    options.destination = m_ui.saveBesideOriginalOption->isChecked() ? SaveDestination::OriginalFolder
                                                                     : SaveDestination::ChosenFolder;
    options.naming = m_ui.sameNameOption->isChecked() ? SaveNaming::KeepName : SaveNaming::Reduced;
    options.outputFolder = m_ui.outputFolderText->text();
    return options;
}

void ResultsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centres only once, on the first show that has a screen, so later shows keep the user's
    // position.
    if (m_centred || !screen())
        return;
    m_centred = true;
    // For example, a 400 x 300 window (rect centre 199,149) on an area centred at 959,539 moves to
    // 760,390.
    move(screen()->availableGeometry().center() - rect().center());
}
