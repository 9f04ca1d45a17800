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
// The calculation plot's tool bar, tool by PlotTool order (log, lin, back to the initial range,
// zoom, shift, zoom out, zoom in, zoom to all, undo, redo): element 0 normal, 1 pressed or on,
// 2 disabled; the shift tool: 0 / 1 the Y look, 2 / 3 the X look, 4 disabled.
QPixmap PlotTool(int tool, int element, QSize size);

} // namespace frmImages
