#include "ui/main/ComboRestore.h"

#include "engine/MethodTable.h"
#include "platform/ErrorTrap.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <cmath>
#include <limits>

qint16 comboSettingToInteger(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        throw AppError("Type mismatch");
    const double rounded = std::nearbyint(trimmed.toDouble());
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        throw AppError("Overflow");
    return static_cast<qint16>(rounded);
}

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
