/*
 * Works out what the progress bar shows while a converter runs, from a tick count alone. Tick
 * numbers before kCounterFromTick show nothing. From there on the text gets a counter, and every
 * kCreepEveryTicks the value creeps forward. The value never passes a limit just short of the end
 * of the current file's share.
 */
#include "ui/text/WaitTicks.h"

#include <cmath>

namespace WaitTicks {

int roundHalfEven(double value)
{
    const double floorValue = std::floor(value);
    const double fraction = value - floorValue;
    double rounded = floorValue;
    // Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Other values round to the
    // nearest whole number, so 2.6 becomes 3.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floorValue, 2.0) != 0.0))
        rounded += 1.0;
    return static_cast<int>(rounded);
}

int creepStep(int jobCount)
{
    return roundHalfEven(100.0 / jobCount / 10.0);
}

int creepLimit(int jobCount, int baseValue)
{
    return roundHalfEven(100.0 / jobCount + baseValue - creepStep(jobCount));
}

TickDisplay displayAtTick(int tick, const QString& baseText, int baseValue, int jobCount)
{
    TickDisplay display;
    // The counter starts at 0 on tick 50, so the text reads "Please wait.. 0" there.
    if (tick < kCounterFromTick)
        return display;
    const int counter = tick - kCounterFromTick;
    QString text = baseText;
    if (!baseText.isEmpty())
        text += QStringLiteral(", ");
    display.text = text + QStringLiteral("Please wait.. ") + QString::number(counter);
    // Example with 4 jobs and base 25: the step is 2.5, rounded to 2, and the limit is 25 + 25 - 2
    // = 48. The value is then 25 at counter 0, 27 at counter 150, 29 at 300, and so on up to 48.
    // With no jobs, no value is given.
    if (counter % kCreepEveryTicks == 0 && jobCount > 0) {
        const int candidate = baseValue + (counter / kCreepEveryTicks) * creepStep(jobCount);
        const int limit = creepLimit(jobCount, baseValue);
        display.value = candidate < limit ? candidate : limit;
    }
    return display;
}

QString textAfterWait(const QString& baseText)
{
    return baseText.isEmpty() ? QStringLiteral("Progress Bar") : baseText;
}

} // namespace WaitTicks
