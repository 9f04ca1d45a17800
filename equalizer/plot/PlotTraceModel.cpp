/*
 * Keeps the traces of each plot type with their names, colours, visible flags and drawing ranks,
 * and stores flags and ranks in two files per plot index. A count is the highest slot, so each
 * list has count + 1 entries, and the files hold bare values whose layout follows from the counts.
 * Construction sets the family defaults; BuildTraceList then takes ranks and LoaPlotTraces takes
 * flags from the files if they can be used. DrawOrder combines both into the sequence for
 * painting.
 */
#include "equalizer/plot/PlotTraceModel.h"

#include "equalizer/support/ModAEQProject.h"
#include "platform/ModuleState.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <numeric>

namespace MP = ModAEQPlotCalcolate;

PlotTraceModel::PlotTraceModel(MP::Family family, Counts counts) : family_(family), counts_(counts)
{
    // Must come first: it sizes the lists whose visible flags the next call fills in.
    SetDefaultTraceOrder(counts);
    SetDefaultTraceVisibility();
}

// A flag of -1 means shown and 0 hidden. Default slots above count are skipped, so a short list
// simply shows fewer traces.
std::vector<int16_t> PlotTraceModel::DefaultVisible(int type, int count)
{
    std::vector<int16_t> shown(size_t(count) + 1, 0);
    auto show = [&](int slot) {
        if (slot <= count)
            shown[size_t(slot)] = -1;
    };
    if (type == 0) {
        show(0);
        show(1);
        show(2);
    } else {
        show(3);                          // IR-CS
        show(type == 1 ? 9 : 6);          // IR-CS Equalized
    }
    return shown;
}

// A higher rank is drawn earlier and so lies further back. On the time plot slot 3 with rank 4 is
// painted first and slot 2 with rank 0 last, in front.
std::vector<int16_t> PlotTraceModel::DefaultRanks(int type, int count)
{
    static const std::vector<int16_t> time{3, 2, 0, 4, 1};
    static const std::vector<int16_t> magnitude{4, 3, 9, 1, 6, 5, 2, 7, 8, 0};
    static const std::vector<int16_t> phase{4, 3, 9, 1, 5, 2, 0};
    const std::vector<int16_t>& table = type == 0 ? time : type == 1 ? magnitude : phase;
    std::vector<int16_t> ranks(size_t(count) + 1);
    for (size_t i = 0; i < ranks.size(); ++i)
        ranks[i] = i < table.size() ? table[i] : int16_t(i);
    return ranks;
}

namespace {

// The listen plots' catalogue, in slot order: time, magnitude, and the three phase-like types.
const std::array<std::vector<int16_t>, 3> ListenRanks{{{1, 2, 0}, {3, 1, 5, 4, 2, 6, 7, 0}, {3, 1, 4, 2, 0}}};
const std::array<std::vector<int16_t>, 3> ListenVisible{{{-1, -1, -1}, {0, -1, 0, 0, 0, 0, 0, -1}, {0, -1, 0, 0, -1}}};

// A family table sized to count + 1 (slots past it: shown or hidden as `fill`, ranked in order).
std::vector<int16_t> Sized(const std::vector<int16_t>& table, int count, bool ranks, int16_t fill)
{
    std::vector<int16_t> out(size_t(count) + 1);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = i < table.size() ? table[i] : ranks ? int16_t(i) : fill;
    return out;
}

} // namespace

// The listen tables have one entry for types 2 to 4, hence the limit of the index to 2.
std::vector<int16_t> PlotTraceModel::FamilyVisible(int type) const
{
    const int count = counts_[size_t(type)];
    switch (family_) {
    case MP::Family::Listen: return Sized(ListenVisible[size_t(std::min(type, 2))], count, false, 0);
    case MP::Family::Verify: return std::vector<int16_t>(size_t(count) + 1, -1);
    default: return DefaultVisible(type, count);
    }
}

std::vector<int16_t> PlotTraceModel::FamilyRanks(int type) const
{
    const int count = counts_[size_t(type)];
    switch (family_) {
    case MP::Family::Listen: return Sized(ListenRanks[size_t(std::min(type, 2))], count, true, 0);
    // The empty table makes each slot its own rank, so slot 0 is drawn in front and the highest
    // slot at the back.
    case MP::Family::Verify: return Sized({}, count, true, 0);
    default: return DefaultRanks(type, count);
    }
}

// The suffix keeps the listen files apart from the design files of the same index:
// PlotTracesListen0.tmp beside PlotTraces0.tmp.
QString PlotTraceModel::Path(const QString& stem, int index) const
{
    const QString suffix = family_ == MP::Family::Listen ? QStringLiteral("Listen") : QString();
    return ModAEQProject::TmpPath(stem + suffix + QString::number(index) + QStringLiteral(".tmp"));
}

