// The main window's tool bar for stored corrections: store in the current session (1), send to
// the amplifier (2), new session (3), plot settings (4), save a project (6) and the project
// list (7); the tool
// bar's session selector and the session menu it shares with the LISTEN page.
//
// The send uses the LISTEN page's checks and the stored entry's type while that page is shown,
// and the design's type elsewhere; a session chosen here fills the LISTEN page's table and list
// as the page's own choice does.
#pragma once

#include "platform/ViewSlot.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace SessionToolBar {

inline int16_t SessionMenuOwner = 0;   // 0 the tool bar opened the session menu, 1 the LISTEN page

class View {
public:
    virtual ~View() = default;
    // The session menu under the tool bar's selector; the chosen index or -1.
    virtual int PopupSessionMenu() = 0;
    // The project list under button 7; the chosen index or -1.
    virtual int PopupProjectMenu(const QStringList& projects) = 0;
    virtual void SetTitle(const QString& title) = 0;
    // The plot settings window, modal.
    virtual void ShowPlotSettings() = 0;
};
inline ViewSlot<View> Window{"FrmSessionToolBar"};

void ImageBtn_Click(int index);
void UCComboLabelSession_Click();
void SessionMenuItem_Click(int index);
void SessionMenuItemSelect(int index);
void LoadAEQPrj();
void OpenProject(const QString& name);

void Reset();

} // namespace SessionToolBar
