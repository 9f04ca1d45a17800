// The collapsible parameter panels of the IR, AEQ and LISTEN pages: one table per page of
// the panels' heights, open flags and titles; their stacking in the page's moving column;
// and the column's scroll bar, vertical title strip, border and the page width that follow
// from it. When the column overflows its viewport the page shows the scroll bar and the strip
// and grows wider, and the window is laid out again once. Also the program-wide marks the
// pages and the window share, and the point mapper of the plots of both programs.
#pragma once

#include "platform/PlotPointMapper.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ModAEQCommon {

constexpr double PanelGap = 30;
constexpr double ClosedPanelHeight = 240;
constexpr double ScrollMove = 135;   // twips the column moves per scroll step

struct PanelRecord {
    double width = 0;                          // stored only
    std::array<double, 2> height{ClosedPanelHeight, ClosedPanelHeight};   // closed, open
    double left = 0;
    int16_t isOpen = 0;
    bool visible = true;
    QString title;
};

// One page's column: its panels, its scroll flag and its scroll bar's ucmValue and ucmMax.
struct PanelColumn {
    std::array<PanelRecord, 6> panels{};
    int count = 0;
    bool scrollActive = false;
    int32_t value = 0;
    int32_t max = 0;
};

// Page 1 (IR), 2 (AEQ), 3 (LISTEN).
PanelColumn& Column(int page);
inline bool PanelScrollShown() { return Column(2).scrollActive; }
inline bool PanelScrollShownListen() { return Column(3).scrollActive; }

inline bool PopupGridPhase = false;   // the band menu was opened from a phase grid
inline bool PlotsDrawn = false;       // the plots show the first engine results

// The program-wide point mapper of the plots: Eqorra's main window makes it for its plots; in
// the control program the calibration build of the equalizer window makes it when it first opens.
inline std::unique_ptr<PlotPointMapper> PointMapper;
// A fresh point mapper for the plots.
inline void MakePointMapper() { PointMapper = std::make_unique<PlotPointMapper>(); }

// Registers panel index of a page with its heights, open flag, visibility and title.
void SetParamPanel(int page, int index, int16_t isOpen, bool visible, double width, double closedHeight,
                   double openHeight, double left, const QString& title);
// Places and sizes one panel below the one before it.
void FitParamPanel(int page, int index);
// Fits every panel and lays out the column, scroll bar, strip, border and page width.
void Arrange(int page);
// Highlights the strip's tab of the first open panel whose top is in the scrolled column's view
// (after any scroll, whoever moved the column).
void SelectStripInView(int page);
inline void ArrangeParamPanels() { Arrange(2); }
inline void ArrangeParamPanelsMis() { Arrange(1); }
inline void ArrangeParamPanelsListen() { Arrange(3); }

// The start-up's title strips and panels: every strip of the three pages with its own text, every
// panel with its title key and open height; the IR and LISTEN panels open, the AEQ panels closed.
void RegisterStartupPanels();

// log2(x), or -33 when x is zero or negative.
double Log2(double x);
// Makes the array's upper bound upperBound: reallocated with zeros when the bound changes,
// left as it is when it does not.
void ResizeArray(std::vector<double>& values, int32_t upperBound);

void Reset();

} // namespace ModAEQCommon
