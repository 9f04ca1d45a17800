// Small helpers the design page's panels share (target, post-EQ and correction panels).
#pragma once

#include "equalizer/app/ModLanguage.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/Dialogs.h"

#include <QString>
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

// The page's face changed: the window redraws its switches and captions.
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

inline int16_t FirstSelected(const ModAEQTabGrid::GridRowTable& table)
{
    for (int16_t i = 0; i <= table.MaxRow && i < int16_t(table.rows.size()); ++i)
        if (On(table.rows[size_t(i)].Used) && On(table.rows[size_t(i)].Selected))
            return i;
    return -1;
}

}
