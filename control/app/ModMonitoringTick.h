// The main window's monitoring button and monitoring tick: one monitoring page (command 0x50)
// per amplifier and tick, pages 0, 1, 2, 3 in turn, handed to the monitoring module, which
// makes one log record of each set of four pages; the log file is opened when an amplifier is
// on-line with monitoring enabled and flushed when it goes off-line or is disabled.
//
// The window calls TimerMonitoringTimer from its timer (first after 1000 ms) and re-arms it
// with the interval returned, and ImageBtnMonitoringClick from the button.
#pragma once

#include <cstdint>

namespace ModMonitoringTick {

constexpr int FirstIntervalMs = 1000;
constexpr int TickIntervalMs = 120;
constexpr int KeepInterval = 0;          // the tick ended early: leave the interval as it is

constexpr int ButtonIdlePicture = 0;     // frmImages.ImageBtnMonitoring, shown by the main window
constexpr int ButtonActivePicture = 2;

// The picture the button shows now (-1 before the first tick).
inline int ButtonPicture = -1;
// -1 while a pass runs (a box it shows keeps it running).
inline int16_t TickRunning = 0;

// One pass; the interval to re-arm with, or KeepInterval.
int TimerMonitoringTimer();
void ImageBtnMonitoringClick();
// Shows the log files from the start (the viewer's selection on MonitorDevice).
void ShowLogFiles();

void Reset();

} // namespace ModMonitoringTick
