/*
 * Builds the main window's widgets by hand on a given form and returns pointers to them in a
 * Form1Controls. buildForm1Layout sizes and colours the form first, then creates the controls from
 * top to bottom, sets the tab chain and focuses the job list. The anonymous-namespace helpers hold
 * the shared font, colour and button setup. Each control has form or frame1 as its Qt parent, so
 * it is deleted with the form.
 */
#include "ui/main/Form1Layout.h"

#include "ui/look/TextProgressBar.h"
#include "ui/main/JobListView.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>

namespace {

constexpr double kWindowFontPoints = 9.0;
constexpr double kButtonFontPoints = 11.25;

QFont arialBold(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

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
    // With auto-default off, the button does not become the default button when it takes focus.
    button->setAutoDefault(false);
    paintWhite(button, QPalette::Button);
    return button;
}

void setUpForm(QWidget* form)
{
    // Controls sit at x 8 with width 520, which leaves an 8-pixel margin on both sides of the
    // 536-wide form; the progress bar ends at 376 + 27 = 403, leaving 8 below within 411.
    form->resize(kForm1Width, kForm1Height);
    form->setFont(arialBold(kWindowFontPoints));
    paintWhite(form, QPalette::Window);
    // Without this a child widget's background is not filled, so the white Window colour set above
    // would not show.
    form->setAutoFillBackground(true);
}

void addListAndMethods(QWidget* form, Form1Controls& c)
{
    c.listView1 = new JobListView(form);
    c.listView1->setObjectName(QStringLiteral("ListView1"));
    c.listView1->setGeometry(8, 42, 520, 169);
    c.listView1->setToolTip(QString::fromLatin1(kJobListToolTip));
    // Entries carry no hints of their own, so the entry area shows the list's.
    c.listView1->viewport()->setToolTip(QString::fromLatin1(kJobListToolTip));
    c.listView1->setHeaderHidden(true);

    c.frame1 = new QGroupBox(QStringLiteral("Compression Method"), form);
    c.frame1->setObjectName(QStringLiteral("Frame1"));
    c.frame1->setGeometry(8, 280, 520, 53);

    c.combo1 = new QComboBox(c.frame1);
    c.combo1->setObjectName(QStringLiteral("Combo1"));
    c.combo1->setEditable(false);
    // This geometry is relative to frame1: 16 + 489 = 505 stays inside the frame's 520 width.
    c.combo1->setGeometry(16, 20, 489, 23);

    c.progressBar1 = new TextProgressBar(form);
    c.progressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    c.progressBar1->setGeometry(8, 376, 520, 27);
    c.progressBar1->setRange(0, 100);
    c.progressBar1->setValue(0);
    c.progressBar1->setTextVisible(true);
    c.progressBar1->setAlignment(Qt::AlignCenter);
    c.progressBar1->setFormat(QStringLiteral("Progress Bar"));
}

void setTabOrder(const Form1Controls& c)
{
    // The frame and progress bar are left out; each pair links one control to the next, so Tab
    // runs list, method, Help, then the four list buttons and Start Reducing.
    const QList<QWidget*> order { c.listView1, c.combo1, c.pushButton5, c.pushButton1, c.pushButton3,
        c.pushButton7, c.pushButton8, c.pushButton2 };
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace

QList<QPushButton*> Form1Controls::pushButtons() const
{
    // The fields are null until buildForm1Layout has filled them.
    return { pushButton1, pushButton2, pushButton3, pushButton5, pushButton7, pushButton8 };
}

Form1Controls buildForm1Layout(QWidget* form)
{
    setUpForm(form);
    Form1Controls c;
    c.pushButton5 = pushButton(form, "PushButton5", "Help", QRect(8, 8, 520, 27));
    addListAndMethods(form, c);
    c.pushButton1 = pushButton(form, "PushButton1", "Add TIFF File(s)", QRect(8, 217, 256, 27));
    c.pushButton3
        = pushButton(form, "PushButton3", "Add All TIFF File(s) In Folder", QRect(272, 217, 256, 27));
    c.pushButton7 = pushButton(form, "PushButton7", "Clear List", QRect(8, 251, 256, 27));
    c.pushButton8 = pushButton(form, "PushButton8", "Load Sample/Example Files", QRect(272, 251, 256, 27));
    c.pushButton2 = pushButton(form, "PushButton2", "Start Reducing", QRect(8, 341, 520, 27));
    setTabOrder(c);
    c.listView1->setFocus();
    return c;
}
