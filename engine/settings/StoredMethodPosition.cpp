/*
 * Parses the stored method position text, rejecting anything that is not a number or does not fit
 * in qint16.
 */
#include "engine/settings/StoredMethodPosition.h"

#include "platform/AppError.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

qint16 storedMethodPosition(const QString& text)
{
    // Accepts an optional sign, digits with an optional fraction or a bare fraction, and an
    // optional exponent: "3", "+2.", ".5" and "1e2" pass, while "", "0x10" and "1,5" do not.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        throw AppError("Type mismatch");
    // nearbyint follows the current rounding mode, which by default sends halves to even: 2.5
    // gives 2 and 3.5 gives 4. 32767.6 rounds to 32768 and throws Overflow.
    const double rounded = std::nearbyint(trimmed.toDouble());
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        throw AppError("Overflow");
    return static_cast<qint16>(rounded);
}
