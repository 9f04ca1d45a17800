#include "control/strip/ModMonitor.h"

#include "control/app/Placeholders.h"
#include "platform/ModuleState.h"

namespace ModMonitor {

using Placeholders::Id;
using Placeholders::Reached;

void ShowMeterWindow() { Reached(Id::ShowMeterWindow); }
void CloseMeterWindow() { Reached(Id::CloseMeterWindow); }
void AddDeviceMeterFrame() { Reached(Id::AddDeviceMeterFrame); }
void RemoveDeviceMeterFrame(int16_t device) { Reached(Id::RemoveDeviceMeterFrame, {device}); }
void RefreshDeviceMeterMutes(int16_t device) { Reached(Id::RefreshDeviceMeterMutes, {device}); }
void RefreshMeterMute(int16_t device, int code) { Reached(Id::RefreshMeterMute, {device, code}); }
void SetLabelScaleOut(int16_t unit) { Reached(Id::SetLabelScaleOut, {unit}); }
void ShowDeviceLabels(int16_t device) { Reached(Id::ShowMeterDeviceLabels, {device}); }
void GestVuMeterLev(int16_t device, int channel, int16_t level) { Reached(Id::MeterGestVuMeterLev, {device, channel, level}); }
void SetShapeColour(int index, uint32_t colour) { Reached(Id::SetMeterShapeColour, {index, int(colour)}); }

void Reset()
{
    MeterWindowOpen = 0;
    MeterTapIn.fill(0);
    MeterTapOut.fill(0);
    MeterWindowWidth = 0;
    MeterWindowHeight = 0;
}

} // namespace ModMonitor

QTA_MODULE_RESET(ModMonitor);
