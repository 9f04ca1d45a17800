// The one difference between the two programs' push buttons: in the control program a
// disabled button greys its caption and takes no mouse at all. Its start-up sets this.
#pragma once

namespace ButtonLook {

inline bool ControlProgramBuild = false;

void Reset();

} // namespace ButtonLook