QString PlotTraceModel::TracesPath(int index) const
{
    return Path(QStringLiteral("PlotTraces"), index);
}

QString PlotTraceModel::PosTracesPath(int index) const
{
    return Path(QStringLiteral("PlotPosTraces"), index);
}

// No counts or header are written, so a file can only be read back correctly with the same counts.
// ReadValues must keep the same order of types and slots.
QByteArray PlotTraceModel::Values(bool ranks) const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (int t = 0; t < Types; ++t)
        for (int i = 0; i <= counts_[size_t(t)]; ++i)
            out << (ranks ? pos_[size_t(t)][size_t(i)] : lists_[size_t(t)][size_t(i)].Visible);
    return bytes;
}

// Reads into a local array first, so a missing or short file leaves the caller's values untouched.
// Extra bytes at the end go unnoticed here. The listen counts 2, 7, 4, 4, 4 take 3 + 8 + 5 + 5 + 5
// = 26 values, or 52 bytes.
bool PlotTraceModel::ReadValues(const QString& path, std::array<std::vector<int16_t>, Types>& values) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    in.setByteOrder(QDataStream::LittleEndian);
    std::array<std::vector<int16_t>, Types> read;
    for (int t = 0; t < Types; ++t) {
        read[size_t(t)].resize(size_t(counts_[size_t(t)]) + 1);
        for (int16_t& v : read[size_t(t)])
            in >> v;
    }
    if (in.status() != QDataStream::Ok)
        return false;
    values = std::move(read);
    return true;
}

bool PlotTraceModel::SavePlotTraces(int index) const
{
    return ModAEQProject::WriteFile(TracesPath(index), Values(false));
}

bool PlotTraceModel::SavePlotPosTraces(int index) const
{
    return ModAEQProject::WriteFile(PosTracesPath(index), Values(true));
}

// The flags are replaced in either case; the result only tells whether they came from the file or
// from the family defaults.
bool PlotTraceModel::LoaPlotTraces(int index)
{
    std::array<std::vector<int16_t>, Types> shown;
    const bool read = ReadValues(TracesPath(index), shown);
    for (int t = 0; t < Types; ++t) {
        const std::vector<int16_t> flags = read ? shown[size_t(t)] : FamilyVisible(t);
        std::vector<TraceListItem>& list = lists_[size_t(t)];
        for (size_t i = 0; i < list.size() && i < flags.size(); ++i)
            list[i].Visible = flags[i];
    }
    return read;
}

bool PlotTraceModel::LoaPlotPosTraces(int index)
{
    std::array<std::vector<int16_t>, Types> read;
    if (!ReadValues(PosTracesPath(index), read))
        return false;
    const bool listen = family_ == MP::Family::Listen;
    // ReadValues accepts a file that is too long, so the listen plots also compare the size with
    // what Values would write now.
    if (listen && QFileInfo(PosTracesPath(index)).size() != Values(true).size())
        return false;
    // a file's ranks are taken only as an order: distinct places within the ranks the plot uses
    // (the design defaults reach 9, the listen plots' a permutation of their slots); anything
    // else counts as no file
    for (int t = 0; t < Types; ++t) {
        const int highest = listen ? counts_[size_t(t)] : std::max(counts_[size_t(t)], 9);
        std::vector<bool> taken(size_t(highest) + 1, false);
        for (int16_t rank : read[size_t(t)]) {
            // The range tests must stand before the lookup, since the rank indexes taken. A rank
            // of 3 found twice in one type refuses the whole file, not just that type.
            if (rank < 0 || rank > highest || taken[size_t(rank)])
                return false;
            taken[size_t(rank)] = true;
        }
    }
    // Reached only after all types have passed, so a refused file leaves loadedPos_ as it was. The
    // ranks take effect when BuildTraceList copies them to pos_.
    loadedPos_ = std::move(read);
    return true;
}

// Renews identity, name, colour and rank but leaves the visible flags and the list sizes alone.
// The result of this call's read decides, because loadedPos_ may still hold ranks from an earlier
// one.
void PlotTraceModel::BuildTraceList(int index)
{
    // the file's ranks when this reading took them, else the defaults
    const bool loaded = LoaPlotPosTraces(index);
    const MP::FamilyTraces& tables = MP::TracesOf(family_);
    for (int t = 0; t < Types; ++t) {
        std::vector<TraceListItem>& list = lists_[size_t(t)];
        const std::vector<uint32_t>& colors = tables.Colors(t);
        for (size_t i = 0; i < list.size(); ++i) {
            list[i].Id = int16_t(i);
            list[i].Name = i < size_t(tables.names[size_t(t)].size()) ? tables.names[size_t(t)][qsizetype(i)] : QString();
            list[i].Color = i < colors.size() ? colors[i] : 0;
        }
        pos_[size_t(t)] = loaded ? loadedPos_[size_t(t)] : FamilyRanks(t);
    }
}

