// The auto-equalizer's picture store: the window icon and the pictures the main window and its
// controls share (plot view buttons, link picture, panel open/closed pictures, busy picture,
// tool-bar buttons, logo), drawn at run time once per size and kept.
#pragma once

#include <QPixmap>
#include <QSize>

namespace frmImages {

QPixmap WindowIcon();
// 1-, 2- or 3-plot view (k = 0..2), shown chosen (on) or not.
QPixmap PlotView(int k, bool on, QSize size);
// ImageBypLink: 1 linked, 0 not.
QPixmap BypLink(int k, QSize size);
// ImageEdit: 0 the open panel, 1 the closed panel.
QPixmap ImageEdit(int k, QSize size);
QPixmap Processing(int frame, QSize size);
// ImageBtn k of the tool bar: 1 store in session, 2 send to the amplifier, 3 new session,
// 4 plot settings, 6 save project, 7 projects.
QPixmap ToolButton(int k, QSize size);
QPixmap Logo(QSize size);

} // namespace frmImages
