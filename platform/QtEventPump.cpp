/*
 * Processes Qt events at most once per interval; the first call always runs because the timer
 * starts invalid.
 */
#include "platform/QtEventPump.h"

#include <QCoreApplication>

QtEventPump::QtEventPump(int intervalMs)
    : m_intervalMs(intervalMs)
{
}

void QtEventPump::processEvents()
{
    if (m_sinceLast.isValid() && m_sinceLast.elapsed() < m_intervalMs)
        return;
    QCoreApplication::processEvents();
    m_sinceLast.start();
}
