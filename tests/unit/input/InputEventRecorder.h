// Test helper: keeps every EVENT_INPUT the server delivers, as (type, b, c). Make it after the server.
#pragma once
#include "core/Server.h"
#include <ostream>
#include <vector>

struct InputEvent
{
    int type, b, c;
    bool operator==(const InputEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const InputEvent& event)
{
    return out << "{" << event.type << ", " << event.b << ", " << event.c << "}";
}

class InputEventRecorder : public CComponent
{
public:
    InputEventRecorder() { Subscribe(EVENT_INPUT, PRIORITY_FIRST); }
    void OnEvent(int id, int a, int b, int c) override { events.push_back({a, b, c}); }
    std::vector<InputEvent> events;
};
