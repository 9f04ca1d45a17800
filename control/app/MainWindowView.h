// What the logic modules ask of the main window (MDIFrmMain), which implements this view and
// registers it while it exists: its labels and tool bar, the timers it owns, and the modal
// windows it opens over itself. A call while no main window is registered does nothing.
#pragma once

#include "platform/ViewSlot.h"

#include <QString>
#include <cstdint>

namespace MainWindow {

class View {
public:
    virtual ~View() = default;
    // The output unit on the unit labels and their tool tips.
    virtual void ShowOutputUnit(int16_t code) {}
    // "GUI updating..........." while a resynchronisation pass redraws.
    virtual void ShowGuiUpdating(bool shown) {}
    // A notice over the client area saying what the program waits for, painted at once (the
    // wait may block); an empty text takes it away.
    virtual void ShowWaitNotice(const QString& text) {}
    virtual void SetToolbarEnabled(bool enabled) {}
    // The monitoring button's picture (ModMonitoringTick::ButtonIdlePicture / ButtonActivePicture).
    virtual void ShowMonitoringButton(int picture) {}
    virtual void SetBusyPointer(bool busy) {}
    // The 100 ms main tick and the monitoring tick (first after 1000 ms); both stopped at the end.
    virtual void StartMainTick() {}
    virtual void StartMonitoringTick() {}
    virtual void StopTicks() {}
    // Modal windows, each returning when it closes: add a device, search, connect (for
    // ModDevice::ConnectFromWindow / ConnectTarget), change a device's address (for
    // ModDevice::CurrentDevice), and the firmware update of a device.
    virtual void ShowAddDevice() {}
    virtual void ShowSearch() {}
    virtual void ShowConnect() {}
    virtual void ShowChangeAddress() {}
    virtual void ShowFirmwareUpdate(int16_t device) {}
    // The meter window, modeless: created and shown (ModMonitor has checked that it may open).
    virtual void ShowMeterWindow() {}
    // The input auto-switch editor of the channel window's amplifier, modal.
    virtual void ShowAutoswitchEditor(int16_t device) {}
    // The amplifier monitoring window (not modal; brought to the front when open), the log
    // viewer over the loaded log, and the log export window (both modal).
    virtual void ShowMonitorWindow() {}
    virtual void ShowMonitoringPlot() {}
    virtual void ShowExportLog() {}
    // Creates the channel window (its load builds it for ModDevice::EditorDeviceToOpen) and
    // shows it; false when there is no main window to hold it.
    virtual bool ShowChannelWindow() { return false; }
    // The crossover-mode warning, modal; it answers through ModCommon::WarningAnswer.
    virtual void ShowXoverModeWarning() {}
};

inline ViewSlot<View> Window{"MDIFrmMain"};

// The busy pointer for as long as a slow send runs (the normal pointer comes back on every way
// out). Put it after any question, so that the question is answered with the normal pointer.
class BusyPointer {
public:
    BusyPointer() { Window.Call(&View::SetBusyPointer, true); }
    ~BusyPointer() { Window.Call(&View::SetBusyPointer, false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace MainWindow
