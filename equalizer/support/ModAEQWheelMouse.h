// The mouse-wheel hook of the main window: while it is installed (the window is the active
// window) every wheel step over the window goes to the window's wheel routing.
#pragma once

namespace ModAEQWheelMouse {

inline bool Hooked = false;

inline void HookWheel() { Hooked = true; }
inline void UnhookWheel() { Hooked = false; }
void Reset();

} // namespace ModAEQWheelMouse
