#pragma once
// Resource id of the application icon group in Cardivane.exe and Uprovia.exe.
// The shell shows an executable's first icon group, so it is the lowest id.
// Shared with the resource scripts, hence a macro.
#define CDV_APP_ICON 1

#ifndef RC_INVOKED
#include <windows.h>

namespace cdv {

// Gives the window the program's icon, large and small, from the running
// executable's resources; a program without the icon leaves the window as it is.
void SetAppIcons(HWND window);

}  // namespace cdv
#endif
