#pragma once

#include "platform/EventPump.h"

#include <QElapsedTimer>

// Lets Qt process pending events; calls closer together than a short interval
// return at once, so callers may pump on every item of a long loop.
class QtEventPump : public EventPump {
public:
    explicit QtEventPump(int intervalMs = 20);
    void processEvents() override;

private:
    int m_intervalMs;
    QElapsedTimer m_sinceLast;
};
