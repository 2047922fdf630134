// How the desktop names the program: on the sound server's stream (the program's name, its icon, and
// the role "music"), and on the idle inhibit ("Music Show: Playing music"), which SDL would otherwise
// hold from the moment the display opens, and which is held here only while the program asks for it.
// Call SetDesktopIdentity before the display and the sound output are opened.
#pragma once

namespace platform
{
void SetDesktopIdentity(const char* name, const char* iconName, const char* activity);
// Keeps the screen from blanking and the session from idling while held.
void HoldIdleInhibit(bool hold);
} // namespace platform
