// Which traces a plot shows and in which order it draws them, per plot type, and the two small
// files that keep both between runs (Tmp/PlotTraces<i>.tmp: the shown flags; Tmp/
// PlotPosTraces<i>.tmp: the draw ranks; the listen plots add "Listen" to both names). Each
// file holds one 16-bit value per trace of every plot type in type order, with the counts the
// plot uses now; a reader ignores what follows and takes a shorter file as missing.
//
// Draw ranks: the plot draws its traces from the highest rank down to rank 0, which is drawn
// last, on top, and is the highlighted trace. Traces are drawn in the order of their ranks, so
// every shown trace is drawn even when the ranks skip a value or repeat one: the default ranks
// of the phase-like types give IR-S rank 9 among seven traces, which a walk over the ranks
// 6..0 would never reach.
#pragma once

#include "equalizer/support/ModAEQPlotCalcolate.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

struct TraceListItem {
    int16_t Id = 0;
    int16_t Visible = 0;        // 0 hidden, anything else shown
    QString Name;
    uint32_t Color = 0;         // 0x00BBGGRR
};

class PlotTraceModel {
public:
    static constexpr int Types = ModAEQPlotCalcolate::PlotTypes;
    using Counts = std::array<int, Types>;   // highest trace index of each plot type

    // The design plots' counts: 4, 9, 6, 6, 6.
    static constexpr Counts DesignCounts{4, 9, 6, 6, 6};

    PlotTraceModel() : PlotTraceModel(ModAEQPlotCalcolate::Family::Design) {}
    explicit PlotTraceModel(ModAEQPlotCalcolate::Family family, Counts counts = DesignCounts);

    ModAEQPlotCalcolate::Family family() const { return family_; }
    const Counts& counts() const { return counts_; }

    std::vector<TraceListItem>& TraceList(int type) { return lists_[size_t(type)]; }
    const std::vector<TraceListItem>& TraceList(int type) const { return lists_[size_t(type)]; }
    std::vector<int16_t>& TracePos(int type) { return pos_[size_t(type)]; }
    const std::vector<int16_t>& TracePos(int type) const { return pos_[size_t(type)]; }

    // The file paths of plot index (under the equalizer folder's "Tmp").
    QString TracesPath(int index) const;
    QString PosTracesPath(int index) const;

    bool SavePlotTraces(int index) const;
    bool SavePlotPosTraces(int index) const;
    // The shown flags from the file, or the defaults; true when the file was read.
    bool LoaPlotTraces(int index);
    // The ranks from the file into the loaded ranks; false (nothing changed) without a file.
    bool LoaPlotPosTraces(int index);

    // Names and colours from the shared tables; the ranks read from file when there are, else
    // the defaults. The shown flags stay.
    void BuildTraceList(int index);
    // Default order, names, colours and shown flags (the plot settings window's reset).
    void ReInitPosTrace(const Counts& counts);
    void SetDefaultTraceOrder(const Counts& counts);
    void SetDefaultTraceVisibility();
    // The colours again from the shared tables.
    void RefreshColors();

    // Shown traces of type in drawing order: highest rank first, rank 0 last.
    std::vector<int> DrawOrder(int type) const;
    // The trace on top (rank 0 among the shown), or -1.
    int TopTrace(int type) const;

    // Default shown flags and ranks of the design plots.
    static std::vector<int16_t> DefaultVisible(int type, int count);
    static std::vector<int16_t> DefaultRanks(int type, int count);
    // Those of this model's family: the listen plots have a catalogue of their own, the verify
    // plots show every trace in slot order.
    std::vector<int16_t> FamilyVisible(int type) const;
    std::vector<int16_t> FamilyRanks(int type) const;

private:
    ModAEQPlotCalcolate::Family family_;
    Counts counts_;
    std::array<std::vector<TraceListItem>, Types> lists_;
    std::array<std::vector<int16_t>, Types> pos_;
    std::array<std::vector<int16_t>, Types> loadedPos_;

    QString Path(const QString& stem, int index) const;
    QByteArray Values(bool ranks) const;
    bool ReadValues(const QString& path, std::array<std::vector<int16_t>, Types>& values) const;
};

// The trace models of the three design plots and the three listen plots.
namespace PlotTraceLists {
inline std::array<PlotTraceModel, 3> Design{};
inline std::array<PlotTraceModel, 3> Listen{
    PlotTraceModel(ModAEQPlotCalcolate::Family::Listen, {2, 7, 4, 4, 4}),
    PlotTraceModel(ModAEQPlotCalcolate::Family::Listen, {2, 7, 4, 4, 4}),
    PlotTraceModel(ModAEQPlotCalcolate::Family::Listen, {2, 7, 4, 4, 4})};
void Reset();
} // namespace PlotTraceLists
