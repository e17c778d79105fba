// The main window's start-up sequence.
#include "engine/settings/SampleRecord.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "platform/SystemFolders.h"
#include "ui/look/DesktopOpening.h"
#include "ui/look/ErrorLocations.h"
#include "ui/look/FaceColouring.h"
#include "ui/look/PointerFiles.h"
#include "ui/look/ProgramIcon.h"
#include "ui/look/ShortTitle.h"
#include "ui/main/JobListView.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MakerPages.h"
#include "ui/main/MethodSelectionRestore.h"

#include <QHeaderView>

void MainWindow::startUp()
{
    // Every step below runs through this one trap, labelled with the start-up location.
    ErrorTrap trap(m_services.dialogs, this, QString::fromLatin1(legacy::mainWindowStartUpLocation));
    const QString title = QString::fromLatin1(kApplicationTitle);
    trap.step([&] { applyMainWindowSkin(this, m_services.folders.programFolder()); });
    trap.step([&] { setWindowTitle(title); });
    trap.step([&] { setWindowIcon(programIcon()); });
    // The short title is set before the home-page step, because that step uses it as its dialog
    // title.
    trap.step([&] { m_shortTitle = shortTitle(title); });
    trap.step([&] { loadHandPointer(); });
    trap.step([&] { visitHomePageAtRandom(); });
    trap.step([&] { renewGoneSampleRecord(m_settings, m_services.folders.programFolder()); });
    trap.step([&] { setUpJobColumn(); });
    // The list is filled before the stored position is selected, because selectMethodPosition
    // rejects positions beyond the entries present. The method text is shown only once the
    // selection is in place.
    trap.step([&] { fillMethodList(m_ui.methodList); });
    trap.step([&] { selectMethodPosition(m_ui.methodList, m_settings.methodPosition()); });
    trap.step([&] { showWhatMethodWrites(); });
}

void MainWindow::loadHandPointer()
{
    // When nothing loads, no hand pointer is set.
    if (const std::optional<QCursor> hand = ::loadHandPointer(m_services.folders.programFolder()))
        m_pointer->setHandPointer(*hand);
}

void MainWindow::visitHomePageAtRandom()
{
    const QString address = QString::fromLatin1(kHomePageAddress);
    // The page opens only on a draw of 7, that is, for a uniform value in [0.06, 0.07), about one
    // start-up in a hundred.
    if (homePageDraw(m_random()) == kHomePageNumber)
        openWebPageOrTell(m_services, this, m_shortTitle, address);
}

void MainWindow::setUpJobColumn()
{
    JobListView* list = m_ui.jobListView;
    list->setHeaderLabels({ QString::fromLatin1(kJobColumnHeader) });
    // Shows the header that was hidden when the layout was built, now with its caption and the
    // fixed column width.
    list->setHeaderHidden(false);
    list->setColumnWidth(0, kJobColumnWidth);
}
