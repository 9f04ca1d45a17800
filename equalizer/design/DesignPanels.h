// What the design page's panels share: small helpers, the workspace reading of the start-up and
// the grids' refills.
#pragma once

#include "equalizer/app/ModLanguage.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace DesignPage::Panels {

inline QString Lang(const char* key)
{
    return ModLanguage::LangText(QString::fromLatin1(key));
}

inline bool On(int16_t flag)
{
    return flag != 0;
}

// A panel's face changed: the window shows the faces again.
inline void Changed()
{
    Window.Call(&View::ShowFace);
}

// Runs f on each of the three design plots but the one excepted, once the plots exist.
inline void ForPlots(const std::function<void(CalcPlotControl&)>& f, int except = -1)
{
    if (!PlotsMade())
        return;
    for (int k = 0; k < 3; ++k)
        if (k != except)
            f(Plot(k));
}

// Yes/No without icon: "StrMsgBox_5" with a row selected, "StrMsgBox_4" without.
inline bool AskRemove(bool rowSelected)
{
    return Dialogs::MsgBox(Lang(rowSelected ? "StrMsgBox_5" : "StrMsgBox_4"), Dialogs::YesNo, Lang("StrRemoveuc"))
           == Dialogs::Yes;
}

// The workspace files read at start-up: a file that is there with its version but cannot be used
// counts as missing and is named in unusable (the user is told); a file of another version gives
// the defaults silently.
struct WorkspaceFiles {
    QStringList unusable;
    // True when reader read the file name of the version.
    bool Read(const char* name, int16_t version, bool (*reader)());
};

// Copies the saved rows 0..LastIndex into a fresh table (selection marks cleared) and the grid;
// gridEnabled hands every row to the grid switched on, whatever the table's row says.
void RestoreRows(ModAEQTabGrid::GridRowTable& table, const ModAEQTabGrid::GridRowTable& saved, GridTabModel& grid,
                 bool gridEnabled = false);
// The one default row of a smoothing or band table, selected as the grid shows it first.
void DefaultRow(ModAEQTabGrid::GridRowTable& table, GridTabModel& grid, const QString& a, const QString& b,
                const QString& c);
// A grid of a stored correction shown again: the table's rows, or its default row when it has
// none and fallback is set.
void RefillGrid(ModAEQTabGrid::GridRowTable& table, Grid grid, const QString& a, const QString& b, const QString& c,
                bool fallback, bool gridEnabled = false);

inline int16_t FirstSelected(const ModAEQTabGrid::GridRowTable& table)
{
    for (int16_t i = 0; i <= table.MaxRow && i < int16_t(table.rows.size()); ++i)
        if (On(table.rows[size_t(i)].Used) && On(table.rows[size_t(i)].Selected))
            return i;
    return -1;
}

}
