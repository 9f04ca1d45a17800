// The gallery's table: one entry per window (or control) and state. See GalleryEntries.cpp.
#pragma once

#include <QImage>
#include <vector>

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
// The channel window's states on the eight-channel models (ChannelWindowEntries.cpp), after the
// groups' windows.
const std::vector<GalleryEntry>& ChannelWindowEntries();
// The open channel window on a page, chosen on its page selector (GalleryEntries.cpp).
QImage ChannelWindowPage(int page);
