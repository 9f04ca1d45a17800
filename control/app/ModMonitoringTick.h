// The main window's monitoring button and monitoring tick: one monitoring page (command 0x50)
// per amplifier and tick, pages 0, 1, 2, 3 in turn, handed to the monitoring module, which
// makes one log record of each set of four pages; the log file is opened when an amplifier is
// on-line with monitoring enabled and flushed when it goes off-line or is disabled.
//
// A page's reply carries no page number, so a reply the link repeats passes for the next page's:
// the pages read wait, held, until the link is shown in step after them (ModRxTx::InStep), and
// only then go to the monitoring module. They are kept once an exchange of another code has
// been answered since (the status poll between two ticks, at no cost), and a record's four
// pages at the latest, with an identify of their own: pages that follow each other back to
// back (while a store, recall or backup window holds the status poll) cost one identify per
// record, not one per page. A check that fails has taken the link down: the held pages are
// dropped, and the log keeps none of them.
//
// The window calls TimerMonitoringTimer from its timer (first after 1000 ms) and re-arms it
// with the interval returned, and ImageBtnMonitoringClick from the button.
#pragma once

#include "control/monitoring/ModMonitoring.h"

#include <array>
#include <cstdint>
#include <vector>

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

// Per device the pages read and not yet shown in step, in the order read: the page, the
// elapsed time it was asked for at and its bytes.
struct HeldPage {
    int16_t page = 0;
    uint32_t elapsedMs = 0;
    std::array<uint8_t, ModMonitoring::PageBytes> bytes{};
};
inline std::array<std::vector<HeldPage>, ModMonitoring::Slots> HeldPages{};

// The device's open log closed, the one way every path closes it (this tick, a new or loaded
// project, a device removed, a session ended by the user, the exit): its held pages kept when
// the link is shown in step after them (with an identify if need be) and dropped when it is
// not, then the pending block written, the partial record included, and the log marked closed.
// A session the user ends closes the log before its end of session, while the pages can still
// be shown in step; the monitoring stays enabled, and the next connect starts a new log.
void CloseLog(int16_t d);
// One pass; the interval to re-arm with, or KeepInterval.
int TimerMonitoringTimer();
void ImageBtnMonitoringClick();
// Shows the log files from the start (the viewer's selection on MonitorDevice).
void ShowLogFiles();

void Reset();

} // namespace ModMonitoringTick
