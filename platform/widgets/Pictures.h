// The control program's pictures, drawn at run time: device front panels, the display and
// standby pictures, the small window buttons and the tool-bar icons. Each is drawn once per
// size and kept.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace Pictures {

enum class Icon {
    NewProject, LoadProject, SaveProject,
    AddDevice, SearchDevice, ConnectAll, DisconnectAll, PowerOn, PowerOff,
    AddGroup, VuMeter, Monitoring, ExportLog, OutputUnit,
    EditDevice, EditedDevice, RemoveDevice, TitleIcon,
};

// Front panel of a device picture item: 0 the common 1U panel, 1 the two-channel panel,
// 2 the panel without a display.
QPixmap DevicePanel(int item, QSize size);
// The front panel's display: dark, or lit with the text the amplifier shows (its program).
QPixmap Display(bool lit, const QString& text, QSize size);
QPixmap StandbyButton(bool standbyOn, QSize size);
QPixmap TitleBar(QSize size);
// A loudspeaker by mute state: 0 sounding (green), 1 muted (red, crossed out), 2 mixed (yellow).
QPixmap MuteState(int state, QSize size);
QPixmap ToolIcon(Icon icon, QSize size, bool enabled = true);
QPixmap Logo(QSize size);
// The control program's icon: its windows' title bars and the desktop's task list show it.
QIcon ProgramIcon();
QPixmap Splash(QSize size, const QString& version);

} // namespace Pictures
