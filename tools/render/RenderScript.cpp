/*
 * Reads a script of timed actions and turns it into input events for a given frame. Text goes
 * through ParseScript line by line into a list sorted by time, and EscapeTime and InputSchedule
 * take that list. The schedule keeps no position: EventsFor works out each action's frames anew
 * from the frame number, so its answer does not depend on which frames were asked before.
 */
#include "render/RenderScript.h"
#include "core/WordTable.h"
#include "input/KelvoInput.h"
#include "ui/ControlPanel.h"
#include <cmath>
#include <fstream>
#include <sstream>

namespace render
{
namespace
{
struct ActionName
{
    const char* name;
    ScriptAction::Kind kind;
    int code;
};

// KnownActions builds its error text from this table too, so a new row is both accepted and
// listed.
constexpr ActionName ACTIONS[] = {
    {"escape", ScriptAction::KEY, DIK_ESCAPE},
    {"pageup", ScriptAction::KEY, DIK_PRIOR},
    {"pagedown", ScriptAction::KEY, DIK_NEXT},
    {"stop", ScriptAction::CLICK, UI_BUTTON_STOP},
    {"play", ScriptAction::CLICK, UI_BUTTON_PLAY},
    {"pause", ScriptAction::CLICK, UI_BUTTON_PAUSE},
    {"previous", ScriptAction::CLICK, UI_BUTTON_PREVIOUS},
    {"next", ScriptAction::CLICK, UI_BUTTON_NEXT},
};

bool ParseSeconds(const std::string& word, double& seconds)
{
    // Letting only digits and points through keeps out signs, exponents and words such as "inf",
    // so the value cannot be negative and only the upper limit is left to check. "1.2.3" passes
    // here, but reading stops at the second point, short of the end, and it is refused below.
    if (word.empty() || word.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    std::istringstream in(word);
    in >> seconds;
    return !in.fail() && in.eof() && seconds <= MOST_SECONDS;
}

std::string KnownActions()
{
    std::string names;
    for (const ActionName& action : ACTIONS)
        names += (names.empty() ? "" : ", ") + std::string(action.name);
    return names;
}

bool ParseLine(const std::string& line, ScriptAction& action, std::string& problem)
{
    std::istringstream words(line);
    std::string time, name, extra;
    // Words that the line lacks stay empty: an empty time is refused by ParseSeconds, and an empty
    // name gets its own message below.
    words >> time >> name >> extra;
    if (!ParseSeconds(time, action.seconds))
    {
        problem = "'" + time + "' is not a time in seconds, from 0 to " + std::to_string(int(MOST_SECONDS));
        return false;
    }
    if (!extra.empty())
    {
        problem = "one action a line: '" + extra + "' is too much";
        return false;
    }
    if (const ActionName* known = FindWord(ACTIONS, name.c_str()))
    {
        action.kind = known->kind;
        action.code = known->code;
        return true;
    }
    problem = name.empty() ? "an action is missing" : "'" + name + "' is not an action";
    problem += " (one of " + KnownActions() + ")";
    return false;
}
} // namespace

// On failure the actions before the bad line remain in the vector, unsorted.
bool ParseScript(const std::string& text, std::vector<ScriptAction>& actions, std::string& error)
{
    actions.clear();
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        // The carriage return counts as blank, so an empty line of a file with CRLF endings is
        // skipped too. Skipped lines still advance the number, which keeps error messages true to
        // the file.
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        ScriptAction action;
        std::string problem;
        if (!ParseLine(line, action, problem))
        {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
        actions.push_back(action);
    }
    std::stable_sort(actions.begin(), actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.seconds < b.seconds; });
    return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptAction>& actions, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot read the script " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!ParseScript(text.str(), actions, error))
    {
        error = path + " " + error;
        return false;
    }
    return true;
}

std::optional<double> EscapeTime(const std::vector<ScriptAction>& actions)
{
    // The first match is the earliest only because ParseScript has sorted the list.
    for (const ScriptAction& action : actions)
        if (action.kind == ScriptAction::KEY && action.code == DIK_ESCAPE)
            return action.seconds;
    return std::nullopt;
}

// The callback is kept and first called in EventsFor, so the buttons need not exist yet, but
// whatever it refers to must outlive the schedule.
InputSchedule::InputSchedule(std::vector<ScriptAction> actions, FrameRate rate,
                             std::function<PointerPosition(int button)> buttonCentre)
    : m_actions(std::move(actions)), m_rate(rate), m_buttonCentre(std::move(buttonCentre))
{
}

std::vector<InputEvent> InputSchedule::EventsFor(uint64_t frame,
                                                 std::optional<PointerPosition>& pointer) const
{
    std::vector<InputEvent> events;
    pointer.reset();
    for (const ScriptAction& action : m_actions)
    {
        // At 25 frames a second, 2.01 s falls in frame 50 (50.25 rounded down): the press or
        // pointer move belongs to frame 50, the release or click to frame 51.
        const uint64_t first = m_rate.FrameAt(action.seconds);
        if (frame != first && frame != first + 1)
            continue;
        if (action.kind == ScriptAction::KEY)
        {
            if (frame == first)
                events.push_back({INPUT_KEYDOWN, action.code, 1});
            else
                events.push_back({INPUT_KEYUP, action.code, 0});
            continue;
        }
        // Asked again in both frames, so the click lands where the button is then, even if it has
        // moved since the pointer did.
        const PointerPosition at = m_buttonCentre(action.code);
        if (frame == first)
        {
            // When several clicks start in one frame the last one sets the pointer, though each
            // adds its own move event.
            pointer = at;
            events.push_back({INPUT_MOUSEMOVE, at.x, at.y});
        }
        else
        {
            events.push_back({INPUT_LBUTTONDOWN, at.x, at.y});
            events.push_back({INPUT_LBUTTONUP, at.x, at.y});
        }
    }
    return events;
}
} // namespace render
