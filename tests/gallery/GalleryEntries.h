// The gallery's table: one entry per window (or control) and state. See GalleryEntries.cpp.
#pragma once

#include <QImage>
#include <memory>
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
// The speaker library and channel preset windows (SpeakerEntries.cpp).
const std::vector<GalleryEntry>& SpeakerEntries();
// The channel groups' windows (GroupEntries.cpp), run after the programs subsystem's.
const std::vector<GalleryEntry>& GroupEntries();
// The correction design page's states (DesignEntries.cpp).
const std::vector<GalleryEntry>& DesignEntries();
// The amplifier calibration and verification windows (CalibrationEntries.cpp).
const std::vector<GalleryEntry>& CalibrationEntries();
// The listen and verify plots and the plot settings window (ListenEntries.cpp).
const std::vector<GalleryEntry>& ListenEntries();
// The workspace response the equalizer's entries design with (DesignEntries.cpp); with a null,
// one the engine proposes correction bands for.
void WriteWorkspaceResponse(bool null = false);
// The LISTEN page and the name dialog (SessionEntries.cpp), after the design page.
const std::vector<GalleryEntry>& SessionEntries();
// The impulse-response page's windows, measuring through a sound server (MeasureEntries.cpp).
const std::vector<GalleryEntry>& MeasureEntries();
// The control program's build of the equalizer window on a verification (CalibrationViewEntries.cpp).
const std::vector<GalleryEntry>& CalibrationViewEntries();

// The auto-equalizer's main window (made at first use) and its holder (reset to close it).
FrmWizTunora& Equalizer(GalleryScene& s);
extern std::unique_ptr<FrmWizTunora> EqualizerWindow;
// The small windows, lock prompts and the programs' look on plain widgets (LookEntries.cpp).
const std::vector<GalleryEntry>& LookEntries();
// The channel window's states on the eight-channel models (ChannelWindowEntries.cpp), after the
// groups' windows.
const std::vector<GalleryEntry>& ChannelWindowEntries();
// The open channel window on a page, chosen on its page selector (GalleryEntries.cpp).
QImage ChannelWindowPage(int page);
