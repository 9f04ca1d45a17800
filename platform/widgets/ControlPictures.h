// The small pictures the custom controls share (the equalizer's picture store), drawn once
// at their pixel size and kept: check boxes, the selector's collapse button, the marker
// line's handle, the cursor diamonds, the routing cell's switch, the slider thumbs and LEDs.
#pragma once

#include <QPixmap>

namespace ControlPictures {

QPixmap CheckBox(bool checked);        // 13 x 13: grey empty box, or orange with a black tick
QPixmap EditToggle(bool collapsed);    // 12 x 12: a bar (list open) or two windows (collapsed)
QPixmap MarkerHandle();                // 16 x 8 yellow double-headed arrow
QPixmap Diamond(bool filled);          // 9 x 9 orange diamond, outline or filled
QPixmap RoutSwitch(bool on);           // 20 x 20: dark square, or green with a white tick
// 15 x 28 slider thumbs: 0 steel blue (normal), 4 orange (focused), 5 grey (disabled).
QPixmap SliderThumb(int index);
// 6 x 6 LEDs: 0 dark grey, 1 magenta, 2 green, 3 red, 4 yellow.
QPixmap Led(int index);
// 3 x 5 black arrow on grey, pointing left or right.
QPixmap SideArrow(bool right);

} // namespace ControlPictures
