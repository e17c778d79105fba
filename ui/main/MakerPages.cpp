/*
 * Makes the start-up draw from 1 to 100 (for example, 0.065 gives 6 + 1 = 7) and a uniform value
 * from a generator seeded with the time of day.
 */
#include "ui/main/MakerPages.h"

#include <QRandomGenerator>
#include <QTime>

int homePageDraw(double uniform)
{
    return static_cast<int>(uniform * 100.0) + 1;
}

double uniformFromTimeOfDay()
{
    QRandomGenerator generator(static_cast<quint32>(QTime::currentTime().msecsSinceStartOfDay()));
    return generator.generateDouble();
}
