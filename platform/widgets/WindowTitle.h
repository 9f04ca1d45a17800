// A window's title as the desktop's window manager shows it: in a bold caption font, after the
// window icon and before the caption buttons. A small window keeps room for its whole title, so
// a caption such as "TCP/IP - Connect Device 192.168.100.200" is never cut short.
#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace WindowTitle {

// Room the title bar takes besides the caption: the icon with its margins on the left, the
// caption buttons on the right.
constexpr int IconRoom = 28;
constexpr int ButtonsRoom = 56;

// The caption font: the application's font, bold and a point larger.
QFont CaptionFont();
// The window width at which the whole title shows.
int WidthFor(const QString& title);

// Keeps the window (a top-level window with a layout) at least as wide as its title needs,
// now and whenever the title changes. Call once, after the window's layout is built.
void KeepWhole(QWidget* window);

} // namespace WindowTitle
