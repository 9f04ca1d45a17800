// The log plot's file commands: import a chosen log, reload the logs of the device selected in
// the monitoring window, delete a log of the "Log" folder. They load through ModFileLog and hand
// the plot model a new log (Model::AfterLoad); the plot's buttons call them.
#pragma once

#include "control/monitoring/MonitoringPlotModel.h"

namespace MonitoringLogCommands {

// A log chosen with the file dialog; "Can't import log file" for an empty or foreign file.
// True when a log was loaded (the caller redraws).
bool ImportLogFile(MonitoringPlot::Model& plot);
// The logs of the device selected in the monitoring window; "Reload" when it has none.
bool ReloadLogFile(MonitoringPlot::Model& plot);
// Deletes a chosen log after Yes: only a log (format byte 2) of the "Log" folder, never one a
// device is writing.
void DeleteLogFile();

} // namespace MonitoringLogCommands
