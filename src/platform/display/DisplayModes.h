// Display modes of the primary screen: enumeration, a temporary full-screen mode and the way back to
// the desktop mode. The real back end asks SDL; a mode is accepted only when the screen lists it exactly
// (a refresh rate of 0 takes any rate). Tests install a back end with a mode table of their own.
// A mode's colour bits are its bytes per pixel times 8, so the usual 24-bit-depth desktop reads 32.
#pragma once
#include <vector>

namespace platform
{
struct DisplayMode
{
    int width = 0;
    int height = 0;
    int colorBits = 0;
    int refreshRate = 0; // 0: the screen's default
};

class IDisplayModes
{
public:
    virtual ~IDisplayModes() = default;
    // Mode number index of the screen's list; false past its end.
    virtual bool GetMode(int index, DisplayMode& mode) = 0;
    // True when the screen can show the mode; the caller then makes it the full-screen mode.
    virtual bool Accepts(const DisplayMode& mode) = 0;
    virtual int DesktopColorBits() = 0;
    // The screen's size in pixels as it is now (the full-screen mode while one is shown).
    virtual void ScreenSize(int& width, int& height) = 0;
};

// Test back end: a screen with a mode table of the test's making. A request is accepted when the table
// holds the mode (a rate of 0 matching any), unless it names a rate and rates are refused. Every request
// is kept, in order.
class TableDisplayModes : public IDisplayModes
{
public:
    std::vector<DisplayMode> modes;
    std::vector<DisplayMode> requests;
    bool refuseRates = false;
    int desktopColorBits = 32;
    int screenWidth = 1024, screenHeight = 768;

    bool GetMode(int index, DisplayMode& mode) override;
    bool Accepts(const DisplayMode& mode) override;
    int DesktopColorBits() override { return desktopColorBits; }
    void ScreenSize(int& width, int& height) override;
};

void SetDisplayModes(IDisplayModes* modes); // none: the real screen again

bool GetDisplayMode(int index, DisplayMode& mode);
// Makes the mode the one that full-screen windows show, until RestoreDesktopMode; false when refused.
bool SetTemporaryFullscreenMode(const DisplayMode& mode);
void RestoreDesktopMode();
// The mode set by SetTemporaryFullscreenMode, or none while the desktop mode is in force.
const DisplayMode* CurrentFullscreenMode();
int DesktopColorBits();
void ScreenSize(int& width, int& height);
} // namespace platform
