// The main window's tool bar: where its frames sit as the window's width changes, and what its
// buttons do. Each action checks its preconditions, holds the main tick and the announce
// handler off with the hold flags while it runs (cleared on every way out), opens its window
// or runs its procedure, and lists what the add and search windows found.
#pragma once

#include <cstdint>
#include <functional>

namespace ModToolbar {

// Left edges (twips) of the three frames that follow the window's right edge.
struct ToolbarLayout {
    double logoLeft;      // FrameBellorAEQ
    double unitLeft;      // Frame6
    double updatingLeft;  // Frame4
};
constexpr double LogoFrameWidth = 2025;
constexpr double UnitFrameWidth = 1095;
constexpr double UpdatingFrameWidth = 1935;
constexpr double LogoMinLeft = 13000;
ToolbarLayout LayoutToolbar(double windowWidth);

// Windows and procedures of other subsystems the buttons open or run; each is skipped until
// installed. The window openers are modal and return when their window closes.
struct ToolbarActions {
    std::function<void()> showAddDevice;
    std::function<void()> showSearch;
    std::function<void()> connectAll;           // the connect window for every listed device
    std::function<int16_t()> openProject;       // -1 when a project was loaded
    std::function<void()> saveProject;
    std::function<void()> newProject;
    std::function<void()> addGroup;
    std::function<void()> meterWindow;
    std::function<void()> exportLog;
    std::function<void()> openGroupWindows;     // every used group's window at its kept place
};
inline ToolbarActions Actions;

enum ImageButtonIndex : int {
    AddGroup = 0, LoadProject = 1, SaveProject = 2, StorePreset = 3, RecallPreset = 4, Copy = 5,
    VuMeter = 6, NewProject = 7, ExportLog = 8,
};

void ImageButtonClick(int index);
void ImageAddClick();
void ImgSearchDevClick();
// Lists every search result that no listed slot has yet; the count listed.
int ListSearchResults();
void ImageConnectClick();
void ImageDisconnectClick();

// The first slot 1..32 that is not listed, or 0.
int16_t FirstFreeSlot();
bool AnyListed();

void Reset();

} // namespace ModToolbar
