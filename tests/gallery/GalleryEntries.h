// The gallery's table: one entry per window (or control) and state. See GalleryEntries.cpp.
#pragma once

#include <QImage>
#include <vector>

class FrmWizTunora;

class GalleryScene;

struct GalleryEntry {
    const char* name;                    // the picture's name: <Class>-<state>
    QImage (*setUp)(GalleryScene& scene);  // brings the window into its state; its picture
};

const std::vector<GalleryEntry>& GalleryEntries();
// The custom controls on their own (ControlEntries.cpp), run after the windows.
const std::vector<GalleryEntry>& ControlEntries();
// The response plots and their windows (PlotEntries.cpp), run after the controls.
const std::vector<GalleryEntry>& PlotEntries();
// The meter window, the auto-switch editor and the numeric fields (StripEntries.cpp).
const std::vector<GalleryEntry>& StripEntries();
// The programs subsystem's windows (ProgramEntries.cpp), run after the other windows.
const std::vector<GalleryEntry>& ProgramEntries();
// The channel groups' windows (GroupEntries.cpp), run after the programs subsystem's.
const std::vector<GalleryEntry>& GroupEntries();

// The correction design page's states (DesignEntries.cpp).
const std::vector<GalleryEntry>& DesignEntries();

// The auto-equalizer's window of the gallery, made on first use from the control program's
// snapshot; ReleaseEqualizer closes it (the next use makes a new one from the files as they are).
FrmWizTunora& Equalizer(GalleryScene& scene);
void ReleaseEqualizer();
