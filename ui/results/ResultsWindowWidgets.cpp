/*
 * Builds every child control of the results window at fixed positions given in twips, converts
 * them to pixels with px, and hands back pointers to them in a ResultsWindowWidgets struct. Each
 * control is created with the window or its enclosing frame as parent, so Qt deletes it with that
 * parent, and a frame's children take coordinates relative to the frame. The builder sets only the
 * starting geometry, texts, fonts, visibility and tab order; anchorResultsWindowWidgets takes the
 * same struct to make the controls follow resizing.
 */
#include "ui/results/ResultsWindowWidgets.h"

#include "ui/look/WidgetNames.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QWidget>
#include <cmath>

namespace {

// Positions are laid out in twips; 15 twips are one pixel at 96 dots per inch.
int px(int twips)
{
    // Rounds to the nearest pixel, with halves going away from zero: 7800 twips give 520 px, 6340
    // give 422.67 and so 423, and 650 give 43.33 and so 43.
    return static_cast<int>(std::lround(twips / 15.0));
}

// Creates a Widget owned by parent, names it for lookup, and positions it with twips converted to
// pixels; width and height are converted on their own, not from the right and bottom edges.
template <class Widget>
Widget* place(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(px(left), px(top), px(width), px(height));
    return widget;
}

// Every control in this window uses bold Arial, and only the point size varies: 9 for the window
// and 11.25 for buttons.
QFont arialBold(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// A flat four-column list with no tree decoration. The last section does not stretch, so each
// column keeps the width set here. Together they take 7700 twips (about 513 px) of the list's 7800
// (520 px).
QTreeWidget* buildList(QWidget* window)
{
    auto* list = place<QTreeWidget>(window, legacy::resultListName, 120, 120, 7800, 2880);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setHeaderLabels({ QStringLiteral("Preview"), QStringLiteral("Size Before"),
        QStringLiteral("Size After"), QStringLiteral("Result") });
    list->header()->setStretchLastSection(false);
    list->setColumnWidth(0, px(3400));
    list->setColumnWidth(1, px(1300));
    list->setColumnWidth(2, px(1300));
    list->setColumnWidth(3, px(1700));
    return list;
}

// A bold button placed from a QRect that holds twips rather than pixels; place converts each of
// its four values.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect twips)
{
    auto* push = place<QPushButton>(parent, name, twips.x(), twips.y(), twips.width(), twips.height());
    push->setText(caption);
    push->setFont(arialBold(11.25));
    push->setAutoDefault(true); // Enter presses the focused button, as Space does
    return push;
}

} // namespace

// The list ends at 120 + 2880 = 3000 twips, and the summary label starts just below it at 3015.
// The naming frame starts at 3300, the destination frame at 4410 and the buttons at 6340, so the
// sections are stacked top to bottom.
ResultsWindowWidgets buildResultsWindowWidgets(QWidget* window)
{
    window->setFont(arialBold(9));
    ResultsWindowWidgets w;
    w.resultList = buildList(window);
    w.runSummary = place<QLabel>(window, "runSummaryLabel", 120, 3015, 7800, 255);

    w.namingFrame = place<QGroupBox>(window, legacy::namingFrameName, 120, 3300, 7800, 1035);
    w.namingFrame->setTitle(QStringLiteral("Output Filename"));
    w.reducedNameOption
        = place<QRadioButton>(w.namingFrame, legacy::reducedNameOptionName, 240, 300, 2895, 255);
    w.reducedNameOption->setText(QStringLiteral("Save x.tif as x-reduced.tif"));
    w.sameNameOption = place<QRadioButton>(w.namingFrame, legacy::sameNameOptionName, 240, 650, 2895, 255);
    w.sameNameOption->setText(QStringLiteral("Save x.tiff as x.tiff"));
    // Sits to the right of the two naming options, at 3300 twips within the frame, and is tall
    // enough for wrapped lines, aligned to its top left.
    w.runDetails = place<QLabel>(w.namingFrame, "runDetailsLabel", 3300, 255, 4380, 705);
    w.runDetails->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    w.runDetails->setWordWrap(true);

    w.destinationFrame = place<QGroupBox>(window, legacy::destinationFrameName, 120, 4410, 7800, 1815);
    w.destinationFrame->setTitle(QStringLiteral("Save Option"));
    w.saveIntoFolderOption
        = place<QRadioButton>(w.destinationFrame, legacy::saveIntoFolderOptionName, 240, 300, 3615, 255);
    w.saveIntoFolderOption->setText(QStringLiteral("Save results to this folder:"));
    w.outputFolderFrame
        = place<QGroupBox>(w.destinationFrame, legacy::outputFolderFrameName, 480, 510, 6840, 810);
    w.outputFolderText
        = place<QLineEdit>(w.outputFolderFrame, legacy::outputFolderTextName, 240, 300, 5670, 345);
    w.browseButton = button(
        w.outputFolderFrame, legacy::browseButtonName, QStringLiteral("..."), QRect(6000, 300, 600, 345));
    w.saveBesideOriginalOption
        = place<QRadioButton>(w.destinationFrame, legacy::saveBesideOriginalOptionName, 240, 1410, 3615, 255);
    w.saveBesideOriginalOption->setText(QStringLiteral("Save results in folder of original file"));
    w.openFolderButton = button(w.destinationFrame, "openFolderButton", QStringLiteral("Open Saved Folder"),
        QRect(4200, 1350, 3450, 375));
    // Created hidden, so the layout already holds room for it while it stays out of sight until a
    // save has written files.
    w.openFolderButton->hide();

    w.backButton
        = button(window, legacy::backButtonName, QStringLiteral("< Back"), QRect(120, 6340, 3720, 405));
    w.saveResultsButton = button(
        window, legacy::saveResultsButtonName, QStringLiteral("Save Results"), QRect(3960, 6340, 3960, 405));

    // The tab order is a chain of pairs: list, then the two bottom buttons, then the naming and
    // destination options, then the folder field, browse and the open-folder button. This differs
    // from the order of creation.
    QWidget::setTabOrder(w.resultList, w.backButton);
    QWidget::setTabOrder(w.backButton, w.saveResultsButton);
    QWidget::setTabOrder(w.saveResultsButton, w.reducedNameOption);
    QWidget::setTabOrder(w.reducedNameOption, w.sameNameOption);
    QWidget::setTabOrder(w.sameNameOption, w.saveIntoFolderOption);
    QWidget::setTabOrder(w.saveIntoFolderOption, w.saveBesideOriginalOption);
    QWidget::setTabOrder(w.saveBesideOriginalOption, w.outputFolderText);
    QWidget::setTabOrder(w.outputFolderText, w.browseButton);
    QWidget::setTabOrder(w.browseButton, w.openFolderButton);
    return w;
}
