/*
 * Runs the main window. The constructor builds the widgets, wraps the list view in a JobList and a
 * DragReorder, sets pointer shapes, restores the size, centres the window and connects the
 * buttons, the method list and the list view's signals to handlers. Handlers that can fail do
 * their work inside an ErrorTrap given a location string. Additions from the file dialog, folders
 * and drops go through a JobAdding, so admission and the skipped notice are handled in one place.
 * Busy state lives in the PointerConvention, and JobList refuses clearing or removing while it is
 * set.
 */
#include "ui/main/MainWindow.h"

#include "engine/joblist/FolderFiles.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"
#include "platform/Services.h"
#include "platform/SystemFolders.h"
#include "ui/look/ErrorLocations.h"
#include "ui/look/PointerFiles.h"
#include "ui/main/AddAllInFolder.h"
#include "ui/main/AddFiles.h"
#include "ui/main/AddFolderTree.h"
#include "ui/main/DragReorder.h"
#include "ui/main/FolderAddition.h"
#include "ui/main/HelpText.h"
#include "ui/main/JobAdding.h"
#include "ui/main/JobList.h"
#include "ui/main/JobListView.h"
#include "ui/main/MakerPages.h"
#include "ui/main/SampleFiles.h"
#include "ui/text/WrittenText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

