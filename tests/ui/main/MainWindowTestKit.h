#pragma once

// Small helpers shared by the main window's tests.

#include "tests/support/TestFiles.h"
#include "ui/main/JobListView.h"
#include "ui/main/MainWindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>

namespace kit {

inline QTreeWidget* listOf(MainWindow& form)
{
    return form.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
}

inline QComboBox* comboOf(MainWindow& form)
{
    return form.findChild<QComboBox*>(QStringLiteral("Combo1"));
}

inline QPushButton* button(MainWindow& form, const char* name)
{
    return form.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Presses the button, and when it started an adding that scans folders off the window's thread,
// waits for the adding to complete.
inline void clickAndWaitForAdding(MainWindow& form, const char* name)
{
    QSignalSpy completed(&form, &MainWindow::additionCompleted);
    button(form, name)->click();
    if (completed.isEmpty())
        QVERIFY(completed.wait());
}

inline void selectRow(MainWindow& form, int row)
{
    QTreeWidget* list = listOf(form);
    list->setCurrentItem(list->topLevelItem(row));
}

// Sends one mouse event to the list's entry area, at pos within it and with the
// given screen row.
inline void mouseOnList(MainWindow& form, QEvent::Type type, const QPoint& pos, int screenY = 340,
    Qt::MouseButtons held = Qt::LeftButton)
{
    QWidget* viewport = listOf(form)->viewport();
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), QPointF(pos.x(), screenY), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &event);
}

inline QPoint centreOfRow(MainWindow& form, int row)
{
    QTreeWidget* list = listOf(form);
    return list->visualItemRect(list->topLevelItem(row)).center();
}

// A point in the list's entry area below the last entry.
inline QPoint belowLastRow(MainWindow& form)
{
    QWidget* viewport = listOf(form)->viewport();
    return QPoint(20, viewport->height() - 3);
}

} // namespace kit
