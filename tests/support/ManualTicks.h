#pragma once

#include "ui/text/TickSource.h"

// A clock for the wait counter that moves only when the test says so.
class ManualTicks : public TickSource {
public:
    void start() override { m_running = true; }
    void stop() override { m_running = false; }
    bool isRunning() const { return m_running; }
    // Ticks `count` times while started, at once.
    void advance(int count)
    {
        for (int done = 0; done < count && m_running; ++done)
            emit tick();
    }

private:
    bool m_running = false;
};
