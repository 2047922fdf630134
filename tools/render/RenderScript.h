// The timed user actions of a render: a text file of lines "SECONDS ACTION" (blank lines and lines
// starting with # are skipped), where ACTION is a key (escape, pageup, pagedown) or a click on a player
// button (stop, play, pause, previous, next). The schedule turns them into the input events a user
// would cause, frame by frame: a key is pressed in the frame that holds its time and released in the
// next; a click moves the pointer over the button in that frame (the panel sees the pointer when it
// draws) and presses and releases the left button in the next.
#pragma once
#include "render/FrameTiming.h"
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace render
{
struct ScriptAction
{
    enum Kind
    {
        KEY,
        CLICK,
    };
    double seconds = 0;
    Kind kind = KEY;
    int code = 0; // a key code (KeyCodes.h), or a button id (ControlPanel.h)
};

// The actions in time order (equal times keep file order). False, with the line's number and what is
// wrong in error, for a line that is not an action.
bool ParseScript(const std::string& text, std::vector<ScriptAction>& actions, std::string& error);
bool LoadScript(const std::string& path, std::vector<ScriptAction>& actions, std::string& error);
// When the first escape is pressed; none when the script never quits the show.
std::optional<double> EscapeTime(const std::vector<ScriptAction>& actions);

struct InputEvent
{
    int type; // INPUT_KEYDOWN ... (KelvoInput.h)
    int b, c;
    bool operator==(const InputEvent&) const = default;
};

struct PointerPosition
{
    int x, y;
};

class InputSchedule
{
public:
    // buttonCentre gives the client position of a player button's centre.
    InputSchedule(std::vector<ScriptAction> actions, FrameRate rate,
                  std::function<PointerPosition(int button)> buttonCentre);
    // The events of the frame, in order; the pointer moves to *pointer first when it is set.
    std::vector<InputEvent> EventsFor(uint64_t frame, std::optional<PointerPosition>& pointer) const;

private:
    std::vector<ScriptAction> m_actions;
    FrameRate m_rate;
    std::function<PointerPosition(int button)> m_buttonCentre;
};
} // namespace render
