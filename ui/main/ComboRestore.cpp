#include "ui/main/ComboRestore.h"

#include "engine/MethodTable.h"
#include "platform/AppError.h"

#include <QComboBox>
#include <QSignalBlocker>

void fillMethodList(QComboBox* combo)
{
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(MethodTable::captions());
    combo->setCurrentIndex(-1);
}

void selectMethodPosition(QComboBox* combo, int position)
{
    if (position < -1 || position >= combo->count())
        throw AppError("Invalid property value");
    combo->setCurrentIndex(position);
}
