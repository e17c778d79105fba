#pragma once

#include "platform/EventPump.h"

#include <QCoreApplication>

// Counts the calls; optionally lets Qt process events on each one.
class CountingEventPump : public EventPump {
public:
    explicit CountingEventPump(bool runEvents = false)
        : runEvents(runEvents)
    {
    }

    void processEvents() override
    {
        ++calls;
        if (runEvents)
            QCoreApplication::processEvents();
    }

    int calls = 0;
    bool runEvents;
};