void PlotTraceModel::SetDefaultTraceOrder(const Counts& counts)
{
    // Stored before the loop because FamilyRanks sizes its result from counts_, which must match
    // the lists built here.
    counts_ = counts;
    const MP::FamilyTraces& tables = MP::TracesOf(family_);
    for (int t = 0; t < Types; ++t) {
        const int count = counts[size_t(t)];
        std::vector<TraceListItem>& list = lists_[size_t(t)];
        list.assign(size_t(count) + 1, TraceListItem{});
        const std::vector<uint32_t>& colors = tables.Colors(t);
        for (int i = 0; i <= count; ++i) {
            TraceListItem& item = list[size_t(i)];
            item.Id = int16_t(i);
            item.Name = i < tables.names[size_t(t)].size() ? tables.names[size_t(t)][i] : QString();
            item.Color = size_t(i) < colors.size() ? colors[size_t(i)] : 0;
            // every trace shown until the shown flags are read (the design plots' IR-S excepted)
            item.Visible = (family_ == MP::Family::Design && t >= 1 && i == 2) ? 0 : -1;
        }
        pos_[size_t(t)] = FamilyRanks(t);
    }
}

void PlotTraceModel::SetDefaultTraceVisibility()
{
    for (int t = 0; t < Types; ++t) {
        const std::vector<int16_t> flags = FamilyVisible(t);
        std::vector<TraceListItem>& list = lists_[size_t(t)];
        // The flags are indexed without a bound of their own: FamilyVisible returns count + 1
        // entries, the size SetDefaultTraceOrder gave the list from the same counts.
        for (size_t i = 0; i < list.size(); ++i)
            list[i].Visible = flags[i];
    }
}

void PlotTraceModel::ReInitPosTrace(const Counts& counts)
{
    SetDefaultTraceOrder(counts);
    SetDefaultTraceVisibility();
}

// Touches only the colours, so order and visibility survive; slots beyond the colour table keep
// the colour they have.
void PlotTraceModel::RefreshColors()
{
    const MP::FamilyTraces& tables = MP::TracesOf(family_);
    for (int t = 0; t < Types; ++t) {
        const std::vector<uint32_t>& colors = tables.Colors(t);
        for (size_t i = 0; i < lists_[size_t(t)].size() && i < colors.size(); ++i)
            lists_[size_t(t)][i].Color = colors[i];
    }
}

// Returns the visible slots from back to front. With the design defaults of the time plot, slots
// 0, 1 and 2 have ranks 3, 2 and 0 and are painted in that order, slot 2 on top.
std::vector<int> PlotTraceModel::DrawOrder(int type) const
{
    const std::vector<TraceListItem>& list = lists_[size_t(type)];
    const std::vector<int16_t>& ranks = pos_[size_t(type)];
    // the time type draws as many traces as its colour table has colours
    const size_t colors = MP::TracesOf(family_).Colors(type).size();
    // An empty colour table sets no limit, so such a type can draw every slot.
    const size_t drawable = colors > 0 ? std::min(list.size(), colors) : list.size();
    std::vector<int> order;
    for (size_t i = 0; i < drawable && i < ranks.size(); ++i)
        if (list[i].Visible != 0)
            order.push_back(int(i));
    // The sort is stable, so slots with equal ranks keep their slot order and the higher slot ends
    // up in front.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return ranks[size_t(a)] > ranks[size_t(b)]; });
    return order;
}

int PlotTraceModel::TopTrace(int type) const
{
    const std::vector<int> order = DrawOrder(type);
    // The last slot painted is the one in front; -1 means that no trace is drawn.
    return order.empty() ? -1 : order.back();
}

namespace PlotTraceLists {
// Assigns new models to the existing elements, so pointers to them stay valid. The listen counts
// give 3, 8, 5, 5 and 5 slots, the sizes of the listen tables above.
void Reset()
{
    for (PlotTraceModel& m : Design)
        m = PlotTraceModel();
    for (PlotTraceModel& m : Listen)
        m = PlotTraceModel(MP::Family::Listen, {2, 7, 4, 4, 4});
}
} // namespace PlotTraceLists

QTA_MODULE_RESET(PlotTraceLists);
