/*
 * Builds the placeholder table from the QTA_PLACEHOLDERS list and keeps a log of calls made
 * through Reached, which Count and ArgsOf search by Id. All of them share the one static vector
 * behind Calls.
 */
#include "control/app/Placeholders.h"

#include "platform/ModuleState.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace Placeholders {

namespace {

#define QTA_PLACEHOLDER_ROW(id, function, subsystem) Row{Id::id, function, subsystem, Kind::Function},
#define QTA_PLACEHOLDER_VIEW_ROW(id, window, subsystem) Row{Id::id, window, subsystem, Kind::View},
// Each row expands to +1, so the sum after the leading 0 is the row count, and an empty list gives
// 0.
#define QTA_PLACEHOLDER_COUNT(id, name, subsystem) +1
// A std::array, so that the table may be empty once every subsystem is built.
constexpr size_t RowCount = 0 QTA_PLACEHOLDERS(QTA_PLACEHOLDER_COUNT, QTA_PLACEHOLDER_COUNT);
constexpr std::array<Row, RowCount> Rows{{QTA_PLACEHOLDERS(QTA_PLACEHOLDER_ROW, QTA_PLACEHOLDER_VIEW_ROW)}};
#undef QTA_PLACEHOLDER_ROW
#undef QTA_PLACEHOLDER_VIEW_ROW
#undef QTA_PLACEHOLDER_COUNT

std::vector<Reach>& Calls()
{
    static std::vector<Reach> calls;
    return calls;
}

} // namespace

std::span<const Row> Table() { return Rows; }

// Works as an index because Id and Rows expand from the same list in the same order.
const Row& RowOf(Id id) { return Rows[size_t(id)]; }

void Reached(Id id, std::initializer_list<int> args, const QString& text)
{
    // A placeholder can be reached on every tick; only the recent calls are kept.
    auto& calls = Calls();
    // At 8192 entries the oldest 4096 are dropped, so Count and ArgsOf cover recent calls only.
    if (calls.size() >= 8192)
        calls.erase(calls.begin(), calls.begin() + 4096);
    calls.push_back(Reach{id, std::vector<int>(args), text});
}

const std::vector<Reach>& Log() { return Calls(); }

int Count(Id id)
{
    return int(std::count_if(Calls().begin(), Calls().end(), [id](const Reach& r) { return r.id == id; }));
}

std::vector<std::vector<int>> ArgsOf(Id id)
{
    std::vector<std::vector<int>> args;
    for (const Reach& r : Calls())
        if (r.id == id)
            args.push_back(r.args);
    return args;
}

void Reset() { Calls().clear(); }

} // namespace Placeholders

QTA_MODULE_RESET(Placeholders);
