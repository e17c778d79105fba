#pragma once

// Lets pending window events run, so long work in a handler keeps the windows alive.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void processEvents() = 0;
};
