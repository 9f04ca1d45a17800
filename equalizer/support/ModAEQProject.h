// The auto-equalizer's workspace files in "\Tmp" below its work folder: the sound-card
// choice, the trace colours, the current session's name, the plot trace lists and the rest
// of the workspace.
//
// Placeholder until the support modules are built: no workspace file is read or written yet;
// every reader reports "not read", so the callers' defaults apply.
#pragma once

#include <QString>
#include <cstdint>

namespace ModAEQProject {

// The sound-card choice: driver, input channel, output channel; -1 for none.
struct AsioChoice {
    int32_t driver = -1;
    int32_t inputChannel = -1;
    int32_t outputChannel = -1;
};
inline AsioChoice AsioChoiceFile;
inline QString StoredSessionName;

bool LoadAsioTmp();
bool LoadTraceColors(const QString& path);
bool LoadSessionTmp();
void SaveWorkspace();
void SavePlotTraceLists();
void LoadPlotTraceLists();

void Reset();

} // namespace ModAEQProject
