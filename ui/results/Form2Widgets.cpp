/*
 * Creates the results form's child controls at fixed pixel positions converted from twips, with
 * the designer's object names, texts and fonts, and hands back pointers to them in a Form2Widgets.
 * Each control is parented to the window or to a group box, so Qt deletes it with that parent, and
 * the coordinates of nested controls are relative to their frame. Children that get no font of
 * their own inherit the window's Arial bold 9, while buttons get 11.25. The tab order is set last,
 * once every control exists.
 */
#include "ui/results/Form2Widgets.h"

#include <QGroupBox>
#include <QHeaderView>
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
    // lround rounds to the nearest pixel with halves away from zero. For example, 1300 twips is
    // 86.67, which gives 87 px, and 345 twips is exactly 23 px.
    return static_cast<int>(std::lround(twips / 15.0));
}

// Names the widget and sets its geometry in one call, with all four twips values converted
// separately through px().
template <class Widget>
Widget* place(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(px(left), px(top), px(width), px(height));
    return widget;
}

QFont arialBold(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

QTreeWidget* buildList(QWidget* window)
{
    // The twips 120, 120, 7800, 3135 give 8, 8, 520, 209 px.
    auto* list = place<QTreeWidget>(window, "ListView1", 120, 120, 7800, 3135);
    // The rows are flat, so no expand decoration is drawn at the left.
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setHeaderLabels(
        { QStringLiteral("Preview"), QStringLiteral("Size Before"), QStringLiteral("Size After") });
    // With stretching off, the last column keeps its 87 px. The columns come to 333 + 87 + 87 =
    // 507 px, which fits inside the 520 px list.
    list->header()->setStretchLastSection(false);
    list->setColumnWidth(0, px(5000));
    list->setColumnWidth(1, px(1300));
    list->setColumnWidth(2, px(1300));
    return list;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect twips)
{
    auto* push = place<QPushButton>(parent, name, twips.x(), twips.y(), twips.width(), twips.height());
    push->setText(caption);
    push->setFont(arialBold(11.25));
    return push;
}

} // namespace

Form2Widgets buildForm2Widgets(QWidget* window)
{
    window->setFont(arialBold(9));
    Form2Widgets w;
    w.ListView1 = buildList(window);

    w.Frame3 = place<QGroupBox>(window, "Frame3", 120, 3300, 7800, 1035);
    w.Frame3->setTitle(QStringLiteral("Output Filename"));
    w.Option3 = place<QRadioButton>(w.Frame3, "Option3", 240, 300, 2895, 255);
    w.Option3->setText(QStringLiteral("Save x.tif as x-reduced.tif"));
    w.Option4 = place<QRadioButton>(w.Frame3, "Option4", 240, 650, 2895, 255);
    w.Option4->setText(QStringLiteral("Save x.tiff as x.tiff"));

    w.Frame5 = place<QGroupBox>(window, "Frame5", 120, 4410, 7800, 1815);
    w.Frame5->setTitle(QStringLiteral("Save Option"));
    w.Option1 = place<QRadioButton>(w.Frame5, "Option1", 240, 300, 3615, 255);
    w.Option1->setText(QStringLiteral("Save results to this folder:"));
    w.Frame1 = place<QGroupBox>(w.Frame5, "Frame1", 480, 510, 6840, 810);
    // Inside Frame1, the field ends at 240 + 5670 = 5910 twips, which leaves room for the "..."
    // button at 6000.
    w.Text1 = place<QLineEdit>(w.Frame1, "Text1", 240, 300, 5670, 345);
    w.PushButton7 = button(w.Frame1, "PushButton7", QStringLiteral("..."), QRect(6000, 300, 600, 345));
    w.Option2 = place<QRadioButton>(w.Frame5, "Option2", 240, 1410, 3615, 255);
    w.Option2->setText(QStringLiteral("Save results in folder of original file"));

    w.PushButton8 = button(window, "PushButton8", QStringLiteral("< Back"), QRect(120, 6340, 3720, 405));
    w.PushButton6
        = button(window, "PushButton6", QStringLiteral("Save Results"), QRect(3960, 6340, 3960, 405));

    // The chain runs: list, then the Back and Save buttons, then the four options, the folder
    // field and its "..." button.
    QWidget::setTabOrder(w.ListView1, w.PushButton8);
    QWidget::setTabOrder(w.PushButton8, w.PushButton6);
    QWidget::setTabOrder(w.PushButton6, w.Option3);
    QWidget::setTabOrder(w.Option3, w.Option4);
    QWidget::setTabOrder(w.Option4, w.Option1);
    QWidget::setTabOrder(w.Option1, w.Option2);
    QWidget::setTabOrder(w.Option2, w.Text1);
    QWidget::setTabOrder(w.Text1, w.PushButton7);
    return w;
}