// m_jobs wraps the view from m_ui and m_drag works on m_jobs, so both need m_ui built first; the
// default program ender leaves the event loop with exit code 0.
MainWindow::MainWindow(const Services& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_settings(services.settings)
    , m_ui(buildMainWindowLayout(this))
    , m_jobs(std::make_unique<JobList>(m_ui.jobListView))
    , m_drag(std::make_unique<DragReorder>(*m_jobs))
    , m_pointer(new PointerConvention(this))
    , m_endProgram([] { QCoreApplication::exit(0); })
    , m_random(uniformFromTimeOfDay)
{
    // No maximise hint is given, so the title bar offers minimise and close only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    m_pointer->addPlainWidget(this);
    m_pointer->addPlainWidget(m_ui.methodFrame);
    for (QPushButton* button : m_ui.pushButtons())
        m_pointer->addHandWidget(button);
    // rect() is read after this, so centring uses the size it leaves.
    restoreWindowSize();
    // With no primary screen the window keeps its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    connectHandlers();
}

MainWindow::~MainWindow() = default;

void MainWindow::connectHandlers()
{
    connect(m_ui.addFilesButton, &QPushButton::clicked, this, &MainWindow::addFilesClicked);
    connect(m_ui.startReducingButton, &QPushButton::clicked, this, &MainWindow::startReducingClicked);
    connect(m_ui.addAllInFolderButton, &QPushButton::clicked, this, &MainWindow::addAllInFolderClicked);
    connect(m_ui.helpButton, &QPushButton::clicked, this, &MainWindow::helpClicked);
    connect(m_ui.clearListButton, &QPushButton::clicked, this, &MainWindow::clearListClicked);
    connect(m_ui.loadSamplesButton, &QPushButton::clicked, this, &MainWindow::loadSamplesClicked);
    connect(m_ui.methodList, &QComboBox::currentIndexChanged, this, &MainWindow::methodChosen);
    JobListView* list = m_ui.jobListView;
    connect(list, &JobListView::deleteKeyPressed, this, &MainWindow::listDeleteKeyPressed);
    connect(list, &JobListView::doubleClicked, this, &MainWindow::listDoubleClicked);
    connect(list, &JobListView::pathsDropped, this, &MainWindow::pathsDroppedOnList);
    connect(list, &JobListView::mousePressed, this, &MainWindow::listMousePressed);
    connect(list, &JobListView::mouseMoved, this, &MainWindow::listMouseMoved);
    connect(list, &JobListView::mouseReleased, this, &MainWindow::listMouseReleased);
}

QStringList MainWindow::jobEntries() const
{
    return m_jobs->entries();
}
void MainWindow::addJobEntry(const QString& path)
{
    m_jobs->add(path);
}
int MainWindow::selectedMethodPosition() const
{
    return m_ui.methodList->currentIndex();
}
QProgressBar* MainWindow::progressBar() const
{
    return m_ui.progressBar;
}
bool MainWindow::isBusy() const
{
    return m_pointer->isBusy();
}
void MainWindow::setBusy(bool busy)
{
    m_pointer->setBusy(busy);
}
PointerKind MainWindow::pointerKind() const
{
    return m_pointer->kind();
}
void MainWindow::setCloseHandler(std::function<void()> handler)
{
    m_onClose = std::move(handler);
}
void MainWindow::setProgramEnder(std::function<void()> ender)
{
    m_endProgram = std::move(ender);
}
void MainWindow::setRandomSource(std::function<double()> source)
{
    m_random = std::move(source);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // The close handler always runs before the program ender.
    if (m_onClose)
        m_onClose();
    if (m_endProgram)
        m_endProgram();
}

void MainWindow::addFilesClicked()
{
    ErrorTrap trap(m_services.dialogs, this, QString::fromLatin1(legacy::addFilesLocation));
    QStringList chosen;
    try {
        chosen = m_services.dialogs.openFiles(
            this, QString::fromLatin1(kAddFilesTitle), QString::fromLatin1(kTiffFilter));
    } catch (const TooManyFilesSelected&) {
        m_services.dialogs.message(this, m_shortTitle, QString::fromLatin1(kTooManyFilesText));
        return;
    } catch (const AppError& error) {
        // Rethrowing inside step hands the error to the trap; chosen was never assigned, so if
        // step returns, the empty check below ends the handler.
        trap.step([&] { throw error; });
    }
    if (chosen.isEmpty())
        return;
    const QStringList entries = entriesFromDialog(chosen);
    JobAdding adding(*m_jobs);
    for (const QString& entry : entries)
        trap.step([&] { adding.add(entry); });
    adding.reportSkipped(m_services.dialogs, this, m_shortTitle);
}

void MainWindow::startReducingClicked()
{
    emit startReducingRequested();
}

FolderAddition* MainWindow::startAddition(const char* location)
{
    auto* addition = new FolderAddition(m_services.dialogs, this, QString::fromLatin1(location), *m_jobs);
    // With the window as its Qt parent, the addition is deleted with the window at the latest.
    addition->setParent(this);
    connect(addition, &FolderAddition::completed, this, &MainWindow::additionCompleted);
    return addition;
}

void MainWindow::addAllInFolderClicked()
{
    FolderAddition* addition = startAddition(legacy::addAllInFolderLocation);
    // The add callback goes through the addition's JobAdding, so the notice given at the end
    // counts these paths too.
    const AddAllTarget target { this, m_shortTitle, [this](bool busy) { setBusy(busy); },
        [addition](const QString& path) { addition->adding().add(path); } };
    addAllFilesInFolder(m_services, m_settings, *addition, target,
        [this, addition] { addition->adding().reportSkipped(m_services.dialogs, this, m_shortTitle); });
}

void MainWindow::helpClicked()
{
    ErrorTrap trap(m_services.dialogs, this, QString::fromLatin1(legacy::helpLocation));
    trap.step([&] { m_services.dialogs.message(this, m_shortTitle, helpMessageText()); });
}

void MainWindow::clearListClicked()
{
    ErrorTrap trap(m_services.dialogs, this, QString::fromLatin1(legacy::clearListLocation));
    trap.step([&] { m_jobs->clear(isBusy()); });
}

void MainWindow::loadSamplesClicked()
{
    ErrorTrap trap(m_services.dialogs, this, QString::fromLatin1(legacy::loadSamplesLocation));
    trap.step([&] { loadSampleFiles(*m_jobs, m_settings, m_services, this, m_shortTitle); });
}

void MainWindow::methodChosen(int index)
{
    m_settings.setMethodPosition(index);
    // Each entry's ToolTipRole data becomes the list's hint; an entry without one leaves the hint
    // empty.
    m_ui.methodList->setToolTip(m_ui.methodList->itemData(index, Qt::ToolTipRole).toString());
    showWhatMethodWrites();
}

void MainWindow::showWhatMethodWrites()
{
    m_ui.methodWrites->setText(writesLine(m_ui.methodList->currentIndex()));
}

void MainWindow::listDeleteKeyPressed()
{
    m_jobs->removeSelected(isBusy());
}
void MainWindow::listDoubleClicked()
{
    // Double-click and Delete both remove the selected entry, and neither does so while busy.
    m_jobs->removeSelected(isBusy());
}

void MainWindow::pathsDroppedOnList(const QStringList& paths)
{
    FolderAddition* addition = startAddition(legacy::dropOnListLocation);
    QStringList folders;
    QList<bool> isFolder;
    for (const QString& path : paths) {
        // isFolder runs parallel to paths so the callback can restore drop order: dropping a.tif,
        // X, b.tif, Y gives isFolder false, true, false, true and folders X, Y, and the callback
        // adds a.tif, tree 0 for X, b.tif, then tree 1 for Y.
        isFolder.append(isDroppedFolder(path));
        if (isFolder.last())
            folders.append(path);
    }
    addition->scan(folders, { QStringLiteral("*.*") },
        [this, addition, paths, isFolder](const QList<FolderTreeFindings>& trees) {
            ErrorTrap& trap = addition->trap();
            FolderTreeContext context { m_services.dialogs, this, trap,
                [addition](const QString& path) { addition->adding().add(path); } };
            qsizetype tree = 0;
            for (qsizetype i = 0; i < paths.size(); ++i) {
                if (!isFolder[i]) {
                    addition->adding().add(paths[i]);
                    continue;
                }
                trap.step([&] {
                    // The bound covers a scan that returned fewer trees than folders; tree still
                    // advances so later folders keep their pairing.
                    if (tree < trees.size())
                        addFolderTree(trees[tree], context);
                });
                ++tree;
            }
            addition->adding().reportSkipped(m_services.dialogs, this, m_shortTitle);
        });
}

void MainWindow::listMousePressed(bool onEntry)
{
    // Every press is passed on; the drag pointer and the entry click follow only a press on an
    // entry.
    m_drag->buttonPressed();
    if (!onEntry)
        return;
    m_ui.jobListView->viewport()->setCursor(loadDragPointer(m_services.folders.programFolder()));
    m_drag->entryClicked();
}

void MainWindow::listMouseMoved(const QPoint& viewportPos, int screenY)
{
    // Runs on every move, including moves with no button held.
    m_pointer->pointerOverPlainControl();
    if (!m_drag->isButtonDown())
        return;
    QTreeWidgetItem* target = m_ui.jobListView->itemAt(viewportPos);
    // -1 tells the drag step that the pointer is over no entry.
    m_drag->step(target ? m_ui.jobListView->indexOfTopLevelItem(target) : -1, screenY);
}

void MainWindow::listMouseReleased()
{
    m_drag->buttonReleased();
    // Drops the drag pointer set on press, so the view's own pointer shows again.
    m_ui.jobListView->viewport()->unsetCursor();
}
