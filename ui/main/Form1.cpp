/*
 * Main window for the job list. The constructor builds the layout, wraps the list view in JobList
 * and DragReorder, registers widgets with the pointer convention, restores the size, centres the
 * window and connects every control. Each button handler opens its own ErrorTrap named after the
 * handler, and adding handlers collect entries through a JobAdding that reports skipped files at
 * the end. The list view's mouse signals drive drag reordering. Closing runs the close handler and
 * then the program ender, which by default exits the application.
 */
#include "ui/main/Form1.h"

#include "engine/FolderFiles.h"
#include "engine/MakerPages.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"
#include "platform/Services.h"
#include "platform/SystemFolders.h"
#include "ui/look/PointerFiles.h"
#include "ui/main/AddAllInFolder.h"
#include "ui/main/AddFiles.h"
#include "ui/main/DragReorder.h"
#include "ui/main/FolderAdder.h"
#include "ui/main/JobAdding.h"
#include "ui/main/JobList.h"
#include "ui/main/JobListView.h"
#include "ui/main/SampleFiles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>

Form1::Form1(const Services& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_settings(services.settings)
    , m_ui(buildForm1Layout(this))
    , m_jobs(std::make_unique<JobList>(m_ui.listView1))
    , m_drag(std::make_unique<DragReorder>(*m_jobs))
    , m_pointer(new PointerConvention(this))
    , m_endProgram([] { QCoreApplication::exit(0); })
    , m_random(uniformFromTimeOfDay)
{
    // Title bar with system menu, minimize and close buttons, and no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The window and frame1 bring the arrow back; the buttons from pushButtons() show the hand.
    m_pointer->addPlainWidget(this);
    m_pointer->addPlainWidget(m_ui.frame1);
    for (QPushButton* button : m_ui.pushButtons())
        m_pointer->addHandWidget(button);
    restoreWindowSize();
    // Centring comes after restoring the size, so it uses the restored rect. Without a primary
    // screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    connectHandlers();
}

Form1::~Form1() = default;

void Form1::connectHandlers()
{
    connect(m_ui.pushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(m_ui.pushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(m_ui.pushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(m_ui.pushButton5, &QPushButton::clicked, this, &Form1::PushButton5_Click);
    connect(m_ui.pushButton7, &QPushButton::clicked, this, &Form1::PushButton7_Click);
    connect(m_ui.pushButton8, &QPushButton::clicked, this, &Form1::PushButton8_Click);
    connect(m_ui.combo1, &QComboBox::currentIndexChanged, this, &Form1::Combo1_Click);
    JobListView* list = m_ui.listView1;
    connect(list, &JobListView::deleteKeyPressed, this, &Form1::ListView1_KeyDown);
    connect(list, &JobListView::doubleClicked, this, &Form1::ListView1_DblClick);
    connect(list, &JobListView::pathsDropped, this, &Form1::ListView1_OLEDragDrop);
    connect(list, &JobListView::mousePressed, this, &Form1::ListView1_MouseDown);
    connect(list, &JobListView::mouseMoved, this, &Form1::ListView1_MouseMove);
    connect(list, &JobListView::mouseReleased, this, &Form1::ListView1_MouseUp);
}

QStringList Form1::jobEntries() const
{
    return m_jobs->entries();
}
void Form1::appendJobEntry(const QString& path)
{
    m_jobs->append(path);
}
int Form1::selectedMethodPosition() const
{
    return m_ui.combo1->currentIndex();
}
QProgressBar* Form1::progressBar() const
{
    return m_ui.progressBar1;
}
bool Form1::isBusy() const
{
    return m_pointer->isBusy();
}
void Form1::setBusy(bool busy)
{
    m_pointer->setBusy(busy);
}
PointerKind Form1::pointerKind() const
{
    return m_pointer->kind();
}
void Form1::setStartReducingHandler(std::function<void()> handler)
{
    m_startReducing = std::move(handler);
}
void Form1::setCloseHandler(std::function<void()> handler)
{
    m_onClose = std::move(handler);
}
void Form1::setProgramEnder(std::function<void()> ender)
{
    m_endProgram = std::move(ender);
}
void Form1::setRandomSource(std::function<double()> source)
{
    m_random = std::move(source);
}

void Form1::closeEvent(QCloseEvent* event)
{
    // The close is always accepted; neither handler can veto it.
    event->accept();
    if (m_onClose)
        m_onClose();
    // The ender runs after the close handler, so the default exit comes after the handler's work.
    if (m_endProgram)
        m_endProgram();
}

void Form1::PushButton1_Click()
{
    ErrorTrap trap(m_services.dialogs, this, QStringLiteral("Form1.PushButton1_Click"));
    QStringList chosen;
    // TooManyFilesSelected is caught before its base AppError so it gets its own notice. Any other
    // AppError goes through a trapped step, and chosen then stays empty, so the handler stops at
    // the empty check.
    try {
        chosen = m_services.dialogs.openFiles(
            this, QString::fromLatin1(kAddFilesTitle), QString::fromLatin1(kTiffFilter));
    } catch (const TooManyFilesSelected&) {
        m_services.dialogs.message(this, m_shortTitle, QString::fromLatin1(kTooManyFilesText));
        return;
    } catch (const AppError& error) {
        trap.step([&] { throw error; });
    }
    if (chosen.isEmpty())
        return;
    const QStringList entries = entriesFromDialog(chosen);
    JobAdding adding(*m_jobs);
    // Each entry is its own trapped step, so one failing add does not stop the rest.
    for (const QString& entry : entries)
        trap.step([&] { adding.add(entry); });
    adding.reportSkipped(m_services.dialogs, this, m_shortTitle);
}

void Form1::PushButton2_Click()
{
    if (m_startReducing)
        m_startReducing();
}

void Form1::PushButton3_Click()
{
    ErrorTrap trap(m_services.dialogs, this, QStringLiteral("Form1.PushButton3_Click"));
    JobAdding adding(*m_jobs);
    // add goes through the same adding, so files found by Add All count toward the one skip report
    // below.
    const AddAllTarget target { this, m_shortTitle, [this](bool busy) { setBusy(busy); }, adding.adder() };
    addAllFilesInFolder(m_services, m_settings, trap, target);
    adding.reportSkipped(m_services.dialogs, this, m_shortTitle);
}

void Form1::PushButton5_Click()
{
    ErrorTrap trap(m_services.dialogs, this, QStringLiteral("Form1.PushButton5_Click"));
    trap.step([&] { m_services.dialogs.message(this, m_shortTitle, helpMessageText()); });
}

void Form1::PushButton7_Click()
{
    ErrorTrap trap(m_services.dialogs, this, QStringLiteral("Form1.PushButton7_Click"));
    trap.step([&] { m_jobs->clear(isBusy()); });
}

void Form1::PushButton8_Click()
{
    ErrorTrap trap(m_services.dialogs, this, QStringLiteral("Form1.PushButton8_Click"));
    trap.step([&] { LoadSampleFiles(*m_jobs, m_settings, m_services, this, m_shortTitle); });
}

void Form1::Combo1_Click(int index)
{
    // The position is stored as decimal text: 2 becomes "2", and nothing selected becomes "-1".
    m_settings.setCombo(QString::number(index));
    // itemData for index -1 is invalid, so nothing selected gives an empty tooltip.
    m_ui.combo1->setToolTip(m_ui.combo1->itemData(index, Qt::ToolTipRole).toString());
}

void Form1::ListView1_KeyDown()
{
    m_jobs->removeSelected(isBusy());
}
void Form1::ListView1_DblClick()
{
    m_jobs->removeSelected(isBusy());
}

void Form1::ListView1_OLEDragDrop(const QStringList& paths)
{
    ErrorTrap trap(m_services.dialogs, this, QStringLiteral("Form1.ListView1_OLEDragDrop"));
    JobAdding adding(*m_jobs);
    FolderTreeContext context { m_services.pump, m_services.dialogs, this, trap, adding.adder() };
    for (const QString& path : paths) {
        // A dropped folder is scanned with *.* for all files in its tree, as one trapped step.
        // Other paths are added directly, outside the trap.
        if (isDroppedFolder(path))
            trap.step([&] { addFolderTree(path, { QStringLiteral("*.*") }, context); });
        else
            adding.add(path);
    }
    adding.reportSkipped(m_services.dialogs, this, m_shortTitle);
}

void Form1::ListView1_MouseDown(bool onEntry)
{
    m_drag->buttonPressed();
    // A press off the entries still marks the button down but keeps the earlier dragged entry.
    if (!onEntry)
        return;
    // The drag pointer file is read again on each press on an entry; a missing file gives the
    // arrow.
    m_ui.listView1->viewport()->setCursor(loadDragPointer(m_services.folders.programFolder()));
    m_drag->entryClicked();
}

void Form1::ListView1_MouseMove(const QPoint& viewportPos, int screenY)
{
    // Any move over the list brings back the arrow unless the window is busy.
    m_pointer->pointerOverPlainControl();
    if (!m_drag->isButtonDown())
        return;
    QTreeWidgetItem* target = m_ui.listView1->itemAt(viewportPos);
    // Off the entries the target row is -1, which step ignores.
    m_drag->step(target ? m_ui.listView1->indexOfTopLevelItem(target) : -1, screenY);
}

void Form1::ListView1_MouseUp()
{
    m_drag->buttonReleased();
    // Clearing the viewport's own cursor lets the window's cursor show through again.
    m_ui.listView1->viewport()->unsetCursor();
}
