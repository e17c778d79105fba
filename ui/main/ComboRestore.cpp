/*
 * Fills the method combo box and sets its selection, rejecting positions outside the list.
 */
#include "ui/main/ComboRestore.h"

#include "engine/run/MethodTable.h"
#include "platform/AppError.h"
#include "ui/main/MethodHints.h"

#include <QComboBox>
#include <QSignalBlocker>

void fillMethodList(QComboBox* combo)
{
    // Signals are blocked so that clearing and refilling do not trigger the window's index-change
    // handler, which would store the setting.
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(MethodTable::captions());
    const QStringList tips = MethodHints::toolTips();
    // A method without a tip gets an empty tooltip, because value() past the end of the list gives
    // an empty string.
    for (int position = 0; position < combo->count(); ++position)
        combo->setItemData(position, tips.value(position), Qt::ToolTipRole);
    combo->setCurrentIndex(-1);
}

void selectMethodPosition(QComboBox* combo, int position)
{
    // -1 is allowed and clears the selection. With 5 entries, -2 and 5 both throw.
    if (position < -1 || position >= combo->count())
        throw AppError("Invalid property value");
    combo->setCurrentIndex(position);
}
