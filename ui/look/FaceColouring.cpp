/*
 * Paints a window with the system button colour from the application palette. Its radio buttons,
 * check boxes, group boxes and labels, at any depth, get the same background. The main window gets
 * this only when the skin file is in the program folder as a regular, non-hidden file.
 */
#include "ui/look/FaceColouring.h"

#include "fs/FileAttributes.h"
#include "fs/PathHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <QWidget>

namespace {

void paintBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without auto fill the widget does not paint its Window role, so the palette change alone
    // would not show.
    widget->setAutoFillBackground(true);
}

bool takesFaceColour(const QWidget* widget)
{
    return qobject_cast<const QRadioButton*>(widget) || qobject_cast<const QCheckBox*>(widget)
        || qobject_cast<const QGroupBox*>(widget) || qobject_cast<const QLabel*>(widget);
}

} // namespace

QColor systemFaceColour()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

void applyFaceColour(QWidget* window)
{
    const QColor face = systemFaceColour();
    paintBackground(window, face);
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        if (takesFaceColour(control))
            paintBackground(control, face);
    }
}

bool skinFilePresent(const QString& programFolder)
{
    const QString path = fileInFolder(programFolder, QString::fromLatin1(kSkinFile));
    if (!isRegularFile(path))
        return false;
    const int attributes = fileAttributes(path);
    // A negative attribute value counts as no skin file.
    return attributes >= 0 && (attributes & kAttrHidden) == 0;
}

void applyMainWindowSkin(QWidget* window, const QString& programFolder)
{
    if (!skinFilePresent(programFolder))
        return;
    applyFaceColour(window);
}
