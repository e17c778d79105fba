/*
 * Fills the method combo box from the method catalogue and applies a stored position to it.
 */
#include "ui/main/MethodSelectionRestore.h"

#include "engine/run/MethodCatalog.h"
#include "platform/AppError.h"

#include <QComboBox>
#include <QSignalBlocker>

void fillMethodList(QComboBox* combo)
{
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(MethodCatalog::captions());
    for (const CompressionMethod& method : MethodCatalog::listedMethods())
        combo->setItemData(method.listPosition, MethodCatalog::toolTip(method), Qt::ToolTipRole);
    combo->setCurrentIndex(-1);
}

void selectMethodPosition(QComboBox* combo, int position)
{
    // A position of -1 passes the check and clears the selection. With eight entries, a position
    // of 8 throws.
    if (position < -1 || position >= combo->count())
        throw AppError("Invalid property value");
    combo->setCurrentIndex(position);
}
