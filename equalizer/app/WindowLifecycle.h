// The life of the main window: its mouse timer (first tick 1500 ms after start-up, then every
// 150 ms: mouse tracking, the LISTEN status every fifth tick there, a waiting change notice),
// the wheel hook while the window is active, the resize, and the close, which never asks and
// ends the program: the workspace is saved first, then the bridge client is disconnected and
// released whatever state it is in, so nothing of the bridge is left behind.
#pragma once

#include <cstdint>

namespace WindowLifecycle {

constexpr int FirstTickMs = 1500;
constexpr int TickMs = 150;
constexpr double MinToolbarWidth = 18390;

inline int16_t ListenTickCount = 0;

void StartMouseTimer();
int MouseTimerInterval();    // 0 while stopped
void TimerMouseDisplay_Timer();
void Form_Activate();
void Form_Deactivate();
void Form_Resize();
// The close: nothing is asked; afterwards the program ends.
void Form_QueryUnload();
// The desktop session ends (a logout another program may still cancel): the workspace the close
// would save is saved, and the window stays.
void SaveForSessionEnd();

void Reset();

} // namespace WindowLifecycle
