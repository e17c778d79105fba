/*
 * Builds the main window's controls at fixed pixel positions and returns pointers to them in a
 * MainWindowControls. buildMainWindowLayout sets up the form, then creates Help, then the list,
 * the method frame and the progress bar, then the four list buttons and Start Reducing, and
 * finally chains the tab order and focuses the list. Small helpers give every push button the same
 * bold font, white face and Enter behaviour. Each control is parented to the form or to the method
 * frame, and Qt deletes it with its parent.
 */
#include "ui/main/MainWindowLayout.h"

#include "ui/look/TextProgressBar.h"
#include "ui/look/WidgetNames.h"
#include "ui/main/JobListView.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

constexpr double kWindowFontPoints = 9.0;
constexpr double kButtonFontPoints = 11.25;

// The button size of 11.25 is not a whole point, so the size is set with setPointSizeF.
QFont arialBold(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// Changes only the one role on a copy of the widget's palette, so the widget keeps its other
// colours.
void paintWhite(QWidget* widget, QPalette::ColorRole role)
{
    QPalette palette = widget->palette();
    palette.setColor(role, Qt::white);
    widget->setPalette(palette);
}

QPushButton* pushButton(QWidget* form, const char* name, const char* caption, QRect geometry)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), form);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setFont(arialBold(kButtonFontPoints));
    // Enter presses the focused button, as Space does.
    button->setAutoDefault(true);
    paintWhite(button, QPalette::Button);
    return button;
}

void setUpForm(QWidget* form)
{
    form->resize(kMainWindowWidth, kMainWindowHeight);
    form->setFont(arialBold(kWindowFontPoints));
    paintWhite(form, QPalette::Window);
    // Makes the form paint its white Window colour behind the controls.
    form->setAutoFillBackground(true);
}

void addListAndMethods(QWidget* form, MainWindowControls& c)
{
    c.jobListView = new JobListView(form);
    c.jobListView->setObjectName(QString::fromLatin1(legacy::jobListName));
    // The list spans x 8 to 528, keeping 8-pixel margins in the 536-wide window: 8 + 520 + 8 =
    // 536.
    c.jobListView->setGeometry(8, 42, 520, 169);
    c.jobListView->setToolTip(QString::fromLatin1(kJobListToolTip));
    // Entries carry no hints of their own, so the entry area shows the list's.
    c.jobListView->viewport()->setToolTip(QString::fromLatin1(kJobListToolTip));
    // The header stays hidden until setUpJobColumn gives it its caption at start-up.
    c.jobListView->setHeaderHidden(true);

    c.methodFrame = new QGroupBox(QStringLiteral("Compression Method"), form);
    c.methodFrame->setObjectName(QString::fromLatin1(legacy::methodFrameName));
    c.methodFrame->setGeometry(8, 280, 520, 53);

    c.methodList = new QComboBox(c.methodFrame);
    c.methodList->setObjectName(QString::fromLatin1(legacy::methodListName));
    c.methodList->setEditable(false);
    c.methodList->setGeometry(16, 20, 489, 23);

    c.methodWrites = new QLabel(c.methodFrame);
    c.methodWrites->setObjectName(QStringLiteral("methodWritesLabel"));
    // Right of the frame's title, on the white of the title row, so the fixed layout keeps its places.
    c.methodWrites->setGeometry(150, 0, 360, 16);
    c.methodWrites->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c.methodWrites->setFont(arialBold(8.25));
    // The label fills its own white background, so it covers the part of the frame's title row
    // that it overlaps.
    c.methodWrites->setAutoFillBackground(true);
    paintWhite(c.methodWrites, QPalette::Window);

    c.progressBar = new TextProgressBar(form);
    c.progressBar->setObjectName(QString::fromLatin1(legacy::progressBarName));
    c.progressBar->setGeometry(8, 376, 520, 27);
    // showProgress clamps values into this range of 0 to 100. The format text stays until
    // showProgressText replaces it.
    c.progressBar->setRange(0, 100);
    c.progressBar->setValue(0);
    c.progressBar->setTextVisible(true);
    c.progressBar->setAlignment(Qt::AlignCenter);
    c.progressBar->setFormat(QStringLiteral("Progress Bar"));
}

void setTabOrder(const MainWindowControls& c)
{
    // Each neighbouring pair is linked, so the eight widgets take seven setTabOrder calls, and
    // focus runs from the list down to Start Reducing.
    const QList<QWidget*> order { c.jobListView, c.methodList, c.helpButton, c.addFilesButton,
        c.addAllInFolderButton, c.clearListButton, c.loadSamplesButton, c.startReducingButton };
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace

QList<QPushButton*> MainWindowControls::pushButtons() const
{
    // Lists all six buttons in member order, not in tab order.
    return { addFilesButton, startReducingButton, addAllInFolderButton, helpButton, clearListButton,
        loadSamplesButton };
}

MainWindowControls buildMainWindowLayout(QWidget* form)
{
    setUpForm(form);
    MainWindowControls c;
    c.helpButton = pushButton(form, legacy::helpButtonName, "Help", QRect(8, 8, 520, 27));
    addListAndMethods(form, c);
    c.addFilesButton
        = pushButton(form, legacy::addFilesButtonName, "Add TIFF File(s)", QRect(8, 217, 256, 27));
    c.addAllInFolderButton = pushButton(
        form, legacy::addAllInFolderButtonName, "Add All TIFF File(s) In Folder", QRect(272, 217, 256, 27));
    c.clearListButton = pushButton(form, legacy::clearListButtonName, "Clear List", QRect(8, 251, 256, 27));
    c.loadSamplesButton = pushButton(
        form, legacy::loadSamplesButtonName, "Load Sample/Example Files", QRect(272, 251, 256, 27));
    c.startReducingButton
        = pushButton(form, legacy::startReducingButtonName, "Start Reducing", QRect(8, 341, 520, 27));
    setTabOrder(c);
    // Focus starts on the list, which is the first stop of the tab chain.
    c.jobListView->setFocus();
    return c;
}
