/*
 * Decides what the monitoring window shows and turns its clicks into monitoring commands. The
 * state lives elsewhere: device records in ModVar, enable flags and measured values in
 * ModMonitoring, where MonitorDevice names the one slot whose details are on screen. Load fills a
 * new window, the Print functions bring it up to date, and the click handlers change the state or
 * send resets. Apart from message boxes, output to the window goes through Window and its View
 * interface, so no widget is touched here.
 */
#include "control/monitoring/ModAmpMonitor.h"

#include "control/app/OptionLists.h"
#include "control/device/ModCommon.h"
#include "control/device/ModVar.h"
#include "control/monitoring/ModFileLog.h"
#include "control/monitoring/ModMonitoring.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"

namespace ModAmpMonitor {

namespace {

constexpr int16_t FirstSlot = 1;
constexpr int16_t LastSlot = 32;
const QString None = QStringLiteral("--");

const DeviceConnRecord& Conn(int16_t d)
{
    return ModVar::DeviceConn[size_t(d)];
}

bool Listed(int16_t d)
{
    return d >= FirstSlot && d <= LastSlot && Conn(d).Listed != 0;
}

bool Online(int16_t d)
{
    return ModVar::ValidSlot(d) && Conn(d).OnLine != 0;
}

bool Supported(int16_t d)
{
    return ModVar::ValidSlot(d) && ModCommon::FwMonitoring[size_t(d)] != 0;
}

bool Enabled(int16_t d)
{
    return ModVar::ValidSlot(d) && ModMonitoring::MonitoringState[size_t(d)].Enabled != 0;
}

void AddRowOf(int16_t d)
{
    Window.Call(&View::AddRow, d, Enabled(d), Conn(d).DeviceName, Conn(d).IpAddress, Conn(d).UniqueId, Online(d));
}

} // namespace

PanelTexts ClearedTexts()
{
    PanelTexts t;
    for (auto* group : {&t.OutLevel, &t.MaxOutLevel, &t.CrestFactor})
        group->fill(None);
    for (auto* group : {&t.VRails, &t.VRailsMin, &t.VRailsMax})
        group->fill(None);
    for (QString* one : {&t.TotalCurActual, &t.TotalCurMax, &t.TotalPowerActual, &t.TotalPowerMax, &t.VAC12, &t.VAC12Min,
                         &t.VAC12Max, &t.PFTotal})
        *one = None;
    return t;
}

PanelTexts ValueTexts(int16_t device)
{
    if (!ModVar::ValidSlot(device))
        return ClearedTexts();
    // The table is addressed by fixed entry numbers. Channel index 2, for example, takes its level
    // from entry 2, its maximum from 29 + 2 = 31 and its crest factor from 4 + 2 = 6. The maxima
    // of the rails (33, 34) come before their minima (35, 36), and VAC likewise has its maximum in
    // 19 and its minimum in 20.
    const auto& v = ModMonitoring::MonitoringValueTable[size_t(device)];
    auto text = [&](int entry) { return NumberText::Format(v[size_t(entry)]); };
    PanelTexts t;
    for (int c = 0; c < 4; ++c) {
        t.OutLevel[size_t(c)] = text(c);
        t.MaxOutLevel[size_t(c)] = text(29 + c);
        // No crest factor in standby or protection.
        t.CrestFactor[size_t(c)] = v[size_t(4 + c)] == 0 ? None : text(4 + c);
    }
    t.TotalCurActual = text(41);
    t.TotalCurMax = text(37);
    t.TotalPowerActual = text(42);
    t.TotalPowerMax = text(39);
    t.VAC12 = text(18);
    t.VAC12Min = text(20);
    t.VAC12Max = text(19);
    t.PFTotal = text(43);
    for (int i = 0; i < 2; ++i) {
        t.VRails[size_t(i)] = text(12 + i);
        t.VRailsMin[size_t(i)] = text(35 + i);
        t.VRailsMax[size_t(i)] = text(33 + i);
    }
    return t;
}

// Bit 7 of a status byte marks protection and the lower seven bits hold the temperature. 0x2D
// gives "45" and grey, 0xAD gives "45" and red, and exactly 0x80 gives dashes and red. An off-line
// device gets dashes and grey whatever its bytes say.
TemperatureMarks TemperatureMarksOf(int16_t device, const std::array<uint8_t, 4>& status)
{
    TemperatureMarks m;
    for (size_t c = 0; c < 4; ++c) {
        const uint8_t b = status[c];
        if (!Online(device)) {
            m.Temperature[c] = None;
            m.ProtectionColour[c] = ProtectionGrey;
        } else if (b == 0x80) {
            m.Temperature[c] = None;
            m.ProtectionColour[c] = ProtectionRed;
        } else {
            m.Temperature[c] = QString::number(b & 0x7F);
            m.ProtectionColour[c] = (b & 0x80) ? ProtectionRed : ProtectionGrey;
        }
    }
    return m;
}

bool ShowsChannels34(int16_t device)
{
    // An invalid slot counts as model 0, which is not among the excluded models, so channels 3 and
    // 4 stay shown.
    const int model = ModVar::ValidSlot(device) ? Conn(device).Model : 0;
    return model != 32 && model != 38 && model != 39;
}

QString TitleOf(int16_t device)
{
    if (!ModVar::ValidSlot(device))
        return {};
    const QString sep = QStringLiteral(" - ");
    return QStringLiteral("MONITORING - DEVICE: ") + Conn(device).DeviceName + sep + Conn(device).IpAddress + sep +
           (Online(device) ? QStringLiteral("ON-LINE") : QStringLiteral("OFF-LINE")) + sep + Conn(device).UniqueId;
}

void Load()
{
    ModMonitoring::ResizePlotData(1);
    std::fill(ModMonitoring::LogTimes.begin(), ModMonitoring::LogTimes.end(), 0.0f);
    Window.Call(&View::ShowValues, ClearedTexts());
    ModMonitoring::MonitoringWindowOpened();
    for (int16_t d = FirstSlot; d <= LastSlot; ++d)
        if (Listed(d))
            AddRowOf(d);
    // If the monitored slot is not listed, the lowest listed one takes over. This comes before
    // SelectRow and the title so that both show the new choice. With no device listed, nothing is
    // chosen here.
    if (!Listed(ModMonitoring::MonitorDevice)) {
        for (int16_t d = FirstSlot; d <= LastSlot; ++d) {
            if (Listed(d)) {
                ModMonitoring::ChooseMonitorDevice(d);
                break;
            }
        }
    }
    Window.Call(&View::RefreshList);
    Window.Call(&View::SelectRow, ModMonitoring::MonitorDevice);
    PrintDeviceMonitoring();
}

void Unload()
{
    ModMonitoring::MonitoringWindowClosed();
}

void PrintMonitoring(int16_t d)
{
    if (!ModVar::ValidSlot(d))
        return;
    const int16_t shown = ModMonitoring::MonitorDevice;
    if (Listed(d)) {
        // The row on screen serves as the record of what was last shown, so only fields that
        // differ from the device data are sent. The title is redone when the row is the monitored
        // one, because it repeats name, IP and status.
        const RowState row = Window.Ask(&View::Row, RowState{}, d);
        auto changed = [&] {
            if (d == shown)
                PrintDeviceMonitoring();
        };
        if (row.enabled != Enabled(d)) {
            Window.Call(&View::ChangeRow, d, int(FieldEnable), QString(), Enabled(d));
            changed();
        }
        if (row.online != Online(d)) {
            Window.Call(&View::ChangeRow, d, int(FieldStatus), QString(), Online(d));
            changed();
        }
        if (row.name != Conn(d).DeviceName) {
            Window.Call(&View::ChangeRow, d, int(FieldName), Conn(d).DeviceName, false);
            changed();
        }
        if (row.ip != Conn(d).IpAddress) {
            Window.Call(&View::ChangeRow, d, int(FieldIP), Conn(d).IpAddress, false);
            changed();
        }
    }
    if (d != shown)
        return;
    Window.Call(&View::ShowChannels34, ShowsChannels34(d));
    // Dashes replace the stored readings when the device is off-line or its monitoring is off, so
    // old values do not pass for live ones.
    Window.Call(&View::ShowValues, Online(d) && Enabled(d) ? ValueTexts(d) : ClearedTexts());
}

void PrintMonitoringTemperature(int16_t d, const std::array<uint8_t, 4>& status)
{
    if (d != ModMonitoring::MonitorDevice)
        return;
    Window.Call(&View::ShowChannels34, ShowsChannels34(d));
    Window.Call(&View::ShowTemperatures, TemperatureMarksOf(d, status));
}

void PrintDeviceMonitoring()
{
    Window.Call(&View::ShowTitle, TitleOf(ModMonitoring::MonitorDevice));
}

void AddnewDevice(int16_t d)
{
    if (!ModVar::ValidSlot(d) || d < FirstSlot)
        return;
    AddRowOf(d);
    Window.Call(&View::RefreshList);
}

void RemoveDevice(int16_t d)
{
    if (ModMonitoring::MonitoringWindowOpen == 0)
        return;
    // Finds the lowest other listed slot; d is skipped explicitly, as its own record may still say
    // listed. With 3, 5 and 9 listed, removing 3 picks 5, and removing 5 picks 3.
    int16_t other = 0;
    for (int16_t s = FirstSlot; s <= LastSlot && other == 0; ++s)
        if (s != d && Listed(s))
            other = s;
    if (other == 0) {
        ModMonitoring::CloseMonitorWindow();
        return;
    }
    // The selection moves on before the row goes, so the window is not left showing a removed
    // device.
    if (d == ModMonitoring::MonitorDevice) {
        ModMonitoring::ChooseMonitorDevice(other);
        Window.Call(&View::SelectRow, other);
        PrintDeviceMonitoring();
    }
    if (d >= FirstSlot && d <= LastSlot)
        Window.Call(&View::RemoveRow, d);
}

void EnableAllClick()
{
    for (int16_t d = FirstSlot; d <= LastSlot; ++d) {
        // Devices without monitoring are passed over silently here, whereas a click on a single
        // one brings up the message in ChangedEnabled.
        if (Listed(d) && !Enabled(d) && Supported(d)) {
            Window.Call(&View::ChangeRow, d, int(FieldEnable), QString(), true);
            ModMonitoring::SwitchMonitoring(d, true);
        }
    }
}

void ChangedEnabled(int16_t slot, bool enabled)
{
    if (!ModVar::ValidSlot(slot))
        return;
    if (Supported(slot)) {
        ModMonitoring::SwitchMonitoring(slot, enabled);
        return;
    }
    Dialogs::MsgBox(QStringLiteral("the actual firmware device is without monitoring, please update it with the new release"),
                    Dialogs::Exclamation, QStringLiteral("Can't Enable"));
    // The list has already reported the box as ticked, so the tick is taken back; a click that
    // cleared it needs no correction.
    if (enabled)
        Window.Call(&View::ChangeRow, slot, int(FieldEnable), QString(), false);
}

void ChangedSelection(int16_t slot)
{
    if (!ModVar::ValidSlot(slot))
        return;
    ModMonitoring::ChooseMonitorDevice(slot);
    PrintDeviceMonitoring();
}

void ResetClick(uint8_t what)
{
    ModMonitoring::SendMonitoringReset(ModMonitoring::MonitorDevice, what);
}

void ViewClick()
{
    Window.Call(&View::LightViewButton, true);
    const int16_t d = ModMonitoring::MonitorDevice;
    const QString model = ModVar::ValidSlot(d) ? OptionLists::ModelName(Conn(d).Model) : QString();
    const QString uniqueId = ModVar::ValidSlot(d) ? Conn(d).UniqueId : QString();
    bool show = true;
    // There are three outcomes: the logs load and are plotted, the user agrees to go on without a
    // log, or the user declines and no plot opens. The button is lit before and unlit after in
    // each case.
    if (ModFileLog::LoadDeviceLogs(model, uniqueId)) {
        ModFileLog::PlotDeviceLogs();
    } else if (Dialogs::MsgBox(QStringLiteral("Log file not found.\r\nDo you want to continue?"), Dialogs::YesNo,
                               QStringLiteral("View Plot")) == Dialogs::Yes) {
        ModMonitoring::ResetMonitoringPlotScales();
        ModFileLog::PlotWithoutLog(ModVar::ValidSlot(d) ? Conn(d).DeviceName : QString(), uniqueId);
    } else {
        show = false;
    }
    if (show)
        ModMonitoring::ShowMonitoringPlot();
    Window.Call(&View::LightViewButton, false);
}

} // namespace ModAmpMonitor
